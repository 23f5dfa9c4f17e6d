// The trajectory in the host's viewports, and for scripts.

#include "mvtrajectoryview.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "dzviewportmgr.h"
#include "mvmaster.h"
#include "mvmasterlayout.h"
#include "mvnode.h"
#include "mvtimelinetext.h"

#include <QVariantMap>

using namespace vivengine;

namespace {
// Draws each figure's hip path as a ground overlay in the viewports and returns the same path to
// scripts as plain lists. When a timeline is placed, its keeper recomputes the path from the first
// changed block, and the figure's overlay is taken from the viewport manager, cut back to the
// unchanged points, extended and handed back. That works only while the overlay's polylines hold
// one vertex per path point, in order, and come from the same timeline. Hiding the overlay drops
// the kept state, so showing it again builds whole paths. The script route computes afresh and
// needs no viewport.
constexpr float kHipRestHeight = 99.24f;
// Samples further apart than this (ms) are not joined: a block without a clip lies between.
constexpr int kJoinGap = 1000 / kTrajectoryRate + 1;
const QColor kPathColour(90, 200, 230);

// Falls back to the figure itself when it has no such child, so callers get a non-null node for a
// non-null figure.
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
    // Without a manager nothing is registered or connected, and the drawing methods return early
    // on the same null.
    if (!m_mgr)
        return;
    m_mgr->addOverlayKind(kKind, MvTimelineText::trajectoryMenuEntry(), true);
    connect(m_mgr, &DzViewportMgr::overlayShownChanged, this, &MvTrajectoryView::shownChanged);
}

MvTrajectoryView::~MvTrajectoryView()
{
    if (m_mgr)
        m_mgr->removeOverlay(kKind);
}

namespace {
MvTrajectoryFigure figureOf(const MvNode& record, DzNode* figure, bool plantFeet)
{
    DzNode* hip = hipOf(figure);
    MvTrajectoryFigure f;
    // The hip origin's height over the rest height: an origin at y 49.62 gives a scale of 0.5.
    f.plantFeet = plantFeet;
    // As the evaluation works the scale out.
    f.scale = static_cast<float>(hip->getOrigin().y() / kHipRestHeight);
    f.hipOffset = record.rotOffsets.value(hip, DzQuat());
    return f;
}
} // namespace

MvTrajectory MvTrajectoryView::trajectoryOf(const MvNode& record,
                                            const std::vector<MvBlock*>& blocks, bool plantFeet)
{
    DzNode* figure = record.figure.data();
    if (!figure)
        return MvTrajectory();
    return mvComputeTrajectory(blocks, figureOf(record, figure, plantFeet));
}

namespace {

// The hip's translate is relative to its rest origin, which sits in the figure's frame.
DzVec3 restOf(const DzNode* figure)
{
    // The cast is only there to share hipOf; the node is read, not changed. When hipOf falls back
    // to the figure, the rest offset is zero.
    const DzNode* hip = hipOf(const_cast<DzNode*>(figure));
    return hip == figure ? DzVec3(0.0f, 0.0f, 0.0f) : hip->getOrigin() - figure->getOrigin();
}

DzVec3 onGround(const DzVec3& rest, float x, float z)
{
    return DzVec3(rest.x() + x, 0.0f, rest.z() + z);
}

// The points from `from` on added to the overlay's polylines, which hold those before it: one
// polyline for each run of joined samples.
void extendPath(DzViewOverlay& overlay, const std::vector<MvTrajectoryPoint>& points, size_t from,
                const DzVec3& rest)
{
    for (size_t i = from; i < points.size();) {
        // Only the first run can join: it continues the last polyline if point from - 1 is close
        // enough. Later runs start where the inner loop met a gap, so they open a new polyline.
        const bool joins = i > 0 && !overlay.polylines.empty() &&
                           points[i].time - points[i - 1].time <= kJoinGap;
        size_t j = i + 1;
        while (j < points.size() && points[j].time - points[j - 1].time <= kJoinGap)
            ++j;
        std::vector<DzVec3>& line = joins ? overlay.polylines.back() : overlay.polylines.emplace_back();
        line.reserve(line.size() + (j - i));
        for (size_t k = i; k < j; ++k)
            line.push_back(onGround(rest, points[k].x, points[k].z));
        i = j;
    }
}

// Drops the path's points from `count` on.
void cutPath(DzViewOverlay& overlay, size_t count)
{
    size_t total = 0;
    for (const std::vector<DzVec3>& line : overlay.polylines)
        total += line.size();
    // Whole polylines go while those before them still hold `count` points. With lines of 5 and 4
    // points, a count of 5 drops the second line; a count of 7 keeps both, and the resize below
    // trims the second to 2. A count of 0 empties the overlay.
    while (!overlay.polylines.empty() && total - overlay.polylines.back().size() >= count) {
        total -= overlay.polylines.back().size();
        overlay.polylines.pop_back();
    }
    if (total > count)
        overlay.polylines.back().resize(overlay.polylines.back().size() - (total - count));
}

void setMarks(DzViewOverlay& overlay, const std::vector<MvTrajectoryMark>& marks,
              const DzVec3& rest, float figureScale)
{
    // Marks are rebuilt whole on every update, as they are few beside the points and a scale
    // change alters the arrows' length.
    overlay.markers.clear();
    overlay.arrows.clear();
    const float arrow = MvTrajectoryView::kArrowLength * figureScale;
    for (const MvTrajectoryMark& m : marks) {
        const DzVec3 at = onGround(rest, m.x, m.z);
        overlay.markers.push_back(at);
        // A hip facing straight up or down has 0, 0 here, so it gets a marker but no arrow.
        if (m.facingX != 0 || m.facingZ != 0)
            overlay.arrows.push_back(
                {at, DzVec3(at.x() + m.facingX * arrow, 0.0f, at.z() + m.facingZ * arrow)});
    }
}

} // namespace

// Builds the whole overlay in one go, with nothing kept. A null figure gives an overlay with its
// colour and no geometry.
DzViewOverlay MvTrajectoryView::overlayOf(const MvTrajectory& trajectory, const DzNode* figure,
                                          float figureScale)
{
    DzViewOverlay overlay;
    overlay.colour = kPathColour;
    if (!figure)
        return overlay;
    const DzVec3 rest = restOf(figure);
    extendPath(overlay, trajectory.points, 0, rest);
    setMarks(overlay, trajectory.marks, rest, figureScale);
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
    auto found = m_kept.find(layout);
    if (found == m_kept.end()) {
        found = m_kept.emplace(layout, Kept()).first;
        // Connected once, when the entry is inserted. The layout pointer serves only as a key in
        // the handler, as the object is already being destroyed.
        connect(layout, &QObject::destroyed, this, [this, layout] { m_kept.erase(layout); });
    }
    Kept& kept = found->second;
    // From here to setOverlay there must be no early return: the keeper has moved on to the new
    // path, and the overlay has to follow for the next keptPoints to fit it.
    const MvTrajectory& t = kept.keeper.update(layout->models(),
                                               figureOf(*record, figure, m_master->plantFeet()));
    const float scale = static_cast<float>(hipOf(figure)->getOrigin().y() / kHipRestHeight);
    const DzVec3 rest = restOf(figure);
    // The overlay keeps the stretch of path the edit left as it was; it is taken from the
    // viewports and handed back, not copied (a long timeline's path is megabytes).
    size_t from = kept.keeper.keptPoints();
    DzViewOverlay overlay = m_mgr->takeOverlay(kKind, figure);
    // Another timeline of the figure may have set the figure's overlay since.
    const MvMasterLayout*& owner = m_owners[figure];
    // The kept points can be reused only if this layout drew the overlay with the same rest
    // offset. The keeper works relative to the rest origin, so it does not notice a moved rest,
    // which shifts every vertex. A figure new to m_owners has a null owner and so is built whole.
    if (!kept.built || !(rest == kept.rest) || overlay.isEmpty() || owner != layout) {
        overlay = DzViewOverlay();
        overlay.colour = kPathColour;
        from = 0;
    }
    cutPath(overlay, from);
    extendPath(overlay, t.points, from, rest);
    setMarks(overlay, t.marks, rest, scale);
    kept.rest = rest;
    kept.built = true;
    owner = layout;
    m_mgr->setOverlay(kKind, figure, std::move(overlay));
}

void MvTrajectoryView::redrawAll()
{
    if (!m_mgr || !m_mgr->isOverlayShown(kKind))
        return;
    // When a figure has several layouts, each takes over its overlay in turn, so the last one that
    // draws is the one left showing.
    for (int i = 1; i < m_master->figureCount(); ++i) {
        for (MvMasterLayout* l : m_master->layoutsOf(i))
            layoutPlaced(l);
    }
}

void MvTrajectoryView::shownChanged(const QString& kind, bool shown)
{
    if (kind != kKind)
        return;
    if (!shown) {
        m_mgr->removeOverlay(kKind);
        // The entries are reset, not erased: erasing them would make layoutPlaced insert them
        // again and connect a second destroyed handler for the same layout.
        for (auto& kept : m_kept)
            kept.second = Kept();
        return;
    }
    // layoutPlaced asks the manager again, so this draws only if the manager already reports the
    // kind as shown when it signals.
    for (int i = 1; i < m_master->figureCount(); ++i) {
        for (MvMasterLayout* l : m_master->layoutsOf(i))
            layoutPlaced(l);
    }
}

// Works whether or not the overlay is shown. Coordinates are the hip's translates, without the
// rest offset the overlay adds. Without a layout or record both keys are still there, with empty
// lists.
QVariantMap MvMasterScript::trajectory() const
{
    QVariantMap out;
    QVariantList points;
    QVariantList marks;
    MvMasterLayout* layout = scriptLayout();
    const MvNode* record = layout ? layout->record() : nullptr;
    if (record) {
        const MvTrajectory t = MvTrajectoryView::trajectoryOf(*record, layout->models(),
                                                                m_panel.plantFeet());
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
