// The trajectory in the host's viewports, and for scripts.

#include "mvtrajectoryview.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzviewportmgr.h"
#include "mvmaster.h"
#include "mvmasterlayout.h"
#include "mvnode.h"

#include <QVariantMap>

using namespace vivengine;

namespace {
constexpr float kHipRestHeight = 99.24f;
// Samples further apart than this (ms) are not joined: a block without a clip lies between.
constexpr int kJoinGap = 1000 / kTrajectoryRate + 1;
const QColor kPathColour(90, 200, 230);

DzNode* hipOf(DzNode* figure)
{
    DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), false);
    return hip ? hip : figure;
}
} // namespace

const QString MvTrajectoryView::kKind = QStringLiteral("Trajectory");

MvTrajectoryView::MvTrajectoryView(MvMaster* master) : QObject(master), m_master(master)
{
    DzMainWindow* window = dzApp ? dzApp->getInterface() : nullptr;
    m_mgr = window ? window->getViewportMgr() : nullptr;
    if (!m_mgr)
        return;
    m_mgr->addOverlayKind(kKind, tr("&Trajectory"), true);
    connect(m_mgr, &DzViewportMgr::overlayShownChanged, this, &MvTrajectoryView::shownChanged);
}

MvTrajectoryView::~MvTrajectoryView()
{
    if (m_mgr)
        m_mgr->removeOverlay(kKind);
}

MvTrajectory MvTrajectoryView::trajectoryOf(const MvNode& record,
                                            const std::vector<MvBlock*>& blocks)
{
    DzNode* figure = record.figure.data();
    if (!figure)
        return MvTrajectory();
    DzNode* hip = hipOf(figure);
    MvTrajectoryFigure f;
    // As the evaluation works the scale out.
    f.scale = static_cast<float>(hip->getOrigin().y() / kHipRestHeight);
    f.hipOffset = record.rotOffsets.value(hip, DzQuat());
    return mvComputeTrajectory(blocks, f);
}

DzViewOverlay MvTrajectoryView::overlayOf(const MvTrajectory& trajectory, const DzNode* figure,
                                          float figureScale)
{
    DzViewOverlay overlay;
    overlay.colour = kPathColour;
    if (!figure)
        return overlay;
    // The hip's translate is relative to its rest origin, which sits in the figure's frame.
    const DzNode* hip = hipOf(const_cast<DzNode*>(figure));
    const DzVec3 rest =
        hip == figure ? DzVec3(0.0f, 0.0f, 0.0f) : hip->getOrigin() - figure->getOrigin();
    auto ground = [&rest](float x, float z) { return DzVec3(rest.x() + x, 0.0f, rest.z() + z); };
    int last = -kJoinGap - 1;
    for (const MvTrajectoryPoint& p : trajectory.points) {
        if (p.time - last > kJoinGap || overlay.polylines.empty())
            overlay.polylines.emplace_back();
        overlay.polylines.back().push_back(ground(p.x, p.z));
        last = p.time;
    }
    const float arrow = kArrowLength * figureScale;
    for (const MvTrajectoryMark& m : trajectory.marks) {
        const DzVec3 at = ground(m.x, m.z);
        overlay.markers.push_back(at);
        if (m.facingX != 0 || m.facingZ != 0)
            overlay.arrows.push_back(
                {at, DzVec3(at.x() + m.facingX * arrow, 0.0f, at.z() + m.facingZ * arrow)});
    }
    return overlay;
}

void MvTrajectoryView::layoutPlaced(MvMasterLayout* layout)
{
    if (!m_mgr || !layout || !m_mgr->isOverlayShown(kKind))
        return;
    const MvNode* record = layout->record();
    DzNode* figure = record ? record->figure.data() : nullptr;
    if (!figure)
        return;
    const MvTrajectory t = trajectoryOf(*record, layout->models());
    const float scale = static_cast<float>(hipOf(figure)->getOrigin().y() / kHipRestHeight);
    m_mgr->setOverlay(kKind, figure, overlayOf(t, figure, scale));
}

void MvTrajectoryView::shownChanged(const QString& kind, bool shown)
{
    if (kind != kKind)
        return;
    if (!shown) {
        m_mgr->removeOverlay(kKind);
        return;
    }
    for (int i = 1; i < m_master->figureCount(); ++i) {
        for (MvMasterLayout* l : m_master->layoutsOf(i))
            layoutPlaced(l);
    }
}

QVariantMap MvMasterScript::trajectory() const
{
    QVariantMap out;
    QVariantList points;
    QVariantList marks;
    MvMasterLayout* layout = scriptLayout();
    const MvNode* record = layout ? layout->record() : nullptr;
    if (record) {
        const MvTrajectory t = MvTrajectoryView::trajectoryOf(*record, layout->models());
        for (const MvTrajectoryPoint& p : t.points)
            points.append(QVariant(QVariantList{p.time, double(p.x), double(p.z)}));
        for (const MvTrajectoryMark& m : t.marks) {
            QVariantMap mark;
            mark.insert(QStringLiteral("kind"), m.kind == MvTrajectoryMark::End
                                                    ? QStringLiteral("end")
                                                    : QStringLiteral("start"));
            mark.insert(QStringLiteral("block"), m.block);
            mark.insert(QStringLiteral("time"), m.time);
            mark.insert(QStringLiteral("x"), double(m.x));
            mark.insert(QStringLiteral("z"), double(m.z));
            mark.insert(QStringLiteral("facing"),
                        QVariantList{double(m.facingX), double(m.facingZ)});
            marks.append(mark);
        }
    }
    out.insert(QStringLiteral("points"), points);
    out.insert(QStringLiteral("marks"), marks);
    return out;
}
