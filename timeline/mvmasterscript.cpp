// The panel's script entry points. They act on the timeline of the primary selection's figure.

#include "mvmasterscript.h"

#include "mvmaster.h"
#include "mvtimelinetext.h"

#include "clipload.h"
#include "clipstore.h"
#include "dzapp.h"
#include "dzcontentmgr.h"
#include "dzmainwindow.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "mvblockchain.h"
#include "mvclippath.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimescale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace vivengine;

namespace {

DzSkeleton* selectedFigure()
{
    DzNode* node = dzScene->getPrimarySelection();
    return node ? node->getSkeleton() : nullptr;
}

// Copies to doubles for scripts; values must hold at least n entries.
QVariantList floats(const float* values, int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(double(values[i]));
    return list;
}

} // namespace

// The panel is given this object's pointer, and its bakeProgress signal is passed straight on to
// this object's own signal.
MvMasterScript::MvMasterScript(MvMaster& panel, QObject* parent) : QObject(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("MvMaster"));
    panel.setScript(this);
    connect(&panel, &MvMaster::bakeProgress, this, &MvMasterScript::bakeProgress);
}

MvMasterScript::~MvMasterScript() = default;

int MvMasterScript::zoom() const
{
    return m_panel.zoom();
}

int MvMasterScript::zoomToFit()
{
    return m_panel.zoomToFit();
}

bool MvMasterScript::plantFeet() const
{
    return m_panel.plantFeet();
}

void MvMasterScript::setPlantFeet(bool on)
{
    m_panel.setPlantFeet(on);
}

// The transport calls go directly to the panel and leave m_lastError alone, so a message found
// there afterwards comes from an earlier call.
void MvMasterScript::goActive(bool on)
{
    m_panel.goActive(on);
}

void MvMasterScript::goLoop()
{
    m_panel.goLoop();
}

void MvMasterScript::goBack()
{
    m_panel.goBack();
}

void MvMasterScript::goPlay()
{
    m_panel.goPlay();
}

void MvMasterScript::goStop()
{
    m_panel.goStop();
}

void MvMasterScript::goForward()
{
    m_panel.goForward();
}

void MvMasterScript::goSeek(int ms)
{
    m_panel.goSeek(ms);
}

void MvMasterScript::goSkim(int ms)
{
    m_panel.goSkim(ms);
}

void MvMasterScript::selectNode(DzNode* node)
{
    m_panel.selectNode(node);
}

void MvMasterScript::bakeTimelines()
{
    m_panel.bakeTimelines();
}

void MvMasterScript::stopBake()
{
    m_panel.stopBake();
}

// For the queries: looks up the selected figure's layout without making it current and without
// setting m_lastError, so reading never switches the view.
MvMasterLayout* MvMasterScript::scriptLayout() const
{
    DzSkeleton* figure = selectedFigure();
    if (!figure)
        return nullptr;
    return m_panel.layout(m_panel.figureIndexOf(figure));
}

// For calls that change the timeline, which act on the current layout. The selected figure is
// activated first when another one is shown.
MvMasterLayout* MvMasterScript::editLayout()
{
    DzSkeleton* figure = selectedFigure();
    if (!figure) {
        m_lastError = MvTimelineText::noSkeletonSelectedLower();
        return nullptr;
    }
    // The layout test comes first so that currentRecord is only read when there is a current
    // layout.
    if (!m_panel.currentLayout() || m_panel.currentRecord()->figure.data() != figure)
        m_panel.activateNode(figure);
    return m_panel.currentLayout();
}

// The file test keeps folders and absent paths away from the loader. The message quotes the path
// as the script wrote it, not the resolved one.
MvBlock* MvMasterScript::scriptClip(const QString& path)
{
    const QString resolved = mvResolveClipPath(path);
    MvBlock* clip = nullptr;
    if (QFileInfo(resolved).isFile())
        clip = findOrLoadClip(QFile::encodeName(resolved).toStdString());
    if (!clip)
        m_lastError = MvTimelineText::notReadableClip().arg(path);
    return clip;
}

// The clip is loaded before editLayout, so an unreadable file fails without switching the panel to
// another figure. The selection is tested even earlier, which spares loading a clip that has
// nowhere to go.
bool MvMasterScript::insertClip(const QString& path)
{
    m_lastError.clear();
    if (!selectedFigure()) {
        m_lastError = MvTimelineText::noSkeletonSelectedLower();
        return false;
    }
    MvBlock* clip = scriptClip(path);
    if (!clip)
        return false;
    if (!editLayout())
        return false;
    if (!m_panel.currentLayout()->insertAtPlayhead(*clip, true)) {
        m_lastError = MvTimelineText::noSkeletonSelectedLower();
        return false;
    }
    return true;
}

// Models and spans share their index. An empty list can mean no selected figure as well as an
// empty timeline.
QVariantList MvMasterScript::blocks() const
{
    QVariantList list;
    const MvMasterLayout* l = scriptLayout();
    if (!l)
        return list;
    const std::vector<MvBlock*> models = l->models();
    const std::vector<MvBlockSpan> spans = mvBlockSpans(models);
    for (size_t i = 0; i < models.size(); ++i) {
        const MvBlock& b = *models[i];
        QVariantMap m;
        m.insert(QStringLiteral("name"), QString::fromStdString(b.mName));
        // The path is held in the file system's encoding, hence decodeName here, while the name is
        // read as UTF-8.
        m.insert(QStringLiteral("path"), QFile::decodeName(QByteArray::fromStdString(b.mPath)));
        // The block's place on the timeline, taken from its span; "start" below is the in-point
        // inside the clip.
        m.insert(QStringLiteral("begin"), static_cast<qint64>(spans[i].start));
        m.insert(QStringLiteral("start"), b.mStart);
        m.insert(QStringLiteral("length"), b.mLength);
        m.insert(QStringLiteral("slide"), b.mSlide);
        m.insert(QStringLiteral("speed"), double(b.mSpeed));
        m.insert(QStringLiteral("flags"), static_cast<int>(b.mFlags));
        m.insert(QStringLiteral("blendIn"), b.mBlendIn);
        m.insert(QStringLiteral("internalBlend"), b.mInternalBlend);
        m.insert(QStringLiteral("mirror"), b.mMirror);
        m.insert(QStringLiteral("posOffset"), floats(b.mPosOffset, 3));
        m.insert(QStringLiteral("facingOffset"), double(b.mFacingOffset));
        m.insert(QStringLiteral("placement"), floats(b.mPlacement, 7));
        m.insert(QStringLiteral("cycleOffset"), floats(b.mCycleOffset, 3));
        list.append(m);
    }
    return list;
}

int MvMasterScript::totalLength() const
{
    const MvMasterLayout* l = scriptLayout();
    return l ? l->totalLength() : 0;
}

// Reads the panel's current record, not the scene selection that blocks and totalLength go by, so
// the two can concern different figures. The map is keyed by object name, so of two bones with the
// same name the later one stays.
QVariantMap MvMasterScript::rotOffsets()
{
    QVariantMap offsets;
    const MvNode* record = m_panel.currentRecord();
    if (!record || !record->figure)
        return offsets;
    for (auto it = record->rotOffsets.constBegin(); it != record->rotOffsets.constEnd(); ++it) {
        const DzQuat& q = it.value();
        offsets.insert(it.key()->objectName(), QVariantList{q.x(), q.y(), q.z(), q.w()});
    }
    return offsets;
}

// Uses the current record as rotOffsets does. The figure is tested as well as the record, because
// a record can exist without one.
double MvMasterScript::heelAngle()
{
    const MvNode* record = m_panel.currentRecord();
    return record && record->figure ? record->heelAngle : 0.0;
}

int MvMasterScript::setZoom(const QVariant& msPerPixel)
{
    m_lastError.clear();
    bool ok = false;
    const double value = msPerPixel.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        m_lastError = MvTimelineText::notZoom().arg(msPerPixel.toString());
        return 0;
    }
    // Limited before the cast because converting a double outside the range of int64_t is
    // undefined. The cast drops the fraction, so 40.9 becomes 40; mvClampMsPerPx then applies the
    // real zoom limits.
    const int64_t whole = static_cast<int64_t>(std::clamp(value, -1e9, 1e9));
    MvMasterLayout* layout = m_panel.currentLayout();
    // Without a current layout nothing is set and the default zoom is returned, with m_lastError
    // left empty.
    return layout ? layout->setZoom(mvClampMsPerPx(whole)) : kDefaultMsPerPx;
}
