#include "mvblockcommands.h"

#include "clipedit.h"
#include "clipfile.h"
#include "clipstore.h"
#include "dzprompts.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmasterplayhead.h"
#include "mvtimelinelinks.h"
#include "mvtimelinetext.h"
#include "mvtimelineundo.h"
#include "mvtimescale.h"
#include "mvtrackgeometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <memory>
#include <string>

using namespace vivengine;

namespace {

constexpr int kLoopMarginMs = 50;
constexpr int kSplitMinMs = 625;
constexpr int kSameClipMarginMs = 100;
const QString kCaption = QStringLiteral("Vivanto");

MvCommandOutcome refuse(const QString& message)
{
    mvInformation(message);
    return {false, message};
}

MvCommandOutcome cancelled()
{
    return {false, MvTimelineText::cancelled()};
}

MvCommandOutcome failed(const QString& message)
{
    dzPrompts()->warning(kCaption, message);
    return {false, message};
}

// A command that changed the timeline poses the figures again at the scene's frame: the keys
// its inserts and removals cleared would otherwise stay cleared there while the panel shows a
// pointer preview (the preview's restore puts back only what was keyed before).
MvCommandOutcome done(MvMasterLayout& layout)
{
    layout.reEvaluate();
    return {true, QString()};
}

bool yes(const QString& question)
{
    return dzPrompts()->question(kCaption, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString blockName(const MvBlock& block)
{
    return QString::fromStdString(block.mName);
}

// The active block gives up the keys while a file dialog is open, and takes them back after.
class KeysReleased
{
public:
    explicit KeysReleased(MvMasterLayout& layout) : m_block(layout.activeBlock())
    {
        if (m_block)
            m_block->clearFocus();
    }
    ~KeysReleased()
    {
        if (m_block)
            m_block->setFocus(Qt::OtherFocusReason);
    }
    KeysReleased(const KeysReleased&) = delete;
    KeysReleased& operator=(const KeysReleased&) = delete;

private:
    MvMasterBlock* m_block;
};

// Asks for the file of a new clip, starting at the library's current folder, until the name is
// not that of an original ("s_..."). stopAtShort: a result of two characters or fewer ends the
// asking at once and counts as no name (the join's dialog); otherwise only an empty result does.
// Empty when no name was chosen.
QString askClipFile(MvMasterLayout& layout, const QString& caption, bool stopAtShort)
{
    const KeysReleased keys(layout);
    const QString folder = mvClipFolder();
    const QString unnamed = QStringLiteral("unnamed");
    const QString start = folder.isEmpty() ? unnamed : QDir::cleanPath(folder + '/' + unnamed);
    for (;;) {
        const QString chosen = dzPrompts()->saveFileName(caption, start, MvTimelineText::vivBlockFileFilter());
        if (chosen.isEmpty() || (stopAtShort && chosen.size() <= 2))
            return QString();
        if (QFileInfo(chosen).fileName().startsWith(QLatin1String("s_"))) {
            mvInformation(MvTimelineText::dontSaveOverOriginals());
            continue;
        }
        return chosen;
    }
}

// The file name rule: the clip file for the chosen name, after "Save over existing?" when it is
// there already. False when the user keeps the file.
bool nameClipFile(const QString& chosen, MvBlock& block)
{
    const QString file = mvClipFileFor(chosen);
    if (QFileInfo::exists(file) && !yes(MvTimelineText::saveOverExisting()))
        return false;
    QString base = chosen;
    if (base.endsWith(QLatin1String(".mva")))
        base.chop(4);
    block.mName = QFileInfo(base).fileName().toStdString();
    block.mPath = QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString();
    return true;
}

// The clip a block plays must still be in the store to be read again.
bool hasClip(const MvBlock& block)
{
    return clipList(block.mHandle) != nullptr;
}

// Writes the new clip of a join or crop, telling why when it cannot be written, and announces
// the file through the layout's panel.
bool saveNewClip(MvMasterLayout& layout, MvBlock& block, MvCommandOutcome* outcome)
{
    if (!clipListHead(block.mHandle)) {
        *outcome = failed(MvTimelineText::nothingToCarryIntoNewClip().arg(blockName(block)));
        return false;
    }
    std::string error;
    if (!saveClip(&block, &error)) {
        *outcome = failed(MvTimelineText::vivBlockNotSaved().arg(
            QFile::decodeName(block.mPath.c_str()), QString::fromStdString(error)));
        return false;
    }
    if (MvMaster* master = layout.master())
        master->announceClipFile(QFile::decodeName(block.mPath.c_str()));
    return true;
}

// A block that plays a new clip is named after it, in its face and its help text.
void takeClip(MvMasterBlock* block, const MvBlock& clip)
{
    *block->block() = clip;
    block->updateSize(); // its tooltip names the new clip
    block->update();
}

// A new clip keeps at most kBuiltChunkKeys keys a bone, one every 33 ms; motion past that would
// be left out without a word, so a longer result is refused before anything is asked.
bool fitsInNewClip(int64_t keys)
{
    return keys <= kBuiltChunkKeys;
}

MvCommandOutcome tooLong(const MvBlock& block, const char* verb)
{
    return failed(MvTimelineText::vivBlockTooLongForNewClip()
                      .arg(blockName(block), QLatin1String(verb))
                      .arg((kBuiltChunkKeys - 1) * 33 / 1000));
}

MvCommandOutcome noRoom()
{
    return failed(MvTimelineText::noRoomAnotherVivBlock());
}

} // namespace

bool mvLoopsForCommands(const MvBlock& block)
{
    return int64_t(block.mLength) > int64_t(block.passLength()) + kLoopMarginMs;
}

QString mvClipFileFor(const QString& chosenName)
{
    QString name = chosenName;
    if (name.endsWith(QLatin1String(".mva")))
        name.chop(4);
    return name + QStringLiteral(".mva");
}

MvCommandOutcome mvSplitBlock(MvMasterLayout& layout)
{
    MvTimelineEdit edit(layout.master(), layout.figure(), MvTimelineText::splitVivBlock());
    MvMasterBlock* block = layout.activeBlock();
    const bool wasActive = block != nullptr;
    const QList<MvMasterBlock*> selectionBefore = layout.selection();
    const int playheadX = layout.playhead()->x();
    if (!block) {
        if (!yes(MvTimelineText::splitUnselectedBlockContinue()))
            return cancelled();
        for (MvMasterBlock* b : layout.blocks()) {
            if (b->x() < playheadX && playheadX < b->x() + b->width()) {
                block = b;
                break;
            }
        }
        if (!block)
            return refuse(MvTimelineText::playheadCantSplitVivBlock());
        layout.setActiveBlock(block);
        layout.addToSelection(block);
    }

    // The playhead's tip inside the block, in pixels: both pieces keep at least 625 ms (25
    // pixels at the start scale).
    const int d = playheadX - block->x() + 4;
    const MvTrackScale& scale = layout.scale();
    if (scale.ms(d) < kSplitMinMs || scale.ms(block->width() - d) < kSplitMinMs) {
        if (!wasActive) {
            layout.setActiveBlock(nullptr);
            layout.clearSelection();
            for (MvMasterBlock* b : selectionBefore)
                layout.addToSelection(b);
        }
        return refuse(MvTimelineText::playheadCantSplitVivBlockEach());
    }

    MvBlock& first = *block->block();
    const int32_t oldLength = first.mLength;
    first.mLength = first.mStart + layout.scale().ms(d);
    layout.relayout();
    MvBlock second = first;
    second.mLength = oldLength;
    second.mStart = first.mLength;
    layout.insertBlock(playheadX + 4, block->y(), second, false);

    layout.setActiveBlock(block);
    layout.clearSelection();
    layout.addToSelection(block);
    layout.relayout();
    if (!wasActive) {
        layout.setActiveBlock(nullptr);
        layout.clearSelection();
    }
    return done(layout);
}

MvCommandOutcome mvJoinBlocks(MvMasterLayout& layout)
{
    // The file a join wrote stays on disk when it is undone: the step puts the old blocks back.
    MvTimelineEdit edit(layout.master(), layout.figure(), MvTimelineText::joinVivBlocks());
    const QList<MvMasterBlock*> selection = layout.selection();
    if (selection.size() > 2)
        return refuse(MvTimelineText::onlySelect2VivBlocks());
    if (selection.isEmpty())
        return refuse(MvTimelineText::noVivBlockSelected());
    const QList<MvMasterBlock*>& blocks = layout.blocks();
    qsizetype first = blocks.indexOf(selection[0]);
    if (selection.size() == 2) {
        const qsizetype other = blocks.indexOf(selection[1]);
        if (first < 0 || other < 0 || std::abs(first - other) != 1)
            return refuse(MvTimelineText::select2AdjacentVivBlocks());
        first = qMin(first, other);
    }
    if (first < 0 || first + 1 >= blocks.size())
        return refuse(MvTimelineText::noVivBlockAfterSelected());
    MvMasterBlock* a = blocks[first];
    MvMasterBlock* b = blocks[first + 1];
    const MvMasterBlock* f = first + 2 < blocks.size() ? blocks[first + 2] : nullptr;
    const MvBlock& am = *a->block();
    const MvBlock& bm = *b->block();

    const uint32_t reoriented = kBlockHor | kBlockFacing;
    if ((bm.mFlags & reoriented) && f && (f->block()->mFlags & reoriented) != reoriented) {
        if (!yes(MvTimelineText::combiningReorientedStart() + blockName(*f->block()) +
                 MvTimelineText::combiningReorientedEnd()))
            return cancelled();
    }

    // Two pieces of one clip that meet: one block again, no file.
    if (am.mHandle == bm.mHandle && std::abs(int64_t(am.mLength) - bm.mStart) < kSameClipMarginMs) {
        const int32_t length = bm.mLength;
        layout.removeBlock(b);
        layout.setActiveBlock(a);
        a->block()->mLength = length;
        layout.relayout();
        return done(layout);
    }

    // Without its clip a block has no pass to loop by: that it is missing is the reason.
    for (const MvBlock* m : {&am, &bm}) {
        if (!hasClip(*m))
            return failed(MvTimelineText::clipNotLoadedCannotJoin().arg(blockName(*m)));
    }
    if (mvLoopsForCommands(am) || mvLoopsForCommands(bm))
        return refuse(MvTimelineText::joiningLoopsUnsupported());

    if (!fitsInNewClip(cropKeyCount(am) + appendKeyCount(bm)))
        return tooLong(am, "join");

    const QString chosen = askClipFile(layout, MvTimelineText::chooseSaveFile(), true);
    if (chosen.isEmpty())
        return cancelled();
    // The new clip is made on a copy, so a clip that cannot be written leaves the block as it
    // was.
    std::unique_ptr<MvBlock> joined = cloneClip(am);
    if (!nameClipFile(chosen, *joined))
        return cancelled();
    if (!cropClip(joined.get()))
        return noRoom();
    appendClip(joined.get(), b->block());
    MvCommandOutcome outcome;
    if (!saveNewClip(layout, *joined, &outcome))
        return outcome;
    takeClip(a, *joined);

    layout.removeBlock(b);
    layout.clearSelection();
    layout.setActiveBlock(a);
    layout.addToSelection(a);
    layout.relayout();
    return done(layout);
}

MvCommandOutcome mvCropBlock(MvMasterLayout& layout)
{
    MvTimelineEdit edit(layout.master(), layout.figure(), MvTimelineText::cropVivBlock());
    MvMasterBlock* block = layout.activeBlock();
    if (!block)
        return refuse(MvTimelineText::croppingRequiresSelectedVivBlock());
    const MvBlock& model = *block->block();
    if (!hasClip(model))
        return failed(MvTimelineText::clipNotLoadedCannotCrop().arg(blockName(model)));
    if (mvLoopsForCommands(model))
        return refuse(MvTimelineText::croppingLoopsUnsupported());

    if (!fitsInNewClip(cropKeyCount(model)))
        return tooLong(model, "crop");

    const QString chosen = askClipFile(layout, MvTimelineText::chooseFile(), false);
    if (chosen.isEmpty())
        return cancelled();
    std::unique_ptr<MvBlock> cropped = cloneClip(model);
    if (!nameClipFile(chosen, *cropped))
        return cancelled();
    if (!cropClip(cropped.get()))
        return noRoom();
    MvCommandOutcome outcome;
    if (!saveNewClip(layout, *cropped, &outcome))
        return outcome;
    takeClip(block, *cropped);
    layout.relayout();
    return done(layout);
}
