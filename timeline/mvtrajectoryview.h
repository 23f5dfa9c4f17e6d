#pragma once

#include "dzviewoverlay.h"
#include "dzviewportmgr.h"
#include "mvtrajectory.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <unordered_map>

class DzNode;
class MvMaster;
class MvMasterLayout;
struct MvNode;

// Shows the trajectory of the selected figure in the host's viewports. It registers the
// overlay kind "Trajectory" (the View menu's "Trajectory" toggle; drawn for the selected figure
// only) with the host's viewport manager and, while that kind is shown, works out a figure's
// trajectory again whenever its timeline's blocks are placed (after every edit), handing it over
// as an overlay on the figure: the hip's path on the ground, a ring at every block's start and
// at the end, and an arrow of the facing there. While the kind is hidden nothing is worked out;
// showing it again works out every figure's. Without a host interface (tests, tools) it does
// nothing.
class MvTrajectoryView : public QObject
{
    Q_OBJECT
public:
    static const QString kKind;
    // Length of a facing arrow, in units of a figure of scale 1.
    static constexpr float kArrowLength = 20.0f;

    explicit MvTrajectoryView(MvMaster* master);
    ~MvTrajectoryView() override;

    // The trajectory of a record's figure for the blocks of a layout (empty without a figure),
    // as evaluation with Plant Feet on or off poses it.
    static MvTrajectory trajectoryOf(const MvNode& record,
                                     const std::vector<vivengine::MvBlock*>& blocks,
                                     bool plantFeet);
    // The overlay that draws a trajectory on a figure: its points put in the figure's frame (the
    // hip's rest origin added, on the ground of that frame), split where samples are missing.
    static DzViewOverlay overlayOf(const MvTrajectory& trajectory, const DzNode* figure,
                                   float figureScale);

    // The manager the overlays go to; null without a host interface.
    DzViewportMgr* viewportMgr() const { return m_mgr; }

public slots:
    // Works out the layout's trajectory and hands it to the viewports (when the kind is shown).
    void layoutPlaced(MvMasterLayout* layout);
    // Draws every figure's path again (Plant Feet switched changes where the hip runs).
    void redrawAll();

private:
    void shownChanged(const QString& kind, bool shown);

    MvMaster* m_master;
    QPointer<DzViewportMgr> m_mgr;
    // Each layout's trajectory as last handed over (its overlay stays with the viewports), so
    // an edit works out only what it changed.
    struct Kept
    {
        MvTrajectoryKeeper keeper;
        DzVec3 rest;
        bool built = false;
    };
    std::unordered_map<const MvMasterLayout*, Kept> m_kept;
    // The layout whose path each figure's overlay holds.
    std::unordered_map<const DzNode*, const MvMasterLayout*> m_owners;
};
