#include "mvmissingclip.h"

#include "clipstore.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimelinetext.h"
#include "mvtrackgeometry.h"

#include <QFile>
#include <QPainter>
#include <QStringList>

#include <climits>

using namespace vivengine;

bool mvIsMissingClip(const MvBlock& block)
{
    return clipList(block.mHandle) == nullptr;
}

MvBlock mvMissingClip(const std::string& name, const std::string& path)
{
    MvBlock block;
    block.mName = name;
    block.mPath = path;
    // A handle below the table holds no list; each stand-in has its own, so two missing clips
    // side by side are never taken for two pieces of one clip.
    static int nextHandle = -2;
    block.mHandle = nextHandle > INT_MIN ? nextHandle-- : nextHandle;
    block.mDuration = 0;
    return block;
}

QString mvBlockHelpTextOf(const MvBlock& block)
{
    const QString text = mvBlockHelpText(QString::fromStdString(block.mName));
    if (!mvIsMissingClip(block))
        return text;
    // Both texts go in with one arg call, so a "%2" inside a block's name is not taken for the
    // path's marker.
    return MvTimelineText::missingBlockLabel().arg(
        text, QFile::decodeName(QByteArray::fromStdString(block.mPath)));
}

void mvDrawMissingHatch(QPainter& painter, const QRectF& face)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(40, 40, 40), Qt::BDiagPattern));
    painter.drawRect(face);
    painter.restore();
}

std::unordered_set<std::string> mvMissingClipPaths(MvMaster* master)
{
    std::unordered_set<std::string> paths;
    if (!master)
        return paths;
    for (int i = 0; i < master->figureCount(); ++i)
        for (MvMasterLayout* layout : master->layoutsOf(i))
            for (MvMasterBlock* widget : layout->blocks())
                if (mvIsMissingClip(*widget->block()))
                    paths.insert(widget->block()->mPath);
    return paths;
}

std::unordered_set<int> mvClipHandlesInUse(MvMaster* master)
{
    std::unordered_set<int> handles;
    if (!master)
        return handles;
    // Missing blocks add their negative handles too.
    for (int i = 0; i < master->figureCount(); ++i)
        for (MvMasterLayout* layout : master->layoutsOf(i))
            for (MvMasterBlock* widget : layout->blocks())
                handles.insert(widget->block()->mHandle);
    return handles;
}

int mvReviveMissingBlocks(MvMaster* master, const std::string& path, const MvBlock& clip)
{
    // A clip without a list would only swap one missing handle for another, yet count as revived.
    if (!master || mvIsMissingClip(clip))
        return 0;
    int revived = 0;
    for (int i = 0; i < master->figureCount(); ++i) {
        for (MvMasterLayout* layout : master->layoutsOf(i)) {
            int here = 0;
            for (MvMasterBlock* widget : layout->blocks()) {
                MvBlock* b = widget->block();
                if (b->mPath != path || !mvIsMissingClip(*b))
                    continue;
                b->mHandle = clip.mHandle;
                b->mDuration = clip.mDuration;
                // Must follow the new handle: the help text tests it, and would still show the
                // path before.
                mvSetOnlineHelp(widget, mvBlockHelpTextOf(*b));
                widget->update();
                ++here;
            }
            // Placed once per changed timeline, after all its durations are set: two blocks
            // revived here cost one relayout.
            if (here > 0) {
                layout->relayout();
                layout->placeBlocks();
            }
            revived += here;
        }
    }
    return revived;
}

QString mvMissingClipsMessage(const QStringList& paths)
{
    return MvTimelineText::missingClipsMessage() + paths.join(QLatin1Char('\n'));
}
