// The timeline actions: the option toggles, the rotational offset commands and tool, and the
// high-heel command with its dialog.

#include "dzclassfactory.h"
#include "dzplugin.h"
#include "dzprompts.h"
#include "dzscenefile.h"
#include "mvmasteractions.h"
#include "mvmasterboneoffset.h"
#include "mvmasterfootdialog.h"
#include "mvmasterfootoffset.h"
#include "mvrotoffsettable.h"
#include "panetestutil.h"

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// The plug-in's entry point, used by the last test to reach the class factories. It needs C
// linkage here as in its definition, or the names would not match at link time.
extern "C" DzPlugin* getPluginDefinition();

namespace {

// Fixture for the timeline actions. While a test runs, messages go to a scripted list instead of
// the screen, so a test can count and read them and no message box waits for a click.
class TimelineTools : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // From here on prompts are recorded in the member prompts; the scope ends this when it is
        // destroyed.
        scope = std::make_unique<DzPromptsScope>(&prompts);
    }
    void TearDown() override
    {
        // The scope goes first, while the list it refers to still exists and before the base class
        // takes the pane down.
        scope.reset();
        PaneTest::TearDown();
    }
    // Makes an action ready for use. init() is where it takes its state from the panel, so
    // whatever it should start from must be set before this call.
    template <class Action> std::unique_ptr<Action> action()
    {
        auto a = std::make_unique<Action>();
        a->init();
        return a;
    }
    // The texts of the information messages so far, in the order they came. Other kinds of prompt
    // are left out; tests that expect none at all look at prompts.asked.
    QStringList informations() const
    {
        QStringList out;
        for (const auto& p : prompts.ofKind(DzScriptedPrompts::Information))
            out << p.text;
        return out;
    }
    // The local rotation of a bone as its three rotate channels hold it at the scene's time.
    static DzQuat rotationOf(DzNode* figure, const char* name)
    {
        return bone(figure, name)->getLocalRot();
    }
    // Poses the timeline at ms as a seek does.
    void seekAndTick(int ms)
    {
        master->goSeek(ms);
        tick();
    }

    // Declared before scope, so that it is destroyed after it: members go in reverse order, and
    // the scope holds a pointer to this list.
    DzScriptedPrompts prompts;
    std::unique_ptr<DzPromptsScope> scope;
};

// Runs act on the modal dialog the next call opens (and closes any dialog left open after 5 s, so
// a dialog that never comes or never closes fails the test instead of hanging it).
void onModal(const std::function<void(QDialog*)>& act, bool* seen)
{
    // The function is kept in a shared pointer that it also captures, so it outlives onModal() and
    // can queue itself again from a later event.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, seen, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The timer gets a copy of the function. That is why *poll can be cleared further down
            // while the copy is still running.
            QTimer::singleShot(5, *poll);
            return;
        }
        *seen = true;
        // Runs inside the dialog's own event loop. The call that opened the dialog returns only
        // once act, or the timer below, has closed it.
        act(dialog);
        *poll = nullptr; // ends the cycle of the function holding itself
    };
    // A delay of 0 runs at the next turn of an event loop, which may come before the dialog is up;
    // the function then tries again every 5 ms.
    QTimer::singleShot(0, *poll);
    QTimer::singleShot(5000, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

} // namespace

TEST_F(TimelineTools, TogglesTakeTheirStateFromThePanelAndSetIt)
{
    // One row for each toggle: how to make it, and how to read and set the panel's option without
    // it. The last three share one set of default flags, 1, 4 and 8, which add up to 13. Each
    // write clears just its own flag: 13 - 1 = 12, 13 - 4 = 9 and 13 - 8 = 5.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<DzAction>()> make;
        std::function<bool(MvMaster*)> read;
        std::function<void(MvMaster*, bool)> write;
    } toggles[] = {
        {"MvMasterSkimming", [] { return std::make_unique<MvMasterSkimming>(); },
         [](MvMaster* m) { return m->doSkimming(); },
         [](MvMaster* m, bool on) { m->setDoSkimming(on); }},
        {"MvMasterTrimTimeline", [] { return std::make_unique<MvMasterTrimTimeline>(); },
         [](MvMaster* m) { return m->trimTimeline(); },
         [](MvMaster* m, bool on) { m->setTrimTimeline(on); }},
        {"MvMasterMaskFingers", [] { return std::make_unique<MvMasterMaskFingers>(); },
         [](MvMaster* m) { return m->maskFingers(); },
         [](MvMaster* m, bool on) { m->setMaskFingers(on); }},
        {"MvMasterPlantFeet", [] { return std::make_unique<MvMasterPlantFeet>(); },
         [](MvMaster* m) { return m->plantFeet(); },
         [](MvMaster* m, bool on) { m->setPlantFeet(on); }},
        {"MvMasterHor", [] { return std::make_unique<MvMasterHor>(); },
         [](MvMaster* m) { return (m->defaultFlags() & 1) != 0; },
         [](MvMaster* m, bool on) { m->setDefaultFlags(on ? 13 : 12); }},
        {"MvMasterFacing", [] { return std::make_unique<MvMasterFacing>(); },
         [](MvMaster* m) { return (m->defaultFlags() & 4) != 0; },
         [](MvMaster* m, bool on) { m->setDefaultFlags(on ? 13 : 9); }},
        {"MvMasterIntHor", [] { return std::make_unique<MvMasterIntHor>(); },
         [](MvMaster* m) { return (m->defaultFlags() & 8) != 0; },
         [](MvMaster* m, bool on) { m->setDefaultFlags(on ? 13 : 5); }},
    };
    for (const auto& t : toggles) {
        // Both starting states, so a toggle that always starts checked, or always unchecked, fails
        // one of them.
        for (bool start : {true, false}) {
            SCOPED_TRACE(std::string(t.name) + (start ? " on" : " off"));
            // Set before the action is made, since the action must pick the state up in init().
            t.write(master, start);
            std::unique_ptr<DzAction> a = t.make();
            EXPECT_EQ(a->objectName(), QLatin1String(t.name));
            EXPECT_TRUE(a->isCheckable());
            a->init();
            EXPECT_EQ(a->isChecked(), start);
            a->trigger(); // as choosing the menu entry does
            EXPECT_EQ(a->isChecked(), !start);
            EXPECT_EQ(t.read(master), !start);
            a->trigger();
            // Back at the start after two triggers, so the toggle sets the option both ways.
            EXPECT_EQ(t.read(master), start);
        }
    }
    // Without a main pane the toggles do nothing.
    pane.reset();
    // There is nothing to compare here: the test passes if init() and trigger() get through
    // without a pane to act on.
    MvMasterSkimming orphan;
    orphan.init();
    orphan.trigger();
}

TEST_F(TimelineTools, TheDefaultReorientationTogglesOnlyChangeBlocksDroppedLater)
{
    selectFigure();
    ASSERT_EQ(master->defaultFlags(), 13);
    auto hor = action<MvMasterHor>();
    auto facing = action<MvMasterFacing>();
    auto intHor = action<MvMasterIntHor>();
    EXPECT_TRUE(hor->isChecked() && facing->isChecked() && intHor->isChecked());
    // Dropped while the defaults are still 13. This block must keep that value when the default
    // changes.
    MvMasterBlock* before = current()->dropClip(*walkClip("a"), QPoint(0, 37));
    // Turns off flag 4: 13 - 4 = 9.
    facing->trigger();
    EXPECT_EQ(master->defaultFlags(), 9);
    MvMasterBlock* after = current()->dropClip(*walkClip("b"), QPoint(1000, 37));
    EXPECT_EQ(after->block()->mFlags, 9u);
    EXPECT_EQ(before->block()->mFlags, 13u);
}

TEST_F(TimelineTools, AutoTrimTrimsAtOnceOnlyWhenItWasOff)
{
    selectFigure();
    current()->insertAtPlayhead(*walkClip("w", 2000), true);
    auto trim = action<MvMasterTrimTimeline>();
    ASSERT_TRUE(trim->isChecked());
    // A second has 4800 ticks, so this range is 48000 ticks long, while the 2000 ms clip needs
    // 9600.
    const DzTimeRange long10s(0, 10 * 4800);
    dzScene->setAnimRange(long10s);
    // Called directly because trigger() would flip the state. It is the one way here to switch on
    // what is already on.
    trim->toggleAction(true); // on while already on: no trim
    EXPECT_EQ(dzScene->getAnimRange().getEnd(), 10 * 4800);
    trim->trigger(); // off
    EXPECT_FALSE(master->trimTimeline());
    EXPECT_EQ(dzScene->getAnimRange().getEnd(), 10 * 4800);
    // Setting the option must trim by itself, as no edit or seek follows that could do it.
    trim->trigger(); // on again: trimmed to the timeline's 2 s at once
    EXPECT_TRUE(master->trimTimeline());
    EXPECT_EQ(dzScene->getAnimRange().getEnd(), 2 * 4800);
}

TEST_F(TimelineTools, CommandsThatNeedAFigureSaySoWithoutOne)
{
    std::vector<std::unique_ptr<DzAction>> commands;
    commands.push_back(action<MvMasterFootOffset>());
    commands.push_back(action<MvMasterBoneOffsetClear>());
    commands.push_back(action<MvMasterBoneOffsetNone>());
    commands.push_back(action<MvMasterBoneOffsetV4_V3>());
    commands.push_back(action<MvMasterBoneOffsetV4_A3>());
    // The tool's action comes last because the check below finds it with commands.back().
    commands.push_back(action<MvMasterBoneOffsetTool>());
    for (auto& c : commands)
        c->trigger();
    // Exactly one message for each of the six commands, so a command that stays silent or speaks
    // twice fails.
    EXPECT_EQ(informations(), QStringList(6, QStringLiteral("No Skeleton Selected")));
    for (const auto& p : prompts.asked)
        EXPECT_EQ(p.caption, QStringLiteral("Vivanto"));
    // The tool's action is checkable, so the trigger has already checked it when the missing
    // figure is noticed. It must uncheck itself, or it would show a tool that is not running.
    EXPECT_FALSE(commands.back()->isChecked()) << "the tool's action goes off again";
    EXPECT_FALSE(master->rotateTool());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog without a figure";
}

TEST_F(TimelineTools, TheTableActionsLoadTheFixedOffsetsForTheBonesTheFigureHas)
{
    const struct
    {
        const char* what;
        bool v3;
        bool forearms;
    } cases[] = {
        {"V3", true, true},
        {"A3/S3/D3", false, true},
        {"V3, a figure without forearms", true, false},
    };
    // Both commands are held to the same table. The third case shows that a bone the figure lacks
    // is passed over and the rest still load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dzScene->clear();
        DzSkeleton* figure = selectFigure();
        if (!c.forearms) {
            // A renamed bone cannot be found by the name in the table, which makes this a figure
            // without forearms.
            bone(figure, "lForeArm")->setObjectName(QStringLiteral("lLowerArm"));
            bone(figure, "rForeArm")->setObjectName(QStringLiteral("rLowerArm"));
        }
        MvNode* record = master->currentRecord();
        // An offset on a bone outside the table. It must be gone afterwards, which shows that
        // loading replaces the old offsets and does not merge with them.
        record->rotOffsets[bone(figure, "head")] = DzQuat(DzVec3(0.0, 1.0, 0.0), 0.3);
        // The tool is switched on first, so that the action has something to end.
        master->rotateButton()->click();
        ASSERT_TRUE(master->rotateTool());
        std::unique_ptr<DzAction> a;
        if (c.v3)
            a = action<MvMasterBoneOffsetV4_V3>();
        else
            a = action<MvMasterBoneOffsetV4_A3>();
        a->trigger();
        EXPECT_FALSE(master->rotateTool());
        EXPECT_FALSE(master->rotateButton()->isChecked());
        QStringList bones;
        for (auto it = record->rotOffsets.cbegin(); it != record->rotOffsets.cend(); ++it)
            bones << it.key()->objectName();
        // The map is keyed by node pointers, so its order says nothing about names; sorting gives
        // a fixed list to compare.
        bones.sort();
        EXPECT_EQ(bones, c.forearms ? (QStringList{"lFoot", "lForeArm", "lShin", "rFoot",
                                                   "rForeArm", "rShin"})
                                    : (QStringList{"lFoot", "lShin", "rFoot", "rShin"}));
        for (const MvOffsetRow& row : kV4OffsetTable) {
            DzNode* b = figure->findNodeChild(QLatin1String(row.bone), true);
            // Skips the forearms in the third case. The list of names above has already shown that
            // no other bone is missing.
            if (!b)
                continue;
            // The single-precision constants, through the host's constructor that normalizes.
            const DzQuat q = record->rotOffsets.value(b);
            const DzQuat want(row.x, row.y, row.z, row.w, true);
            // Compared exactly, without a tolerance, because both sides come from the same
            // constants by the same constructor.
            EXPECT_EQ(q.x(), want.x()) << row.bone;
            EXPECT_EQ(q.y(), want.y()) << row.bone;
            EXPECT_EQ(q.z(), want.z()) << row.bone;
            EXPECT_EQ(q.w(), want.w()) << row.bone;
        }
    }
    // The left forearm turns about 10 degrees, each foot about 23.5 about -x.
    const DzVec3 foot = DzQuat(kV4OffsetTable[5].x, 0, 0, kV4OffsetTable[5].w, true)
                            .getValue(DzRotationOrder(DzRotationOrder::XYZ));
    // getValue() gives radians, hence the conversion. The foot is picked by its place in the
    // table, so a change in the order of the rows changes which bone is checked.
    EXPECT_NEAR(foot.x() * 180 / M_PI, -23.5, 0.05);
}

TEST_F(TimelineTools, BothClearCommandsEndTheToolAndDropTheOffsets)
{
    DzSkeleton* figure = selectFigure();
    MvNode* record = master->currentRecord();
    for (bool none : {false, true}) {
        SCOPED_TRACE(none);
        // Set again in each round, because the command of the round before has dropped it.
        record->rotOffsets[bone(figure, "lShin")] = DzQuat(DzVec3(1.0, 0.0, 0.0), 0.2);
        master->rotateButton()->click();
        ASSERT_TRUE(master->rotateTool());
        std::unique_ptr<DzAction> a;
        if (none)
            a = action<MvMasterBoneOffsetNone>();
        else
            a = action<MvMasterBoneOffsetClear>();
        a->trigger();
        EXPECT_FALSE(master->rotateTool());
        EXPECT_TRUE(record->rotOffsets.isEmpty());
    }
    // With a figure selected, neither command asks or reports anything.
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(TimelineTools, TheOffsetToolFromItsActionCapturesAHandPosedBone)
{
    DzSkeleton* figure = selectFigure();
    // A clip that holds the left forearm bent by 30 degrees about the host's +z.
    current()->insertAtPlayhead(*buildClip("bend", {{0, 0, 99.24f, 0}, {2000, 0, 99.24f, 0}},
                                           {{"lForeArm", 0, 30, 0, 0, -1},
                                            {"lForeArm", 2000, 30, 0, 0, -1},
                                            {"rForeArm", 0, 20, 0, 0, -1},
                                            {"rForeArm", 2000, 20, 0, 0, -1}}),
                                true);
    MvNode* record = master->currentRecord();
    DzNode* left = bone(figure, "lForeArm");
    DzNode* right = bone(figure, "rForeArm");
    // A known offset on the other arm, so that a tool that captures every bone, touched or not, is
    // caught.
    const DzQuat old(DzVec3(1.0, 0.0, 0.0), 0.1);
    record->rotOffsets[right] = old;
    // The pose must stand before the tool starts, since the offset is measured against it.
    seekAndTick(500);
    // Kept from before the tool starts; the left forearm is then at the clip's 30 degrees.
    const DzQuat leftAtStart = left->getLocalRot();

    auto tool = action<MvMasterBoneOffsetTool>();
    EXPECT_FALSE(tool->isChecked());
    tool->trigger();
    EXPECT_TRUE(tool->isChecked());
    EXPECT_TRUE(master->rotateTool());
    // The tool remembers the position it was started at, in milliseconds.
    EXPECT_EQ(master->toolTime(), 500);
    EXPECT_FALSE(master->rotateButton()->isChecked()) << "the button is left as it is";

    // The user bends the left forearm further by hand; at the next idle tick the difference is
    // its offset. The right one, untouched, keeps its old offset.
    left->getZRotControl()->setValue(dzScene->getTime(), 45.0f);
    const DzQuat posed = left->getLocalRot();
    tick();
    ASSERT_TRUE(record->rotOffsets.contains(left));
    // The offset is the turn that leads from the old pose to the new one: posed = offset * start.
    // Here 45 - 30 leaves 15 degrees about z.
    EXPECT_TRUE(record->rotOffsets[left].sameRotation(posed * leftAtStart.conjugate(), 1e-9));
    EXPECT_TRUE(record->rotOffsets[right].sameRotation(old, 1e-9));

    // Seeking ends the tool, the action goes off with it, and the timeline plays the clip with
    // the new offset: the hand-made 45 degrees at every frame.
    seekAndTick(1500);
    tick();
    EXPECT_FALSE(master->rotateTool());
    EXPECT_FALSE(tool->isChecked());
    // The clip's 30 degrees plus the offset of 15, now at another position than the one it was
    // captured at.
    EXPECT_NEAR(left->getZRotControl()->getValue(dzScene->getTime()), 45.0f, 1e-3);

    // Switched off by its action, the tool ends at once.
    tool->trigger();
    EXPECT_TRUE(master->rotateTool());
    // No seek and no tick in between: the trigger alone must end the tool.
    tool->trigger();
    EXPECT_FALSE(master->rotateTool());
    // Started by the panel's button, the action shows it.
    master->rotateButton()->click();
    EXPECT_TRUE(tool->isChecked());
    // The button ends the tool as well, and the action must follow although it was not the one
    // used.
    master->rotateButton()->click();
    EXPECT_FALSE(tool->isChecked());
}

TEST_F(TimelineTools, TheHeelDialogShowsTheAngleAndStoresEveryValueAtOnce)
{
    DzSkeleton* figure = selectFigure();
    // Feet bent by 10 and toes by 5 degrees about the host's +x.
    current()->insertAtPlayhead(*buildClip("stand", {{0, 0, 99.24f, 0}, {1000, 0, 99.24f, 0}},
                                           {{"lFoot", 0, 10, -1, 0, 0},
                                            {"rFoot", 0, 10, -1, 0, 0},
                                            {"lToe", 0, 5, -1, 0, 0},
                                            {"rToe", 0, 5, -1, 0, 0}}),
                                true);
    MvNode* record = master->currentRecord();
    // A fraction the spin box cannot show. It shows 12, so a stored 12 would give away a write on
    // opening.
    record->heelAngle = 12.7f;
    seekAndTick(500);

    auto heel = action<MvMasterFootOffset>();
    bool seen = false;
    // Set up before the trigger, which blocks until the dialog is closed.
    onModal(
        [&](QDialog* dialog) {
            auto* foot = qobject_cast<MvMasterFootDialog*>(dialog);
            // A failed ASSERT leaves only this lambda, not the test. The dialog then stays open
            // until the timer in onModal() closes it.
            ASSERT_NE(foot, nullptr);
            EXPECT_EQ(foot->windowTitle(), QStringLiteral("High Heel Rotational Offset"));
            QSpinBox* spin = foot->spinBox();
            EXPECT_EQ(spin->value(), 12);
            EXPECT_EQ(spin->minimum(), -60);
            EXPECT_EQ(spin->maximum(), 60);
            EXPECT_EQ(spin->suffix(), QStringLiteral("deg"));
            EXPECT_EQ(record->heelAngle, 12.7f) << "showing stores nothing";
            spin->setValue(30);
            // Stored as soon as the box changes, while the dialog is still open.
            EXPECT_EQ(record->heelAngle, 30.0f);
            dialog->close(); // no cancel: the value stays
        },
        &seen);
    heel->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(record->heelAngle, 30.0f);

    // The figure, posed again at the next tick: feet by -30, toes by +30 on top of the clip.
    tick();
    const auto xOf = [&](const char* name) {
        return bone(figure, name)->getXRotControl()->getValue(dzScene->getTime());
    };
    // The heel angle is taken off the foot's own rotation: 10 - 30 = -20 degrees.
    EXPECT_NEAR(xOf("lFoot"), 10 - 30, 1e-3);
    // The toes turn the other way by the same angle, 5 + 30 = 35, which makes up for the foot's
    // turn.
    EXPECT_NEAR(xOf("rToe"), 5 + 30, 1e-3);
    // -10: the feet the other way, the toes as the clip has them.
    MvMasterFootDialog dialog;
    // This dialog is never shown. It works on the current figure from the moment it is made, so
    // setting the box is enough.
    dialog.spinBox()->setValue(-10);
    tick();
    EXPECT_NEAR(xOf("rFoot"), 10 + 10, 1e-3);
    // Only a positive angle bends the toes; at -10 they keep the clip's 5 degrees.
    EXPECT_NEAR(xOf("lToe"), 5, 1e-3);
}

TEST_F(TimelineTools, AHeelAngleOutsideTheDialogsRangeFromAStoredSceneBendsTheBareToes)
{
    // Loading creates the stored objects through these factories, so they must be registered
    // before the scene is read back. The end of the test takes them out again for the tests that
    // follow.
    for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
        DzClassFactory::registerFactory(f);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DzSkeleton* figure = selectFigure();
    MvBlock* clip = buildClip("stand", {{0, 0, 99.24f, 0}, {1000, 0, 99.24f, 0}},
                              {{"lFoot", 0, 10, -1, 0, 0}, {"lToe", 0, 5, -1, 0, 0}});
    const QString clipFile = dir.filePath("stand.mva");
    // The clip exists only in memory so far. It is written out and given its path before it is
    // inserted, so that the loaded scene can find it again.
    ASSERT_TRUE(writeClipFile(clip->mHandle, QFile::encodeName(clipFile).toStdString()));
    clip->mPath = QFile::encodeName(clipFile).toStdString();
    current()->insertAtPlayhead(*clip, true);
    // Set on the record directly, because the dialog stops at 60.
    master->currentRecord()->heelAngle = 70;
    QString error;
    ASSERT_TRUE(dzSaveScene(dir.filePath("heels.dzs"), &error)) << qPrintable(error);
    dzScene->clear();
    ASSERT_TRUE(dzLoadScene(dir.filePath("heels.dzs"), &error)) << qPrintable(error);

    // clear() removed the old figure, so the pointer from before the save must not be used; the
    // loaded one is looked up by name.
    figure = qobject_cast<DzSkeleton*>(dzScene->findNode(QStringLiteral("Figure")));
    ASSERT_NE(figure, nullptr);
    // currentRecord() goes by the selected figure, and this makes sure it is the loaded one.
    dzScene->setPrimarySelection(figure);
    MvNode* record = master->currentRecord();
    ASSERT_EQ(record->figure, figure);
    EXPECT_EQ(record->heelAngle, 70.0f);
    // Two different positions, so that the second seek is a real move wherever the loaded timeline
    // stood.
    seekAndTick(0);
    seekAndTick(500);
    const auto xOf = [&](const char* name) {
        return bone(figure, name)->getXRotControl()->getValue(dzScene->getTime());
    };
    EXPECT_NEAR(xOf("lFoot"), 10 - 70, 1e-3);
    // At 30 the angle was added to the clip's toe rotation; here the result is 70 and not 5 + 70 =
    // 75.
    EXPECT_NEAR(xOf("lToe"), 70, 1e-3) << "the clip's toe rotation is dropped";

    // The dialog shows 60 and changes nothing until the user does.
    MvMasterFootDialog dialog;
    // The box clamps 70 to its maximum, and the next check shows that this does not reach the
    // record.
    EXPECT_EQ(dialog.spinBox()->value(), 60);
    EXPECT_EQ(record->heelAngle, 70.0f);
    dialog.spinBox()->stepDown();
    // The step starts from the 60 on show, not from the stored 70: 60 - 1 = 59.
    EXPECT_EQ(record->heelAngle, 59.0f);
    for (DzClassFactory* f : getPluginDefinition()->getClassFactories())
        DzClassFactory::unregisterFactory(f);
}
