#pragma once
// A main pane with one selected figure, for the tests that drive the timeline the way the host
// does: through the scene's signals and the pane's tick.

#include "dzfloatproperty.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvmixerpane.h"
#include "mvtimescale.h"
#include "timelinetestutil.h"

#include <memory>

class PaneTest : public TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        openWindow();
        pane = std::make_unique<MvMixerPane>();
        master = pane->master();
    }
    void TearDown() override
    {
        pane.reset();
        closeWindow();
        TimelineTest::TearDown();
    }
    // What the pane finds of the host before it is made, and what goes after it (nothing here;
    // InHostWindow, hostwindowtestutil.h, makes a main window).
    virtual void openWindow() {}
    virtual void closeWindow() {}

    // Adds a figure and makes it the primary selection, so its timeline is the current one.
    DzSkeleton* selectFigure(const QString& name = QStringLiteral("Figure"))
    {
        DzSkeleton* figure = addFigure(name);
        dzScene->setPrimarySelection(figure);
        return figure;
    }
    MvMasterLayout* current() const { return master->currentLayout(); }

    // Runs the pane's tick with no time passing on the clock.
    void tick() { pane->animUpdate(); }

    static DzNode* bone(DzNode* figure, const char* name)
    {
        return figure->findNodeChild(QLatin1String(name), true);
    }

    std::unique_ptr<MvMixerPane> pane;
    MvMaster* master = nullptr;
};
