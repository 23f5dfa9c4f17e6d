// The pad's layers in the scene file: the sections each class writes, a whole scene saved and
// read back, files of an older writer, and damaged data.

#include "clipload.h"
#include "dzbone.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzoutfile.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvpadelementdata.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadnodedata.h"
#include "mvpadnodes.h"
#include "mvpadpose.h"
#include "padtestutil.h"

#include <QFile>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The section ids an object writes, in order.
QList<int> sectionIds(DzBase* object)
{
    DzOutFile out;
    object->save(&out);
    // Counted while the writer still holds its targets, before takeBlock() hands the bytes over;
    // setBlock() needs the number along with the block.
    const quint32 objects = quint32(out.getPointerTargets().size());
    const QByteArray block = out.takeBlock();
    DzInFile in;
    QList<int> ids;
    // No section has the id -1, so a block that cannot be read never looks like an object that
    // wrote nothing, which gives an empty list. The isEmpty() checks depend on that difference.
    if (!in.setBlock(block, 0, -1, objects))
        return {-1};
    for (int i = 0; i < in.getNumSections(); ++i)
        ids.append(in.getSectionId(i));
    return ids;
}

// Reads what out holds into object as the scene reader does: sections (pointers resolved to the
// objects out was given), then the completion hooks.
void readInto(DzBase* object, DzOutFile& out)
{
    // Fetched before takeBlock(), in the same order as in sectionIds. These are the live objects
    // themselves, so a test can compare what was read by address.
    const QList<DzBase*> targets = out.getPointerTargets();
    const QByteArray block = out.takeBlock();
    DzInFile in;
    in.setPointerTargets(targets);
    // A failure here leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(in.setBlock(block, 0, -1, quint32(targets.size())));
    in.loadObject(object);
    // Both hooks must run after the sections are in: what a pose does with its figure depends on
    // which sections were found, and the tests look at the result only after both calls.
    object->finishLoad();
    object->loadComplete(&in);
}

// The value channel of a named morph, or null when the figure has no modifier of that name or it
// is no morph. The figure must have an object, and the callers use the result unchecked, so they
// name only morphs the standard figure has.
DzFloatProperty* morph(DzNode* figure, const char* name)
{
    auto* m = qobject_cast<DzMorph*>(figure->getObject()->findModifier(QLatin1String(name)));
    return m ? m->getValueChannel() : nullptr;
}

// The scene is one global object shared by the tests, so it is emptied on both sides of each:
// before, for a known start, and after, so that a test cut short by an ASSERT leaves no figure to
// the next.
class PadPersistence : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }

    // Saves `scene` with one dot at (1, 2) for the clip `gone`, then takes the clip away from
    // the engine's cache and the disk, so only the scene file is left to go by.
    void saveADotThenLoseItsClip(const QString& gone, const QString& scene)
    {
        {
            // The inner scope ends the host before the engine is reset, and the scene is cleared
            // while the pane still exists to hear of it.
            PadHost host;
            DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
            dzScene->addNode(figure);
            host.pane()->getActiveLayer()->addPose(findOrLoadClip(gone.toStdString()), 1, 2);
            QString error;
            ASSERT_TRUE(dzSaveScene(scene, &error)) << qPrintable(error);
            dzScene->clear();
        }
        // Comes before the file is removed and after the scene and host are gone. Without the
        // reset a later findOrLoadClip() could answer from the cache and the missing file would go
        // unnoticed.
        resetEngineForTests();
        ASSERT_TRUE(QFile::remove(gone));
    }

    // Lives as long as the test, so clips and scenes outlast the inner PadHost scopes; each host
    // has a temporary folder of its own that goes away with it.
    QTemporaryDir m_dir;
};

} // namespace

// Section ids and their order are the file format, so a change in these lists means that scenes
// are written differently from before.
TEST_F(PadPersistence, EachClassWritesItsSectionsInOrder)
{
    PadHost host;
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    MvPadLayer* layer = host.pane()->getLayerGroupByNode(figure)->getLayer(0);
    ASSERT_NE(layer, nullptr);
    MvBlock* clip =
        findOrLoadClip(writeTestClip(m_dir.path(), QStringLiteral("Wave")).toStdString());
    ASSERT_NE(clip, nullptr);
    MvPadPose* withClip = layer->addPose(clip, 0, 0);
    MvPadPose* without = layer->addPose(nullptr, 5, 5);

    // The two poses differ only in 536, which is written for a dot with a clip and left out for
    // one without. 529 comes twice in both, at the start and again just before the records in 530.
    EXPECT_EQ(sectionIds(withClip), (QList<int>{529, 521, 528, 536, 529, 530}));
    EXPECT_EQ(sectionIds(without), (QList<int>{529, 521, 528, 529, 530}));
    EXPECT_EQ(sectionIds(layer), (QList<int>{514, 517, 515, 516}));
    EXPECT_EQ(sectionIds(withClip->getNodeData(0)), (QList<int>{531, 532, 534, 535}));
    auto* data =
        qobject_cast<MvPadElementData*>(figure->findDataItem(QStringLiteral("vivPadData")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sectionIds(data), (QList<int>{512, 513}));

    // Without a group for its figure the element data writes nothing at all.
    MvPadElementData loose(figure);
    // Takes the pane's group away while the figure stays in the scene, so `data` still has a
    // figure but no layers to write. `loose` is in the same position without ever having been
    // attached to the figure.
    host.pane()->nodeRemoved(figure);
    EXPECT_TRUE(sectionIds(data).isEmpty());
    EXPECT_TRUE(sectionIds(&loose).isEmpty());
    MvPadElementData noFigure;
    EXPECT_TRUE(sectionIds(&noFigure).isEmpty());
}

// Makes a full round trip with one pane that stays alive throughout: the scene is saved, cleared
// and loaded again, so the pane has to drop the old figure's group and build one for the figure
// that was read.
TEST_F(PadPersistence, ASceneSavedAndOpenedBringsLayersDotsAndPosesBack)
{
    const QString walk = writeTestClip(m_dir.path(), QStringLiteral("s_Walk_Slow"), 20.0f);
    const QString wave = writeTestClip(m_dir.path(), QStringLiteral("Wave"), 60.0f);
    const QString scene = m_dir.filePath(QStringLiteral("pad.dzs"));
    PadHost host;
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    MvPadPane* pane = host.pane();
    MvPadLayerGroup* group = pane->getLayerGroupByNode(figure);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(), 1);
    MvPadLayer* first = group->getLayer(0);
    MvPadLayer* second = pane->addLayer(figure, QStringLiteral("Arms"));
    ASSERT_NE(second, nullptr);

    // addPose() records the figure as it stands at that moment, so the pose must be set before
    // each call. The first dot gets a forearm of 33 and the second -12.5, while Smile at 0.4 is in
    // force for both.
    figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->setValue(33.0f);
    morph(figure, "Smile")->setValue(0.4f);
    first->addPose(findOrLoadClip(walk.toStdString()), -20, 40);
    figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->setValue(-12.5f);
    first->addPose(findOrLoadClip(wave.toStdString()), 60, 40);
    second->addPose(nullptr, 7, 8);
    MvPadViewState view{2.5f, -30.0f, 12.0f};
    first->getView()->setViewState(view);

    // The figure's pose when saved, which loading must leave alone.
    figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->setValue(5.0f);
    QString error;
    ASSERT_TRUE(dzSaveScene(scene, &error)) << qPrintable(error);
    dzScene->clear();
    // After clear() the old pointer serves only as a key for the lookup; everything below works on
    // `read`, the figure found by name.
    EXPECT_EQ(pane->getLayerGroupByNode(figure), nullptr);

    ASSERT_TRUE(dzLoadScene(scene, &error)) << qPrintable(error);
    auto* read = qobject_cast<DzSkeleton*>(dzScene->findNode(QStringLiteral("Figure")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->findBone(QStringLiteral("lForeArm"))->getYRotControl()->getValue(), 5.0f)
        << "dots written by this system are not applied on loading";
    // Counted by class over all the figure's items, because a lookup by name returns a single item
    // and would not reveal a second one.
    int padItems = 0;
    for (int i = 0; i < read->getNumDataItems(); ++i)
        padItems += qobject_cast<MvPadElementData*>(read->getDataItem(i)) ? 1 : 0;
    EXPECT_EQ(padItems, 1) << "the stored item replaces the one the pane made";

    MvPadLayerGroup* readGroup = pane->getLayerGroupByNode(read);
    ASSERT_NE(readGroup, nullptr);
    ASSERT_EQ(readGroup->count(), 2);
    EXPECT_EQ(readGroup->tabText(0), QStringLiteral("Layer 1"));
    EXPECT_EQ(readGroup->tabText(1), QStringLiteral("Arms"));
    MvPadLayer* a = readGroup->getLayer(0);
    MvPadLayer* b = readGroup->getLayer(1);
    EXPECT_EQ(a->getFigure(), read);
    EXPECT_EQ(a->getLayerName(), QStringLiteral("Layer 1"));
    EXPECT_EQ(a->getView()->getZoom(), 2.5f);
    EXPECT_EQ(a->getView()->getOriginX(), -30.0f);
    EXPECT_EQ(a->getView()->getOriginY(), 12.0f);
    // The view has to sit inside the group's stack; a widget left without a parent would not show
    // up in the pane.
    EXPECT_EQ(a->getView()->parentWidget(),
              static_cast<QWidget*>(readGroup->findChild<QStackedWidget*>()));
    ASSERT_EQ(a->getPoses().size(), 2);
    ASSERT_EQ(b->getPoses().size(), 1);
    EXPECT_EQ(b->getPoses()[0]->getBlock(), nullptr);
    EXPECT_EQ(b->getPoses()[0]->getPadX(), 7.0f);

    const MvPadPose* p0 = a->getPoses()[0];
    const MvPadPose* p1 = a->getPoses()[1];
    EXPECT_EQ(p0->getPadX(), -20.0f);
    EXPECT_EQ(p0->getPadY(), 40.0f);
    EXPECT_EQ(p0->getFigure(), read);
    EXPECT_FALSE(p0->isBackwardCompatible());
    ASSERT_NE(p0->getBlock(), nullptr);
    EXPECT_EQ(QString::fromStdString(p0->getBlock()->mPath), walk);
    EXPECT_EQ(QString::fromStdString(p1->getBlock()->mPath), wave);
    // A dot holds one record for each node of its figure, in the order of figureNodeList(), and
    // none may be null after reading.
    ASSERT_EQ(p0->getNumNodeData(), int(figureNodeList(read).size()));
    for (int i = 0; i < p0->getNumNodeData(); ++i)
        ASSERT_NE(p0->getNodeData(i), nullptr) << i;

    const MvPadNodeData* fore =
        const_cast<MvPadPose*>(p1)->findNodeData(QStringLiteral("lForeArm"));
    const MvPadNodeData* top = const_cast<MvPadPose*>(p0)->findNodeData(QStringLiteral("Figure"));
    ASSERT_NE(fore, nullptr);
    ASSERT_NE(top, nullptr);
    // The stored rotation is in radians and the factor is 180/pi, so -12.5 degrees is held as
    // about -0.218. The tolerance allows for the trip through a quaternion.
    EXPECT_NEAR(fore->getRot().getValue(DzRotationOrder()).y() * 57.29577951308232, -12.5, 1e-3);
    // The channel holds a float, and 0.4f widened to double is about 0.400000006. Comparing with a
    // plain 0.4 would fail.
    EXPECT_DOUBLE_EQ(top->propVal(morph(read, "Smile")), double(0.4f));
    EXPECT_EQ(top->getNumPropVals(), 3);

    // Applying the read dot poses the read figure.
    const_cast<MvPadPose*>(p1)->applyToFigure();
    // The forearm stood at 5 after loading, so -12.5 can only come from applying the dot.
    EXPECT_NEAR(read->findBone(QStringLiteral("lForeArm"))->getYRotControl()->getValue(), -12.5f,
                1e-3);
}

TEST_F(PadPersistence, ADotWhoseClipVanishedComesBackWithoutIt)
{
    const QString gone = writeTestClip(m_dir.path(), QStringLiteral("Gone"));
    const QString scene = m_dir.filePath(QStringLiteral("gone.dzs"));
    // The cache would still hold the clip; a fresh engine only has the file to go by.
    saveADotThenLoseItsClip(gone, scene);
    // An ASSERT inside the helper returns from the helper alone, so the test has to stop itself
    // here instead of loading a scene that was never written.
    if (HasFatalFailure())
        return;
    PadHost host;
    QString error;
    ASSERT_TRUE(dzLoadScene(scene, &error)) << qPrintable(error);
    MvPadLayer* layer = host.pane()->getActiveLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getPoses().size(), 1);
    // Only the clip is lost: the dot itself stays, with a null block and its place on the pad.
    EXPECT_EQ(layer->getPoses()[0]->getBlock(), nullptr);
    EXPECT_EQ(layer->getPoses()[0]->getPadY(), 2.0f);
}

TEST_F(PadPersistence, ADotWhoseClipVanishedKeepsItsPathAndTakesTheClipBackLater)
{
    // Saving such a dot once wrote it without its clip, and the clip was lost for good.
    const QString gone = writeTestClip(m_dir.path(), QStringLiteral("Gone"));
    const QString scene = m_dir.filePath(QStringLiteral("gone.dzs"));
    const QString again = m_dir.filePath(QStringLiteral("again.dzs"));
    QFile file(gone);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content is kept in memory because the helper deletes the file, and the clip must later
    // reappear at the very same path.
    const QByteArray bytes = file.readAll();
    file.close();
    saveADotThenLoseItsClip(gone, scene);
    if (HasFatalFailure())
        return;
    {
        PadHost host;
        QString error;
        ASSERT_TRUE(dzLoadScene(scene, &error)) << qPrintable(error);
        ASSERT_EQ(host.pane()->getActiveLayer()->getPoses().size(), 1);
        EXPECT_EQ(host.pane()->getActiveLayer()->getPoses()[0]->getBlock(), nullptr);
        // This save is the point of the test: the dot has no block now, so the path can reach
        // again.dzs only if the dot kept it from the first file.
        ASSERT_TRUE(dzSaveScene(again, &error)) << qPrintable(error);
        dzScene->clear();
    }
    // The engine has already looked for the clip in vain, so the last round starts with a fresh
    // one.
    resetEngineForTests();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    PadHost host;
    QString error;
    // Loads the second file, not the first. The first was saved while the clip still existed and
    // would prove nothing about the path being kept.
    ASSERT_TRUE(dzLoadScene(again, &error)) << qPrintable(error);
    MvPadLayer* layer = host.pane()->getActiveLayer();
    ASSERT_EQ(layer->getPoses().size(), 1);
    const MvBlock* block = layer->getPoses()[0]->getBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mPath, gone.toStdString());
    EXPECT_EQ(layer->getPoses()[0]->getPadX(), 1.0f);
}

TEST_F(PadPersistence, LayersReadWithoutAPaneWaitForIt)
{
    const QString scene = m_dir.filePath(QStringLiteral("later.dzs"));
    {
        PadHost host;
        DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
        dzScene->addNode(figure);
        host.pane()->getActiveLayer()->addPose(nullptr, 3, 4);
        host.pane()->addLayer(figure, QStringLiteral("Second"));
        QString error;
        ASSERT_TRUE(dzSaveScene(scene, &error)) << qPrintable(error);
        dzScene->clear();
    }
    QString error;
    // No PadHost is alive here, so there is no pane to take the layers. The figure's data item has
    // to hold them itself.
    ASSERT_TRUE(dzLoadScene(scene, &error)) << qPrintable(error);
    DzNode* figure = dzScene->findNode(QStringLiteral("Figure"));
    auto* data =
        qobject_cast<MvPadElementData*>(figure->findDataItem(QStringLiteral("vivPadData")));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasLoadedLayers());
    // Earlier, element data without a group wrote nothing; here there is no group either, but the
    // layers still held are written. Otherwise opening and saving a scene with no pane would drop
    // them.
    EXPECT_EQ(sectionIds(data), (QList<int>{512, 513})) << "saving again keeps the layers";

    // The figure is already in the scene when this pane is made, so the pane has to pick it up by
    // itself and take over the waiting layers. Afterwards the data item holds none, as the last
    // check shows.
    PadHost host;
    MvPadLayerGroup* group = host.pane()->getLayerGroupByNode(figure);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->tabText(1), QStringLiteral("Second"));
    EXPECT_EQ(group->getLayer(0)->getPoses().size(), 1);
    EXPECT_FALSE(data->hasLoadedLayers());
}

TEST_F(PadPersistence, APoseFromAnOlderWriterIsAppliedAndNormalised)
{
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    const QList<DzNode*> nodes = figureNodeList(figure);
    const int fore = int(nodes.indexOf(figure->findBone(QStringLiteral("lForeArm"))));

    for (bool withCompatSection : {false, true}) {
        // The first pass applies its pose and leaves the forearm at about 28.65 degrees, so it is
        // put back to 0 before the second pass checks that nothing moved.
        figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->setValue(0.0f);
        // Records as an older writer stored them: the forearm turned 0.5 rad about y.
        QList<MvPadNodeData*> records;
        for (int i = 0; i < nodes.size(); ++i) {
            auto* rec = new MvPadNodeData;
            if (i == fore)
                rec->setRot(DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 0.5));
            records.append(rec);
        }
        DzOutFile out;
        out.writePointerSection(529, figure);
        // This section is the only difference between the passes. Without it the pose counts as an
        // older one and is applied on reading; with false stored in it the pose is left alone.
        if (withCompatSection)
            out.writeBoolSection(521, false);
        out.startSection(528);
        out.writeFloat(1.0f);
        out.writeFloat(2.0f);
        out.endSection();
        out.startSection(530);
        out.writeInt(int(records.size()));
        // The second argument is the record's slot, which must follow the node order, as the
        // forearm's turn sits in slot `fore`.
        for (int i = 0; i < records.size(); ++i)
            out.writePointer(records[i], i);
        out.endSection();

        // Takes over the records it reads, so they go with it at the end of each pass and the next
        // pass makes new ones.
        MvPadPose pose;
        readInto(&pose, out);
        EXPECT_EQ(pose.getFigure(), figure);
        EXPECT_EQ(pose.getNumNodeData(), int(nodes.size()));
        EXPECT_EQ(pose.getNodeData(fore), records[fore]) << "the pose owns the records it read";
        // Read from the figure, not the pose, to see whether reading moved anything: 0.5 rad is
        // about 28.65 degrees.
        const float y = figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->getValue();
        if (withCompatSection)
            EXPECT_EQ(y, 0.0f) << "a pose of this writer is not applied";
        else
            EXPECT_NEAR(y, 0.5 * 57.29577951308232, 1e-3) << "an older pose is applied";
    }
}

// Each block breaks one class's data in several ways at once and expects the sound parts to be
// kept, the bad parts skipped or replaced by defaults, and no object leaked.
TEST_F(PadPersistence, DamagedDataIsReadAsFarAsItGoes)
{
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    DzFloatProperty* smile = morph(figure, "Smile");
    DzFloatProperty* blink = morph(figure, "Blink");

    // Node data: a count of 1000 values with two there; a pointer index past the values.
    {
        DzOutFile out;
        out.startSection(535);
        // Announces 1000 values, but only 0.25 and 0.5 follow. Smile points at index 0 and gets
        // 0.25; Blink points at 7, past both, and falls back to index 0, so it gets 0.25 and not
        // 0.5.
        out.writeInt(1000);
        out.writeDouble(0.25);
        out.writePointer(smile, 0);
        out.writeDouble(0.5);
        out.writePointer(blink, 7);
        out.endSection();
        MvPadNodeData rec;
        readInto(&rec, out);
        EXPECT_EQ(rec.propVal(smile), 0.25);
        EXPECT_EQ(rec.propVal(blink), 0.25) << "an index past the values gives the first";
    }
    // Pose: a huge record count, a record pointer out of range, the same record twice, a layer
    // where a record belongs.
    {
        auto* good = new MvPadNodeData;
        auto* outOfRange = new MvPadNodeData;
        auto* wrongClass = new MvPadLayer;
        // A QPointer turns null when its object is destroyed, so the checks below can tell that an
        // object is gone without touching freed memory.
        QPointer<MvPadNodeData> outGuard(outOfRange);
        QPointer<MvPadLayer> wrongGuard(wrongClass);
        DzOutFile out;
        out.writePointerSection(529, figure);
        out.writeBoolSection(521, false);
        out.startSection(530);
        out.writeInt(2000000000);
        out.writePointer(good, 0);
        out.writePointer(good, 1);
        out.writePointer(outOfRange, 70000);
        out.writePointer(wrongClass, 2);
        out.endSection();
        MvPadPose pose;
        readInto(&pose, out);
        EXPECT_EQ(pose.getNodeData(0), good);
        EXPECT_EQ(pose.getNodeData(1), nullptr) << "one record is kept once";
        EXPECT_EQ(pose.getNodeData(2), nullptr);
        EXPECT_TRUE(outGuard.isNull()) << "what no one kept is destroyed";
        EXPECT_TRUE(wrongGuard.isNull());
        pose.applyToFigure(); // missing records are skipped
        pose.captureFigure();
        // Capturing fills the pose up again to one record per node, whatever the damaged section
        // left in it.
        EXPECT_EQ(pose.getNumNodeData(), int(figureNodeList(figure).size()));
    }
    // Layer: a damaged view, a dot pointer that is a node, a section cut short.
    {
        auto* dot = new MvPadPose;
        DzOutFile out;
        out.writeStringSection(514, QStringLiteral("Broken"));
        out.startSection(517);
        out.writeFloat(0.0f);
        // The view section stops after two of its numbers: a zoom of 0, an infinite origin and
        // nothing more. The zoom becomes 1 and the origin 0.
        out.writeFloat(std::numeric_limits<float>::infinity());
        out.endSection();
        out.writePointerSection(515, figure);
        out.startSection(516);
        out.writePointer(figure, 0);
        out.writePointer(dot, 1);
        // A wrong object and a wrong kind of value are treated differently: the node in slot 0 is
        // skipped and the dot after it is still read, while this plain integer ends the list.
        out.writeInt(3); // not a pointer: the list ends here
        out.endSection();
        MvPadLayer layer;
        readInto(&layer, out);
        EXPECT_EQ(layer.getLayerName(), QStringLiteral("Broken"));
        EXPECT_EQ(layer.viewState().zoom, 1.0f) << "a zoom of 0 is mended";
        EXPECT_EQ(layer.viewState().originX, 0.0f);
        EXPECT_EQ(layer.getView(), nullptr) << "a layer no group shows has no widget";
        EXPECT_EQ(layer.getFigure(), figure);
        EXPECT_EQ(layer.getPoses(), QList<MvPadPose*>{dot});
        // Unlike the records nobody kept, a rejected object that belongs to the scene must not be
        // destroyed.
        EXPECT_EQ(dzScene->findNode(QStringLiteral("Figure")), figure) << "the figure is untouched";
    }
    // Element data: the figure pointer is no node; layers include nulls.
    {
        auto* kept = new MvPadLayer;
        DzOutFile out;
        // A layer stands where the figure belongs, so the figure stays null, yet the same object
        // is accepted as a layer in 513.
        out.writePointerSection(512, kept);
        out.startSection(513);
        out.writePointer(nullptr, 0);
        out.writePointer(kept, 1);
        out.endSection();
        MvPadElementData data;
        readInto(&data, out);
        EXPECT_EQ(data.getFigure(), nullptr);
        EXPECT_TRUE(data.hasLoadedLayers());
        // The data item owns the layers it holds for a pane, so `kept` is destroyed together with
        // it.
        EXPECT_EQ(kept->parent(), &data);
    }
}

TEST_F(PadPersistence, APoseSizesItsRecordsByThePointersItsSectionHolds)
{
    // A count says how many records to make room for; the room is made before any pointer is
    // read, so a count far past the section's pointers (each 9 bytes) took 512 KiB of a 30-byte
    // section, and a scene of a few thousand such dots took gigabytes to open.
    struct Case
    {
        int count;
        int pointers;
        int expected;
    };
    // The result is the smaller of count and pointers, and never below zero: 65536 with 2 pointers
    // gives 2, 1 with 3 pointers gives 1, and -5 gives 0.
    const Case cases[] = {
        {65536, 0, 0}, {65536, 2, 2}, {2000000000, 3, 3}, {2, 2, 2}, {1, 3, 1}, {-5, 2, 0},
    };
    for (const Case& c : cases) {
        QList<MvPadNodeData*> records;
        DzOutFile out;
        out.startSection(530);
        out.writeInt(c.count);
        for (int i = 0; i < c.pointers; ++i) {
            records.append(new MvPadNodeData);
            out.writePointer(records.back(), i);
        }
        out.endSection();
        // No figure section is written, so the number of records comes from section 530 alone and
        // not from a node list.
        MvPadPose pose;
        readInto(&pose, out);
        EXPECT_EQ(pose.getNumNodeData(), c.expected) << c.count << " records, " << c.pointers;
        // Stops at `expected` because records beyond it were not kept by the pose and may no
        // longer exist.
        for (int i = 0; i < c.expected; ++i)
            EXPECT_EQ(pose.getNodeData(i), records[i]);
    }
}
