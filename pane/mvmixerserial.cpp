#include "mvmixerserial.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzinfile.h"
#include "dzoutfile.h"
#include "dzquat.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "mvhelp.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmissingclip.h"
#include "mvmixerpane.h"
#include "mvpanetext.h"
#include "mvtimescale.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace vivengine;

namespace {

int gWriteVersion = MvMixerSerial::kVersion;

// Every stored field of a block after its name and path, in stored order, as far as the version
// has them. io is called with the field of `a` and the same field of `b`, so one list serves
// writing, reading and copying.
template <class Io> void visitBlockFields(int version, MvBlock& a, MvBlock& b, Io&& io)
{
    io(a.mSpeed, b.mSpeed);
    io(a.mStart, b.mStart);
    io(a.mLength, b.mLength);
    io(a.mBlendIn, b.mBlendIn);
    io(a.mFlags, b.mFlags);
    if (version >= 2)
        io(a.mInternalBlend, b.mInternalBlend);
    if (version >= 3)
        io(a.mFacingOffset, b.mFacingOffset);
    if (version >= 4)
        io(a.mMirror, b.mMirror);
    if (version >= 5) {
        for (int i = 0; i < 3; ++i)
            io(a.mPosOffset[i], b.mPosOffset[i]);
    }
    if (version >= 7)
        io(a.mSlide, b.mSlide);
}

struct StoredBlock
{
    std::string name;
    std::string path;
    MvBlock values; // the stored fields; the others keep their defaults here
};

struct StoredRecord
{
    float heelAngle = 0.0f;
    bool hasHeelAngle = false;
    std::vector<std::pair<QPointer<DzNode>, DzQuat>> offsets;
    std::vector<std::vector<StoredBlock>> layouts;
};

struct StoredTimelines
{
    int version = 0;
    std::vector<StoredRecord> records;
};

// Reads the values of one section in order, stopping at the first that is missing or of another
// type; why then says where.
class SectionReader
{
public:
    explicit SectionReader(DzInFile* in) : m_in(in) {}

    bool ok() const { return m_ok; }
    const QString& why() const { return m_why; }
    void setPlace(const QString& place) { m_place = place; }

    void operator()(float& v, float&) { v = read(m_in->readFloat(&m_last)); }
    void operator()(int32_t& v, int32_t&) { v = read(m_in->readInt(&m_last)); }
    void operator()(uint32_t& v, uint32_t&)
    {
        v = static_cast<uint32_t>(read(m_in->readInt(&m_last)));
    }
    void operator()(bool& v, bool&) { v = read(m_in->readBool(&m_last)); }

    int readInt() { return read(m_in->readInt(&m_last)); }
    float readFloat() { return read(m_in->readFloat(&m_last)); }
    double readDouble() { return read(m_in->readDouble(&m_last)); }
    QString readString() { return read(m_in->readString(&m_last)); }
    // A count: an int that is not negative.
    int readCount(const char* what)
    {
        const int n = readInt();
        if (m_ok && n < 0)
            fail(MvPaneText::holdsNegativeCount().arg(m_place, QLatin1String(what)));
        return m_ok ? n : 0;
    }
    // A pointer, delivered by the host to the object being read (when there is one).
    void readPointer()
    {
        if (!m_ok)
            return;
        if (m_in->readPointer() != 0)
            misread();
    }
    void fail(const QString& why)
    {
        if (!m_ok)
            return;
        m_ok = false;
        m_why = why;
    }

private:
    template <class T> T read(T value)
    {
        if (m_ok && !m_last)
            misread();
        return m_ok ? value : T();
    }
    void misread()
    {
        fail(m_in->atSectionEnd() ? MvPaneText::cutShort().arg(m_place)
                                  : MvPaneText::holdsValueAnotherType().arg(m_place));
    }

    DzInFile* m_in;
    bool m_ok = true;
    bool m_last = true;
    QString m_why;
    QString m_place = MvPaneText::theSection();
};

// Reads section 1 whole into *out. Pointers are read as the host delivers them: to the object
// being read when there is one (loading), to nobody while the host only checks. False, with why,
// for a section whose values do not add up.
bool readTimelines(DzInFile* in, const std::function<DzNode*()>& takeBone, StoredTimelines* out,
                   QString* why)
{
    SectionReader r(in);
    out->version = r.readInt();
    if (r.ok() && out->version > MvMixerSerial::kVersion)
        return true; // a later layout: ignored whole
    if (r.ok() && out->version < 1)
        r.fail(MvPaneText::versionN().arg(out->version));
    const int records = r.readCount("record");
    if (r.ok() && records < 1)
        r.fail(MvPaneText::noRecords());
    const int version = out->version;
    // Every timeline and block read becomes widgets of kilobytes: the totals are bounded, so a
    // section of a few bytes a timeline cannot make gigabytes of them.
    int64_t timelines = 0;
    int64_t placed = 0;
    for (int i = 0; r.ok() && i < records; ++i) {
        r.setPlace(MvPaneText::recordN().arg(i));
        StoredRecord record;
        r.readPointer();
        if (version >= 6) {
            record.heelAngle = r.readFloat();
            record.hasHeelAngle = true;
        }
        if (version >= 8) {
            const int offsets = r.readCount("offset");
            for (int k = 0; r.ok() && k < offsets; ++k) {
                r.readPointer();
                DzNode* bone = takeBone();
                double q[4];
                for (double& c : q)
                    c = r.readDouble();
                if (r.ok() && bone)
                    record.offsets.emplace_back(bone, DzQuat(q[0], q[1], q[2], q[3]));
            }
        }
        const int layouts = r.readCount("timeline");
        for (int l = 0; r.ok() && l < layouts; ++l) {
            if (++timelines > MvMixerSerial::kMaxTimelines) {
                r.fail(MvPaneText::scenePastTimelineLimit().arg(MvMixerSerial::kMaxTimelines));
                break;
            }
            std::vector<StoredBlock> blocks;
            const int count = r.readCount("block");
            for (int b = 0; r.ok() && b < count; ++b) {
                if (++placed > MvMixerSerial::kMaxBlocks) {
                    r.fail(MvPaneText::scenePastBlockLimit().arg(MvMixerSerial::kMaxBlocks));
                    break;
                }
                StoredBlock block;
                block.name = r.readString().toStdString();
                block.path = QFile::encodeName(r.readString()).toStdString();
                visitBlockFields(version, block.values, block.values, r);
                if (r.ok())
                    blocks.push_back(std::move(block));
            }
            if (r.ok())
                record.layouts.push_back(std::move(blocks));
        }
        if (r.ok())
            out->records.push_back(std::move(record));
    }
    if (r.ok() && !in->atSectionEnd())
        r.fail(MvPaneText::valuesFollowLastRecord());
    if (!r.ok() && why)
        *why = r.why();
    return r.ok();
}

MvMaster* panel()
{
    MvMixerPane* pane = MvMixerPane::instance();
    return pane ? pane->master() : nullptr;
}

// Every node of a figure, so that offsets are written only for bones that are still there.
void collectNodes(DzNode* node, QSet<DzNode*>* nodes)
{
    nodes->insert(node);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectNodes(node->getNodeChild(i), nodes);
}

} // namespace

MvMixerSerial::MvMixerSerial() : DzSceneData(QStringLiteral("MvMixer-data"), true) {}

MvMixerSerial::~MvMixerSerial() = default;

void MvMixerSerial::setWriteVersion(int version)
{
    gWriteVersion = qBound(1, version, kVersion);
}

int MvMixerSerial::writeVersion()
{
    return gWriteVersion;
}

void MvMixerSerial::setPointer(DzInFile*, int sectionId, int pointerId, DzBase* object)
{
    if (sectionId != kSectionId)
        return;
    if (pointerId == kBonePointer) {
        m_bone = qobject_cast<DzNode*>(object);
        return;
    }
    if (pointerId < kFigurePointerBase)
        return;
    auto* figure = qobject_cast<DzSkeleton*>(object);
    if (m_reading) {
        m_figures.insert(pointerId, figure);
        return;
    }
    // A host that resolves pointers after the section was read.
    MvMaster* master = panel();
    const int index = pointerId - kFigurePointerBase;
    if (master && index < master->figureCount())
        master->figureRecord(index)->figure = figure;
}

bool MvMixerSerial::checkSection(DzInFile* in, int sectionId, QString* why)
{
    if (sectionId != kSectionId)
        return true;
    StoredTimelines stored;
    return readTimelines(
        in, [] { return nullptr; }, &stored, why);
}

void MvMixerSerial::loadSection(DzInFile* in, int sectionId)
{
    if (sectionId != kSectionId)
        return;
    const DzTime sceneTime = dzScene->getTime();
    StoredTimelines stored;
    m_figures.clear();
    m_reading = true;
    QString why;
    const bool sound = readTimelines(
        in,
        [this] {
            DzNode* bone = m_bone.data();
            m_bone.clear();
            return bone;
        },
        &stored, &why);
    m_reading = false;
    const QHash<int, QPointer<DzNode>> figures = std::move(m_figures);
    m_figures.clear();
    if (!sound) {
        // The host checks every section before it reads the file, so this is not reached from a
        // scene file.
        qWarning("MvMixerSerial: the timelines were not read: %s", qPrintable(why));
        return;
    }
    MvMaster* master = panel();
    if (!master || stored.version > kVersion)
        return;

    const int records = static_cast<int>(stored.records.size());
    QStringList missing;
    master->beginRebuild(records);
    for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) {
        const int index = it.key() - kFigurePointerBase;
        if (index < records)
            master->figureRecord(index)->figure = it.value().data();
    }
    for (int i = 0; i < records; ++i) {
        StoredRecord& s = stored.records[static_cast<size_t>(i)];
        MvNode* record = master->figureRecord(i);
        if (s.hasHeelAngle)
            record->heelAngle = s.heelAngle;
        for (const auto& [bone, q] : s.offsets) {
            if (bone)
                record->rotOffsets[bone.data()] = q;
        }
        for (std::vector<StoredBlock>& blocks : s.layouts) {
            MvMasterLayout* layout = master->addLayout(i);
            layout->holdPlacing(true);
            for (StoredBlock& b : blocks) {
                // Blocks go on the timeline of no figure nowhere, as inserting them would.
                if (i == 0)
                    continue;
                MvBlock* clip = findOrLoadClip(b.path);
                // A clip that cannot be read keeps its block, so the next save loses nothing.
                std::unique_ptr<MvBlock> block =
                    clip ? cloneClip(*clip)
                         : std::make_unique<MvBlock>(mvMissingClip(b.name, b.path));
                if (!clip) {
                    const QString path = QFile::decodeName(QByteArray::fromStdString(b.path));
                    if (!missing.contains(path))
                        missing.append(path);
                }
                block->mName = b.name;
                block->mPath = b.path;
                visitBlockFields(stored.version, b.values, *block,
                                 [](auto& from, auto& to) { to = from; });
                // Appended after the blocks before it, whatever the playhead: a playhead left of
                // a slid block's centre would put the next block before that one.
                layout->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *block, true);
            }
            layout->holdPlacing(false);
            // The chain needs two walks: a block's end is sampled with the cycle offset of the
            // walk before, which the first walk works out for every block.
            layout->relayout();
            layout->placeBlocks();
        }
    }
    master->endRebuild();
    master->goSeek(mvSnapMs(mvTicksToMs(sceneTime)), true, true);
    if (!missing.isEmpty())
        mvInformation(mvMissingClipsMessage(missing));
}

void MvMixerSerial::save(DzOutFile* out)
{
    MvMaster* master = panel();
    if (!master)
        return;
    const int version = gWriteVersion;
    out->startSection(kSectionId);
    out->writeInt(version);
    std::vector<int> written;
    for (int i = 0; i < master->figureCount(); ++i) {
        // A figure taken out of the scene (and kept only for undo) is not written either.
        const DzNode* figure = master->figureRecord(i)->figure.data();
        if (i == 0 || (figure && figure->getScene()))
            written.push_back(i);
    }
    out->writeInt(static_cast<int>(written.size()));
    auto write = [out](auto& value, auto&) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>)
            out->writeFloat(value);
        else if constexpr (std::is_same_v<T, bool>)
            out->writeBool(value);
        else
            out->writeInt(static_cast<int>(value));
    };
    for (size_t w = 0; w < written.size(); ++w) {
        const int i = written[w];
        MvNode* record = master->figureRecord(i);
        DzNode* figure = record->figure.data();
        out->writePointer(figure, kFigurePointerBase + static_cast<int>(w));
        if (version >= 6)
            out->writeFloat(record->heelAngle);
        if (version >= 8) {
            QSet<DzNode*> nodes;
            if (figure)
                collectNodes(figure, &nodes);
            std::vector<std::pair<DzNode*, DzQuat>> offsets;
            for (auto it = record->rotOffsets.constBegin(); it != record->rotOffsets.constEnd();
                 ++it) {
                if (nodes.contains(it.key()))
                    offsets.emplace_back(it.key(), it.value());
            }
            out->writeInt(static_cast<int>(offsets.size()));
            for (const auto& [bone, q] : offsets) {
                out->writePointer(bone, kBonePointer);
                out->writeDouble(q.x());
                out->writeDouble(q.y());
                out->writeDouble(q.z());
                out->writeDouble(q.w());
            }
        }
        const std::vector<MvMasterLayout*>& layouts = master->layoutsOf(i);
        out->writeInt(static_cast<int>(layouts.size()));
        for (const MvMasterLayout* layout : layouts) {
            out->writeInt(static_cast<int>(layout->blocks().size()));
            for (const MvMasterBlock* widget : layout->blocks()) {
                MvBlock* b = widget->block();
                out->writeString(QString::fromStdString(b->mName));
                out->writeString(QFile::decodeName(QByteArray::fromStdString(b->mPath)));
                visitBlockFields(version, *b, *b, write);
            }
        }
    }
    out->endSection();
}
