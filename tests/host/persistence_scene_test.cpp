// Saving and loading whole scenes: nodes, channels and keys, data items through their factories,
// pointers between them, and refusal of files that are not sound.

#include "dzbone.h"
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzoutfile.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzsceneformat.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

// ---- test data classes ----------------------------------------------------------------------

// Plain objects reached only through pointers (like the layers of an element data item).
class PersistenceTestItem : public DzBase
{
    Q_OBJECT
public:
    // The count is static and shared by all instances, so a test can compare it with zero after a
    // load or a clear and see whether items were deleted, without holding a pointer to any of
    // them.
    PersistenceTestItem() { ++alive; }
    ~PersistenceTestItem() override { --alive; }
    static inline int alive = 0;
    int value = 0;
    DzNode* figure = nullptr;

    // Section 1 holds the int and section 2 the pointer; loadSection must read the same types
    // under the same ids.
    void save(DzOutFile* out) override
    {
        out->startSection(1);
        out->writeInt(value);
        out->endSection();
        out->writePointerSection(2, figure);
    }
    void loadSection(DzInFile* in, int id) override
    {
        // Section 2 needs no assignment here: readPointer does not return the object but hands it
        // to setPointer, which stores it.
        if (id == 1)
            value = in->readInt();
        else if (id == 2)
            in->readPointer();
    }
    void setPointer(DzInFile*, int section, int, DzBase* object) override
    {
        // The cast gives null both for a null object and for one of another class, so figure never
        // holds a pointer of the wrong type.
        if (section == 2)
            figure = qobject_cast<DzNode*>(object);
    }
};

// Element data on a figure: points at a bone, at a channel and at plain items it owns.
class PersistenceTestData : public DzElementData
{
    Q_OBJECT
public:
    PersistenceTestData() : DzElementData(QStringLiteral("persistence test data")) {}
    // The data owns its items. Null entries, which stay in the list when an item could not be
    // created, are harmless because deleting null does nothing.
    ~PersistenceTestData() override { qDeleteAll(items); }

    DzBone* bone = nullptr;
    DzFloatProperty* channel = nullptr;
    QList<PersistenceTestItem*> items;
    QString text;
    // Static because loading creates the instance itself, so a test has no object to set this on
    // beforehand. A test that sets it must put it back, or later loads skip their items too.
    static inline bool skipItemsOnLoad = false;

    // What loading did, in order.
    QStringList log;
    // True just while loadSection runs. setPointer uses it to count a pointer as delivered at once
    // or late.
    bool inSection = false;
    int pointersAtOnce = 0;
    int pointersLate = 0;

    void save(DzOutFile* out) override
    {
        // The order of the sections in this method is the order the load log is compared with, so
        // moving one means changing the expected list as well.
        out->writeStringSection(10, text);
        out->startSection(99); // a section this reader does not know
        // loadSection reads neither this string nor the vector, so getting from section 99 to
        // section 11 depends on the reader skipping what a section's handler left unread.
        out->writeString(QStringLiteral("ignored"));
        out->writeVec(DzVec3(1.0f, 2.0f, 3.0f));
        out->endSection();
        out->startSection(11);
        // The indexes 7 and 8 come back in setPointer and are what tells the bone from the
        // channel, since both arrive under section 11.
        out->writePointer(bone, 7);
        out->writePointer(channel, 8);
        out->endSection();
        out->startSection(12);
        // No item count is written. The index is the list position, but setPointer only appends,
        // so the loaded order follows the order of writing.
        for (int i = 0; i < items.size(); ++i)
            out->writePointer(items[i], i);
        out->endSection();
        out->startSection(0x7A7A); // a marker the damage tests look for
        // This value and the id above are searched for as raw bytes by the damage test, which also
        // expects them exactly once in the file. Changing either means changing that byte pattern.
        out->writeInt(0x5EC7);
        out->endSection();
    }
    void loadSection(DzInFile* in, int id) override
    {
        // Logged before anything is read, so that "section 11" stands ahead of the "pointer 11/7"
        // its reading causes.
        log << QStringLiteral("section %1").arg(id);
        inSection = true;
        // Ids 99 and 0x7A7A match no branch and are left unread. For 11 and 12 the loop goes on
        // while readPointer returns 0, which is why the number of pointers need not be stored.
        if (id == 10)
            text = in->readString();
        else if (id == 11 || (id == 12 && !skipItemsOnLoad))
            while (in->readPointer() == 0) {
            }
        inSection = false;
    }
    // Section 12 appends whatever arrives, null included, so a missing item still takes its place
    // in the list and the list length equals the number of pointers delivered.
    void setPointer(DzInFile*, int section, int index, DzBase* object) override
    {
        (inSection ? pointersAtOnce : pointersLate)++;
        log << QStringLiteral("pointer %1/%2").arg(section).arg(index);
        if (section == 11 && index == 7)
            bone = qobject_cast<DzBone*>(object);
        else if (section == 11 && index == 8)
            channel = qobject_cast<DzFloatProperty*>(object);
        else if (section == 12)
            items.append(qobject_cast<PersistenceTestItem*>(object));
    }
    // These two hooks only log, which lets the round trip test check that they run after the last
    // section and in this order.
    void finishLoad() override { log << "finishLoad"; }
    void loadComplete(DzInFile*) override { log << "loadComplete"; }
};

// Scene data holding a figure pointer and a null pointer.
class PersistenceTestSceneData : public DzSceneData
{
    Q_OBJECT
public:
    PersistenceTestSceneData() : DzSceneData(QStringLiteral("persistence test scene data")) {}
    DzNode* figure = nullptr;
    int version = 0;
    // Counts deliveries of index 1001 with a null object, which tells a null pointer that was
    // delivered from one that was silently dropped; the field it would fill looks the same either
    // way.
    int nullPointerCalls = 0;

    // What save writes as the version; checkSection refuses any other than 3.
    static inline int writeVersion = 3;
    // Static because a refused load leaves the test no instance to ask. It adds up over loads and
    // tests, so set it to zero before counting.
    static inline int checks = 0;
    // Kept per instance: loadSection accounts for two calls, so a higher number would mean that
    // the reads in checkSection had been delivered too.
    int setPointerCalls = 0;

    void save(DzOutFile* out) override
    {
        // One int, then two pointers. checkSection and loadSection both read in this order, so a
        // new value has to be added in all three methods.
        out->startSection(1);
        out->writeInt(writeVersion);
        out->writePointer(figure, 1000);
        out->writePointer(nullptr, 1001);
        out->endSection();
    }
    // Returning false refuses the whole file, and the text put in why appears in the error after
    // the class name, as in "PersistenceTestSceneData: version 4".
    bool checkSection(DzInFile* in, int id, QString* why) override
    {
        ++checks;
        // Sections with other ids are accepted, matching loadSection, which ignores them.
        if (id != 1)
            return true;
        const int v = in->readInt();
        // The pointers are read just to move past them. Without both reads atSectionEnd could not
        // be true for a good section; with them it confirms that the section holds an int and two
        // pointers and nothing more.
        in->readPointer();
        in->readPointer();
        if (v == 3 && in->atSectionEnd())
            return true;
        *why = QStringLiteral("version %1").arg(v);
        return false;
    }
    void loadSection(DzInFile* in, int id) override
    {
        if (id != 1)
            return;
        version = in->readInt();
        in->readPointer();
        in->readPointer();
    }
    void setPointer(DzInFile*, int, int index, DzBase* object) override
    {
        ++setPointerCalls;
        // The index separates the two pointers of section 1. For 1001 only a null object counts,
        // so a wrongly resolved pointer shows up as a count of 0.
        if (index == 1000)
            figure = qobject_cast<DzNode*>(object);
        else if (index == 1001 && !object)
            ++nullPointerCalls;
    }
};

namespace {

// Ties a test class to a fixed GUID through its static meta object. T needs a default constructor,
// because the loader gets its instances from createInstance and fills them afterwards.
template <class T> class TestFactory : public DzClassFactory
{
public:
    explicit TestFactory(const char* guid)
        : DzClassFactory(&T::staticMetaObject, DzGUID::fromString(QString::fromLatin1(guid)))
    {
    }
    QObject* createInstance() override { return new T; }
};

// A readable picture of everything the scene file keeps, for before/after comparisons.
QString channelDump(DzFloatProperty* p)
{
    // The unkeyed value and the limits are printed apart from the keys, so losing one of them
    // shows even when the keys survive. Flags appear as words or not at all: the "Custom" channel
    // of buildScene reads v=1.5, [-2,2], then clamped and hidden.
    QString s = QStringLiteral("  %1 '%2' v=%3 d=%4 [%5,%6]%7%8%9 i=%10 keys:")
                    .arg(p->getName(), p->getLabel())
                    .arg(double(p->getUnkeyedValue()))
                    .arg(double(p->getDefaultValue()))
                    .arg(p->getMinValue())
                    .arg(p->getMaxValue())
                    .arg(p->isClamped() ? " clamped" : "")
                    .arg(p->isHidden() ? " hidden" : "")
                    .arg(p->canAnimate() ? "" : " fixed")
                    .arg(p->getXYZInterest());
    // Nine significant digits are enough to tell any two different floats apart, so equal dumps
    // mean equal key values and not merely close ones.
    for (const DzFloatKey& k : p->getKeys())
        s += QStringLiteral(" %1=%2").arg(k.time).arg(double(k.value), 0, 'g', 9);
    return s + '\n';
}

QString elementDump(DzElement* e)
{
    QString s;
    for (int i = 0; i < e->getNumProperties(); ++i) {
        // Properties of other types are passed over, so a change in one of them would not show in
        // a dump.
        if (auto* p = qobject_cast<DzFloatProperty*>(e->getProperty(i)))
            s += channelDump(p);
    }
    return s;
}

QString sceneDump()
{
    // Scene settings come first, so a load that brings back the nodes but not the time, ranges,
    // looping or primary selection still gives a different text. Without a primary selection a
    // dash is printed.
    QString s = QStringLiteral("time %1 step %2 play %3-%4 anim %5-%6 loop %7 primary %8\n")
                    .arg(dzScene->getTime())
                    .arg(dzScene->getTimeStep())
                    .arg(dzScene->getPlayRange().getStart())
                    .arg(dzScene->getPlayRange().getEnd())
                    .arg(dzScene->getAnimRange().getStart())
                    .arg(dzScene->getAnimRange().getEnd())
                    .arg(dzScene->isLoopingPlayback())
                    .arg(dzScene->getPrimarySelection() ? dzScene->getPrimarySelection()->getName()
                                                        : QString("-"));
    for (DzNode* n : dzScene->getNodeList()) {
        const DzVec3 o = n->getOrigin();
        // The child index reveals a changed order among siblings, which the parent's name alone
        // would hide. A top-level node prints a dash as parent and -1 as index.
        s += QStringLiteral("%1 %2 '%3' parent=%4 child#%5 origin=%6,%7,%8 %9%10%11")
                 .arg(n->metaObject()->className(), n->getName(), n->getLabel())
                 .arg(n->getNodeParent() ? n->getNodeParent()->getName() : QString("-"))
                 .arg(n->getNodeParent() ? n->getNodeParent()->indexOfNodeChild(n) : -1)
                 .arg(double(o.x()))
                 .arg(double(o.y()))
                 .arg(double(o.z()))
                 .arg(n->getRotationOrder().toString())
                 .arg(n->isHidden() ? " hidden" : "")
                 .arg(n->isSelected() ? " selected" : "");
        // Only the name of the followed bone is printed. Both figures have a bone "lHand", so this
        // line cannot tell which figure is meant; the round trip test compares the pointers for
        // that.
        if (auto* b = qobject_cast<DzBone*>(n); b && b->getFollowBone())
            s += " follows " + b->getFollowBone()->getName();
        s += '\n' + elementDump(n);
        if (DzObject* obj = n->getObject()) {
            s += QStringLiteral(" object %1\n").arg(obj->getName()) + elementDump(obj);
            // Modifiers are listed in stack order with their own channels, so a swapped pair or a
            // lost morph value changes the text.
            for (int i = 0; i < obj->getNumModifiers(); ++i) {
                s += QStringLiteral(" modifier %1 %2\n")
                         .arg(obj->getModifier(i)->metaObject()->className(),
                              obj->getModifier(i)->getName()) +
                     elementDump(obj->getModifier(i));
            }
        }
    }
    return s;
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened comes back as an empty array, the same as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros need a void function and return from this one alone: the calling test goes on,
// with the failure already recorded.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Plain bitwise CRC-32 (the zlib one), to re-seal a file after damaging its inside, so that the
// structural checks behind the checksum are the ones that must catch the damage.
quint32 referenceCrc32(const char* p, qsizetype n)
{
    // Starting from all ones and inverting at the end belong to this CRC variant; the damage test
    // checks the result against the well-known value for "123456789".
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i) {
        // The cast keeps bytes of 0x80 and above from being sign-extended, which would flip the
        // upper 24 bits of the running value as well.
        c ^= quint8(p[i]);
        // The bracket subtracted from zero is all ones when the lowest bit is set and 0 otherwise,
        // so the polynomial is mixed in exactly when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The checksum sits at bytes 20 to 23 and covers everything from byte 24 on, so the header itself
// is outside it. The array must hold at least the 24 header bytes.
void reseal(QByteArray& file)
{
    qToLittleEndian<quint32>(referenceCrc32(file.constData() + 24, file.size() - 24),
                             file.data() + 20);
}

// Records the scene's load and clear signals.
struct SignalLog
{
    QStringList events;
    // Kept so that the destructor can end them: the lambdas capture this and have no context
    // object, so Qt would go on calling them after the log is gone.
    QList<QMetaObject::Connection> connections;
    SignalLog()
    {
        DzScene* s = dzScene;
        // The four signals share one signature, so a single member pointer type holds them and one
        // loop connects them all.
        const std::pair<void (DzScene::*)(), const char*> signals_[] = {
            {&DzScene::sceneClearStarting, "clearStarting"},
            {&DzScene::sceneCleared, "cleared"},
            {&DzScene::sceneLoadStarting, "loadStarting"},
            {&DzScene::sceneLoaded, "loaded"},
        };
        for (auto [signal, name] : signals_) {
            const QString text = QString::fromLatin1(name);
            // The text is captured by value because the loop's own variable is gone by the time a
            // signal arrives.
            connections << QObject::connect(s, signal, [this, text] { events << text; });
        }
    }
    ~SignalLog()
    {
        for (const auto& c : connections)
            QObject::disconnect(c);
    }
};

class ScenePersistence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scene is global and outlives a test, so each test starts by emptying it.
        dzScene->clear();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("scene.dzs");
        for (DzClassFactory* f : factories())
            DzClassFactory::registerFactory(f);
    }
    void TearDown() override
    {
        dzScene->clear();
        // The factories are members of the fixture and must leave the registry before they are
        // destroyed. The item factory may already be out, because one test unregisters it itself.
        for (DzClassFactory* f : factories())
            DzClassFactory::unregisterFactory(f);
    }
    QList<DzClassFactory*> factories() { return {&itemFactory, &dataFactory, &sceneDataFactory}; }

    // Two figures, posed and keyed, with the test data on the first pointing into it.
    void buildScene()
    {
        // Both figures have the same bone names, so pointers that cross from one to the other show
        // whether loading resolves objects and not just names.
        figure = dzCreateStandardFigure(1.0, "Figure");
        DzSkeleton* tall = dzCreateStandardFigure(1.15, "Tall");
        dzScene->addNode(figure);
        dzScene->addNode(tall);
        auto* extra = new DzNode("Prop");
        extra->setLabel("A prop");
        extra->setOrigin(DzVec3(1.0f, 2.0f, 3.0f));
        extra->setRotationOrder(DzRotationOrder::ZXY);
        extra->setHidden(true);
        dzScene->addNode(extra);

        forearm = figure->findBone("lForeArm");
        DzBone* hip = figure->findBone("hip");
        // A failed ASSERT leaves only buildScene, so the calling test carries on with a half-built
        // scene and more failures may follow the first.
        ASSERT_TRUE(forearm && hip);
        const DzTime times[] = {0, 160, 480, 4800};
        // Four keys each: the forearm turns by 0.3, 0.6, 0.9 and 1.2, and the hip moves from (0,
        // 99.24, 0) to (1.5, 99.24, -3.75). The damage test searches for a section of exactly four
        // keys starting at time 0, so keep the count and the first time.
        for (int i = 0; i < 4; ++i) {
            forearm->setLocalRot(times[i], DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 0.3 * (i + 1)));
            hip->setLocalPos(times[i], DzVec3(0.5f * i, 99.24f, -1.25f * i));
        }
        figure->findBone("rShin")->getXRotControl()->setValue(17.5f); // unkeyed
        // A channel that is added to this one node, so the file has to describe it in full, name,
        // limits and flags included.
        DzFloatProperty* custom = new DzFloatProperty("Custom", false, 0.25f);
        custom->setLabel("Custom dial");
        custom->setMinMax(-2.0, 2.0);
        custom->setIsClamped(true);
        custom->setHidden(true);
        // Set after the limits and inside them, since 1.5 lies within -2 to 2, so clamping has
        // nothing to change.
        custom->setUnkeyedValue(1.5f);
        extra->addProperty(custom);
        DzObject* shape = figure->getObject();
        ASSERT_TRUE(shape && shape->getNumModifiers() > 0);
        morph = qobject_cast<DzMorph*>(shape->getModifier(0));
        ASSERT_TRUE(morph);
        morph->getValueChannel()->setValue(320, 0.75f);
        // A link between two figures: resolving it needs objects from both hierarchies.
        tall->findBone("lHand")->setFollowBone(figure->findBone("lHand"));

        auto* data = new PersistenceTestData;
        // The two escaped bytes are one non-ASCII letter in UTF-8, so the text also tests string
        // encoding. The escape ends before the s because s is not a hex digit.
        data->text = QString::fromUtf8("Ma\xC3\xAFs");
        data->bone = forearm;
        data->channel = forearm->getYRotControl();
        for (int v : {5, -6, 7}) {
            auto* item = new PersistenceTestItem;
            item->value = v;
            // The sign picks the target: 5 and 7 point at the first figure, -6 at the tall one.
            // The round trip test applies the same rule to the loaded items.
            item->figure = v > 0 ? static_cast<DzNode*>(figure) : tall;
            data->items << item;
        }
        figure->addDataItem(data);
        auto* sceneData = new PersistenceTestSceneData;
        // It points at the tall figure; the test with two scene data items relies on this to tell
        // the older item from the newer.
        sceneData->figure = tall;
        dzScene->addDataItem(sceneData);

        dzScene->setTimeStep(200);
        dzScene->setPlayRange(DzTimeRange(200, 4000));
        dzScene->setAnimRange(DzTimeRange(0, 4800));
        dzScene->loopPlayback(true);
        // 400 lies inside the play range of 200 to 4000 and is a whole number of steps of 200.
        // Other tests change the time to make a second save differ from the first.
        dzScene->setTime(400);
        dzScene->setPrimarySelection(tall);
    }

    QTemporaryDir dir;
    QString path;
    // These three point into the scene buildScene made and dangle after a clear or a successful
    // load, so a test has to look its objects up again.
    DzSkeleton* figure = nullptr;
    DzBone* forearm = nullptr;
    DzMorph* morph = nullptr;
    // Saved files identify classes by GUID, and the stored version 1 file contains the element
    // data, so these strings have to stay as they are for that file to load.
    TestFactory<PersistenceTestItem> itemFactory{"{6B1E0F00-1111-4A2B-8C3D-000000000001}"};
    TestFactory<PersistenceTestData> dataFactory{"{6B1E0F00-1111-4A2B-8C3D-000000000002}"};
    TestFactory<PersistenceTestSceneData> sceneDataFactory{
        "{6B1E0F00-1111-4A2B-8C3D-000000000003}"};
};

} // namespace

TEST_F(ScenePersistence, PosedKeyedFigureLoadsBackEqualWithPointersResolved)
{
    buildScene();
    const QString before = sceneDump();
    // Time 320 lies between the keys at 160 and 480, so this compares an interpolated rotation,
    // where the dump compares just the keys.
    const DzQuat rotBefore = forearm->getLocalRot(320);
    QString error;
    ASSERT_TRUE(dzSaveScene(path, &error)) << qPrintable(error);

    SignalLog signalLog;
    // QPointer turns null when its object is destroyed, which makes the deletion visible; the
    // plain pointer would merely dangle.
    QPointer<DzSkeleton> oldFigure = figure;
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    EXPECT_TRUE(oldFigure.isNull()); // the old scene was cleared
    EXPECT_EQ(signalLog.events,
              (QStringList{"clearStarting", "cleared", "loadStarting", "loaded"}));

    EXPECT_EQ(sceneDump().toStdString(), before.toStdString());

    auto* newFigure = qobject_cast<DzSkeleton*>(dzScene->findNode("Figure"));
    auto* newTall = qobject_cast<DzSkeleton*>(dzScene->findNode("Tall"));
    ASSERT_TRUE(newFigure && newTall);
    DzBone* newForearm = newFigure->findBone("lForeArm");
    const DzQuat rotAfter = newForearm->getLocalRot(320);
    EXPECT_NEAR(rotAfter.x(), rotBefore.x(), 1e-6);
    EXPECT_NEAR(rotAfter.w(), rotBefore.w(), 1e-6);
    EXPECT_EQ(newFigure->getNumBones(), dzStandardBoneNames().size());
    // Compared as pointers, because the dump gives just the bone's name and that is the same in
    // both figures.
    EXPECT_EQ(newTall->findBone("lHand")->getFollowBone(), newFigure->findBone("lHand"));

    // The element data came back on its figure, through its factory, pointing at the new bone,
    // channel and re-created items.
    auto* data =
        qobject_cast<PersistenceTestData*>(newFigure->findDataItem("persistence test data"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getElement(), newFigure);
    EXPECT_EQ(data->text, QString::fromUtf8("Ma\xC3\xAFs"));
    EXPECT_EQ(data->bone, newForearm);
    EXPECT_EQ(data->channel, newForearm->getYRotControl());
    ASSERT_EQ(data->items.size(), 3);
    const int values[] = {5, -6, 7};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(data->items[i]) << i;
        EXPECT_EQ(data->items[i]->value, values[i]);
        EXPECT_EQ(data->items[i]->figure,
                  values[i] > 0 ? static_cast<DzNode*>(newFigure) : newTall);
    }
    // Every pointer reached setPointer while its section was being read; unknown section 99
    // was offered and skipped; the hooks ran last, finishLoad first.
    EXPECT_EQ(data->pointersAtOnce, 5);
    EXPECT_EQ(data->pointersLate, 0);
    // 31354 is 0x7A7A in decimal. It is logged because loadSection is called for unknown ids too,
    // even though it reads nothing from them.
    EXPECT_EQ(data->log,
              (QStringList{"section 10", "section 99", "section 11", "pointer 11/7", "pointer 11/8",
                           "section 12", "pointer 12/0", "pointer 12/1", "pointer 12/2",
                           "section 31354", "finishLoad", "loadComplete"}));

    auto* sceneData = qobject_cast<PersistenceTestSceneData*>(
        dzScene->findDataItem("persistence test scene data"));
    ASSERT_TRUE(sceneData);
    EXPECT_EQ(sceneData->version, 3);
    EXPECT_EQ(sceneData->figure, newTall);
    EXPECT_EQ(sceneData->nullPointerCalls, 1);

    // A second round trip writes the same bytes: nothing drifts.
    const QString again = dir.filePath("again.dzs");
    ASSERT_TRUE(dzSaveScene(again, &error)) << qPrintable(error);
    // For the bytes to match, a save may write nothing that differs between two runs over equal
    // scenes, such as an address or the time of saving.
    EXPECT_EQ(readAll(again), readAll(path));
}

TEST_F(ScenePersistence, DataWhoseCheckFailsRefusesTheFileBeforeTheSceneIsTouched)
{
    buildScene();
    PersistenceTestSceneData::writeVersion = 4;
    QString error;
    const bool saved = dzSaveScene(path, &error);
    // Put back before the assertion, since a failing ASSERT returns at once and would leave
    // version 4 set for the tests that follow.
    PersistenceTestSceneData::writeVersion = 3;
    ASSERT_TRUE(saved) << qPrintable(error);

    dzScene->clear();
    dzScene->addNode(new DzNode("Kept"));
    const QString before = sceneDump();
    // Zeroed right before the load, so the 1 expected below is the single section of the single
    // scene data item in the file.
    PersistenceTestSceneData::checks = 0;
    SignalLog log;
    EXPECT_FALSE(dzLoadScene(path, &error));
    EXPECT_EQ(error, QStringLiteral("Could not open the scene \"%1\": it is damaged "
                                    "(PersistenceTestSceneData: version 4).")
                         .arg(path));
    EXPECT_EQ(PersistenceTestSceneData::checks, 1);
    // Not even the signal that announces clearing was sent, so the refusal came before the load
    // began to replace the scene.
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(sceneDump(), before);

    // A sound one is checked, then read; the check's pointers reach no setPointer.
    buildScene();
    ASSERT_TRUE(dzSaveScene(path, &error));
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    auto* read = qobject_cast<PersistenceTestSceneData*>(
        dzScene->findDataItem(QStringLiteral("persistence test scene data")));
    ASSERT_NE(read, nullptr);
    // Two calls come from loadSection, for the figure and the null pointer. Had the reads in
    // checkSection been delivered as well, there would be four.
    EXPECT_EQ(read->setPointerCalls, 2);
    EXPECT_EQ(read->version, 3);
}

TEST_F(ScenePersistence, OnlyTheNewestSceneDataOfOneClassAndNameIsSaved)
{
    buildScene();
    auto* newer = new PersistenceTestSceneData;
    // The item from buildScene points at "Tall" and this one at "Figure", so the figure's name
    // after loading tells which of the two was saved.
    newer->figure = figure;
    dzScene->addDataItem(newer);
    // Another class under the same name and an item without a name are not the same item.
    auto* otherClass = new DzSceneData(QStringLiteral("persistence test scene data"));
    // Added last on purpose: if items were matched by name alone, this one would push out the
    // newer test item and the count below would be 0.
    dzScene->addDataItem(otherClass);
    QString error;
    ASSERT_TRUE(dzSaveScene(path, &error)) << qPrintable(error);
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    int count = 0;
    PersistenceTestSceneData* read = nullptr;
    for (int i = 0; i < dzScene->getNumDataItems(); ++i) {
        // The cast fails for the plain DzSceneData of the same name, so that one is not counted.
        if (auto* d = qobject_cast<PersistenceTestSceneData*>(dzScene->getDataItem(i))) {
            ++count;
            read = d;
        }
    }
    EXPECT_EQ(count, 1);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->figure, nullptr);
    EXPECT_EQ(read->figure->getName(), QStringLiteral("Figure"));
}

TEST_F(ScenePersistence, DataWithoutFactoryIsLeftOutAndItsPointersReadNull)
{
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    // Without the item factory (its plug-in gone) the items are left out; the rest loads.
    DzClassFactory::unregisterFactory(&itemFactory);
    QString error;
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    auto* data = qobject_cast<PersistenceTestData*>(
        dzScene->findNode("Figure")->findDataItem("persistence test data"));
    ASSERT_TRUE(data);
    // Three nulls and not an empty list: each pointer is still delivered, so the positions and the
    // count survive without the objects.
    EXPECT_EQ(data->items, (QList<PersistenceTestItem*>{nullptr, nullptr, nullptr}));
    EXPECT_TRUE(data->bone);
}

TEST_F(ScenePersistence, ObjectsNoOneReceivesAreDeleted)
{
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    dzScene->clear();
    // Clearing deletes the figure's data and with it the three items, so the counts below start
    // from zero.
    ASSERT_EQ(PersistenceTestItem::alive, 0);

    ASSERT_TRUE(dzLoadScene(path));
    EXPECT_EQ(PersistenceTestItem::alive, 3); // received, so the data item owns them
    dzScene->clear();
    EXPECT_EQ(PersistenceTestItem::alive, 0);

    // A reader that skips the item pointers leaves the items without an owner.
    PersistenceTestData::skipItemsOnLoad = true;
    const bool loaded = dzLoadScene(path);
    // Put back before the assertion, so that a failed load does not leave the flag set for other
    // tests.
    PersistenceTestData::skipItemsOnLoad = false;
    ASSERT_TRUE(loaded);
    // The items were created from the file, but no setPointer received them, so the data item
    // cannot delete them; the load has to.
    EXPECT_EQ(PersistenceTestItem::alive, 0);
}

TEST_F(ScenePersistence, PointersOutsideTheSavedSceneReadNull)
{
    buildScene();
    auto* stray = dzCreateStandardFigure(1.0, "Stray"); // never added to the scene
    auto* data = qobject_cast<PersistenceTestData*>(figure->findDataItem("persistence test data"));
    // The data now points at objects that get no entry in the file, so the save has to write these
    // pointers as null.
    data->bone = stray->findBone("lForeArm");
    data->channel = stray->getXRotControl();
    ASSERT_TRUE(dzSaveScene(path));
    // From here until the load clears the old scene the two pointers dangle. Nothing follows them,
    // as the data's destructor deletes just its items.
    delete stray;
    ASSERT_TRUE(dzLoadScene(path));
    data = qobject_cast<PersistenceTestData*>(
        dzScene->findNode("Figure")->findDataItem("persistence test data"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bone, nullptr);
    EXPECT_EQ(data->channel, nullptr);
    EXPECT_TRUE(data->log.contains("pointer 11/7")); // still called, with null
}

TEST_F(ScenePersistence, DamagedOrForeignFilesAreRefusedAndTheSceneIsKept)
{
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    const QByteArray good = readAll(path);
    ASSERT_GT(good.size(), 1000);
    // The published check value of this CRC. If the reference function were wrong, resealed files
    // would fail at the checksum and never reach the structural checks.
    ASSERT_EQ(referenceCrc32("123456789", 9), 0xCBF43926u);

    // The marker section of the element data: id 0x7A7A, 5 bytes (int tag + value).
    const QByteArray marker = QByteArray::fromHex("7a7a05000000"
                                                  "01c75e0000");
    const qsizetype at = good.indexOf(marker);
    // Past byte 24 means the marker lies in the part that reseal covers; the next check makes sure
    // the pattern occurs just once, so the edits hit the section they mean to.
    ASSERT_GT(at, 24);
    ASSERT_EQ(good.indexOf(marker, at + 1), -1);

    // Node parent sections: id 0xFF11, 9 bytes: pointer tag, object id, index. The first is the
    // top-level "Figure" (null parent), the third is "abdomen", whose parent is "hip".
    const QByteArray parentSection = QByteArray::fromHex("11ff0900000007");
    // Adding 7 steps over the 2-byte id, the 4-byte length and the pointer tag to the object id. A
    // failed search gives -1 + 7 = 6, which the check for more than 7 catches.
    const qsizetype figureParent = good.indexOf(parentSection) + 7;
    const qsizetype hipParent = good.indexOf(parentSection, figureParent) + 7;
    const qsizetype abdomenParent = good.indexOf(parentSection, hipParent) + 7;
    ASSERT_GT(figureParent, 7);
    // An object id of all ones is the null pointer, so this confirms that the first match belongs
    // to a node without a parent.
    ASSERT_EQ(qFromLittleEndian<quint32>(good.constData() + figureParent), 0xFFFFFFFFu);
    // Ids are read from the children: the parent stored for "hip" is the figure, and the parent
    // stored for "abdomen" is "hip".
    const quint32 figureId = qFromLittleEndian<quint32>(good.constData() + hipParent);
    const quint32 hipId = qFromLittleEndian<quint32>(good.constData() + abdomenParent);
    ASSERT_LT(figureId, hipId);
    // A key section holding four keys, the first at time 0: id 0xFF24, 45 bytes: int 4, then
    // (int time, float value) pairs.
    const qsizetype fourKeys = good.indexOf(QByteArray::fromHex("24ff"
                                                                "2d000000"
                                                                "0104000000"
                                                                "0100000000"));
    ASSERT_GT(fourKeys, 0);
    // For edits behind the header: it overwrites one little-endian word and reseals, so the
    // checksum agrees and the structural checks have to find the damage.
    auto setU32 = [](QByteArray& b, qsizetype at, quint32 v) {
        qToLittleEndian<quint32>(v, b.data() + at);
        reseal(b);
    };

    struct Case
    {
        const char* what;
        // Changes a copy of the good file in place. Cases that reseal aim at the structure; the
        // flipped byte leaves the old checksum standing, which then no longer fits.
        std::function<void(QByteArray&)> damage;
    };
    // Offsets used here: bytes 8 to 11 are the version, 12 to 15 the object count and 24 the start
    // of the table. In the key section 6 bytes of id and length, 5 of count and 1 tag precede the
    // first time, hence + 12; 4801 there puts the first key after the other three. The loop case
    // makes "hip" the parent of its own parent.
    const Case cases[] = {
        {"parent is a channel", [&](QByteArray& b) { setU32(b, figureParent, figureId + 1); }},
        {"hierarchy loop", [&](QByteArray& b) { setU32(b, figureParent, hipId); }},
        {"node its own parent", [&](QByteArray& b) { setU32(b, hipParent, hipId); }},
        {"pointer past the table", [&](QByteArray& b) { setU32(b, hipParent, 0x7FFFFFFF); }},
        {"keys out of time order", [&](QByteArray& b) { setU32(b, fourKeys + 12, 4801); }},
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"cut inside the header", [](QByteArray& b) { b.truncate(10); }},
        {"header only", [](QByteArray& b) { b.truncate(24); }},
        {"cut in the middle", [](QByteArray& b) { b.truncate(b.size() / 2); }},
        {"last byte missing", [](QByteArray& b) { b.chop(1); }},
        {"wrong magic", [](QByteArray& b) { b[0] = 'X'; }},
        {"text file", [](QByteArray& b) { b = "hip 0 0 0\nlForeArm 1 2 3\n"; }},
        {"later version", [](QByteArray& b) { b[8] = char(DZ_SCENE_FILE_VERSION + 1); }},
        {"version zero", [](QByteArray& b) { b[8] = 0; }},
        {"trailing bytes", [](QByteArray& b) { b.append("xx"); }},
        {"flipped byte", [](QByteArray& b) { b[b.size() / 3] = char(b[b.size() / 3] ^ 0x10); }},
        {"object count too large", [](QByteArray& b) { b[15] = char(0x40); }},
        {"object count too small",
         [](QByteArray& b) { qToLittleEndian<quint32>(3, b.data() + 12); }},
        {"section length one too long",
         [at](QByteArray& b) {
             // Byte at + 2 is the lowest of the length. With 6 instead of 5 the section claims one
             // byte that belongs to what follows.
             b[at + 2] = 6;
             reseal(b);
         }},
        {"section length one too short",
         [at](QByteArray& b) {
             // With 4 the tagged int, which takes 5 bytes, no longer fits in its section.
             b[at + 2] = 4;
             reseal(b);
         }},
        {"section length huge",
         [at](QByteArray& b) {
             // The highest byte of the length: 0x7F000005 is over two billion, far beyond the end
             // of the file, yet still positive as a signed 32-bit number.
             b[at + 5] = char(0x7F);
             reseal(b);
         }},
        {"value of unknown type",
         [at](QByteArray& b) {
             // Byte at + 6 is the tag in front of the value, 1 for an int.
             b[at + 6] = char(0x33);
             reseal(b);
         }},
        {"first table entry not the scene",
         [](QByteArray& b) {
             // Byte 24 is the kind of the first table entry; bareNodes writes 1 for the scene and
             // 2 for a node.
             b[24] = 2;
             reseal(b);
         }},
    };

    // The open scene has its own state, which no refused file may touch.
    dzScene->clear();
    auto* keep = dzCreateStandardFigure(1.0, "Kept");
    dzScene->addNode(keep);
    keep->findBone("hip")->getXRotControl()->setValue(160, 12.0f);
    dzScene->setTime(960);
    const QString openScene = sceneDump();

    for (const Case& c : cases) {
        QByteArray bad = good;
        c.damage(bad);
        // Guards against a case that changes nothing, which would hand the good file to the
        // loader.
        ASSERT_NE(bad, good) << c.what;
        writeAll(path, bad);
        SignalLog signalLog;
        QString error;
        EXPECT_FALSE(dzLoadScene(path, &error)) << c.what;
        EXPECT_TRUE(error.contains("scene.dzs")) << c.what << ": " << qPrintable(error);
        EXPECT_TRUE(signalLog.events.isEmpty()) << c.what;
        // The same pointer, not just the same name: a scene cleared and rebuilt with equal content
        // would fail here.
        EXPECT_EQ(dzScene->findNode("Kept"), keep) << c.what;
        EXPECT_EQ(sceneDump(), openScene) << c.what;
    }

    // The messages say what is wrong.
    QString error;
    writeAll(path, "not a scene");
    EXPECT_FALSE(dzLoadScene(path, &error));
    EXPECT_TRUE(error.contains("not a scene file")) << qPrintable(error);
    QByteArray later = good;
    later[8] = char(DZ_SCENE_FILE_VERSION + 1);
    writeAll(path, later);
    EXPECT_FALSE(dzLoadScene(path, &error));
    EXPECT_TRUE(error.contains("later version")) << qPrintable(error);
    // Cutting 7 bytes also spoils the checksum, so the expected word "truncated" shows that the
    // size is reported first.
    writeAll(path, good.left(good.size() - 7));
    EXPECT_FALSE(dzLoadScene(path, &error));
    EXPECT_TRUE(error.contains("truncated")) << qPrintable(error);
    EXPECT_FALSE(dzLoadScene(dir.filePath("missing.dzs"), &error));
    EXPECT_FALSE(error.isEmpty());

    // And the good file still loads after all that.
    writeAll(path, good);
    EXPECT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    EXPECT_TRUE(dzScene->findNode("Figure"));
}

// A scene file written by hand: the scene's entry, then `nodes` nodes of the host's node class
// with empty blocks (29 bytes each, where a node the host writes takes more than a kilobyte).
QByteArray bareNodes(int nodes)
{
    // The lookup below uses the factory it finds without a null check, so the host's factories
    // have to be registered first.
    dzscene::registerHostFactories();
    char guid[16];
    DzClassFactory::findFactory(QStringLiteral("DzNode"))->getGUID().toBytes(guid);
    QByteArray table;
    // A table entry is the kind, a 16-byte GUID, an object id of all ones for none, the key's
    // length and the key. That makes 25 bytes plus the key; each object's block adds 4 more
    // further down.
    auto entry = [&](char kind, const char* g, const QByteArray& key) {
        table.append(kind).append(g, 16);
        char words[8];
        qToLittleEndian<quint32>(0xFFFFFFFFu, words);
        qToLittleEndian<quint32>(quint32(key.size()), words + 4);
        table.append(words, 8).append(key);
    };
    const char none[16] = {};
    // The scene has to be the first entry; a file that starts with another kind is refused.
    entry(1, none, QByteArray());
    for (int i = 0; i < nodes; ++i)
        entry(2, guid, "n" + QByteArray::number(i));
    // The length 8 is given for the magic, and the 16 zero bytes are the rest of the header,
    // filled in below. The last part is one zero word per object, the length of an empty block,
    // with one extra for the scene.
    QByteArray bytes = QByteArray("DZSCN\r\n\x1a", 8) + QByteArray(16, '\0') + table +
                       QByteArray(4 * (nodes + 1), '\0');
    qToLittleEndian<quint32>(1, bytes.data() + 8);
    qToLittleEndian<quint32>(quint32(nodes + 1), bytes.data() + 12);
    // The size in the header leaves out the 24 header bytes, just as the checksum does.
    qToLittleEndian<quint32>(quint32(bytes.size() - 24), bytes.data() + 16);
    reseal(bytes);
    return bytes;
}

TEST_F(ScenePersistence, AFileOfMoreNodesThanItsSizeCanDescribeIsRefused)
{
    // Ten thousand bare nodes in 330 KB took 67 MB to open (a node and its channels are some
    // kilobytes); a gigabyte of them would have taken two hundred.
    buildScene();
    const int nodesBefore = dzScene->getNumNodes();
    QString error;
    EXPECT_FALSE(dzLoadSceneBytes(bareNodes(10000), QStringLiteral("bare.dzs"), &error));
    // The number in the message is 10000 although the table has 10001 entries, so the scene's own
    // entry is not counted.
    EXPECT_TRUE(error.contains(QStringLiteral("it holds more nodes than its")) &&
                error.contains(QStringLiteral("10000 nodes, objects and modifiers")))
        << qPrintable(error);
    EXPECT_EQ(dzScene->getNumNodes(), nodesBefore);
    // A few hundred are what any file may hold.
    ASSERT_TRUE(dzLoadSceneBytes(bareNodes(200), QStringLiteral("few.dzs"), &error))
        << qPrintable(error);
    // Exactly 200 also shows that the nodes of buildScene were replaced and not added to.
    EXPECT_EQ(dzScene->getNumNodes(), 200);
}

TEST_F(ScenePersistence, AFileLargerThanTheLimitIsRefusedBeforeItIsRead)
{
    // A sparse file of a scene's header and a gigabyte more: it takes no disk, but reading it
    // whole would take its size in memory before the reader could refuse it.
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    const int nodes = dzScene->getNumNodes();
    const QString big = dir.filePath("big.dzs");
    ASSERT_TRUE(QFile::copy(path, big));
    // One byte over the limit, 1073741824 + 1, which is the number the message below has to show.
    ASSERT_TRUE(QFile::resize(big, kDzMaxSceneFileBytes + 1));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QString error;
    EXPECT_FALSE(dzLoadScene(big, &error));
    EXPECT_EQ(error, QStringLiteral("Could not open the scene \"%1\": it is larger than 1 GiB "
                                    "(1073741825 bytes).")
                         .arg(big));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the peak of the whole process and never falls. On Linux it is in kilobytes, so
    // the bound is 64 MB, while reading the file whole would raise the peak by far more.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64L * 1024) << "kilobytes";
    EXPECT_EQ(dzScene->getNumNodes(), nodes);
    // Below the limit the reader reads it, and refuses what it finds.
    ASSERT_TRUE(QFile::resize(big, 4096));
    EXPECT_FALSE(dzLoadScene(big, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("it is truncated"))) << qPrintable(error);
}

TEST_F(ScenePersistence, SaveAndOpenRemoveTheTemporariesAKilledSaveLeft)
{
    // "scene.dzs.XXXXXX" a minute old is a save of this scene that was cut short; a fresh one
    // may be a save under way, and other names are no one's temporaries.
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // A leftover has the scene's file name, a dot and six letters or digits. "abc" is too short,
    // "ab-cde" has a hyphen and "other.dzs" belongs to another scene, so these stay however old
    // they are; "Qq1234" fits but is fresh.
    const struct
    {
        const char* name;
        bool old;
        bool stays;
    } files[] = {
        {"scene.dzs.Ab12Cd", true, false}, {"scene.dzs.zzzzzz", true, false},
        {"scene.dzs.Qq1234", false, true}, {"scene.dzs.abc", true, true},
        {"scene.dzs.ab-cde", true, true},  {"other.dzs.Ab12Cd", true, true},
    };
    // Saving and opening are tried in turn; the files are made anew each round, since the first
    // round removes two of them.
    for (bool viaOpen : {false, true}) {
        SCOPED_TRACE(viaOpen);
        for (const auto& f : files) {
            QFile file(dir.filePath(f.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.close();
            if (f.old) {
                // Opened again after the write was closed, because writing later would renew the
                // modification time. ReadWrite keeps the content, and setFileTime needs an open
                // file.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
                file.close();
            }
        }
        ASSERT_TRUE(viaOpen ? dzLoadScene(path) : dzSaveScene(path));
        for (const auto& f : files)
            EXPECT_EQ(QFile::exists(dir.filePath(f.name)), f.stays) << f.name;
    }
}

TEST_F(ScenePersistence, FailedSaveLeavesTheExistingFile)
{
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    const QByteArray saved = readAll(path);
    QString error;
    EXPECT_FALSE(dzSaveScene(dir.filePath("no/such/folder/scene.dzs"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Saving over the file replaces it whole; no temporary file stays behind.
    dzScene->setTime(800);
    ASSERT_TRUE(dzSaveScene(path));
    // The time went from 400 to 800, so a save that really replaced the file must differ.
    EXPECT_NE(readAll(path), saved);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scene.dzs"});
}

TEST_F(ScenePersistence, SaveThatRunsOutOfRoomSaysWhyAndKeepsTheFile)
{
    buildScene();
    ASSERT_TRUE(dzSaveScene(path));
    const QByteArray saved = readAll(path);
    // Makes the coming save differ from the file on disk, so finding the old bytes afterwards
    // means that nothing was replaced.
    dzScene->setTime(800);

    // Files may not grow past half the scene while it is written. As on a full disk, the system
    // takes part of the write and refuses the rest, which Qt reports as a short write with no
    // error of its own.
    rlimit limits{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limits), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with EFBIG instead, which the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limits;
    // Only the soft limit is lowered; with the hard limit unchanged the process may raise it again
    // afterwards.
    small.rlim_cur = rlim_t(saved.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = dzSaveScene(path, &error);
    // Limit and handler are restored before the first expectation, so that later tests can write
    // files again whatever happens here.
    setrlimit(RLIMIT_FSIZE, &limits);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error.toStdString(), "Could not save the scene to \"" + path.toStdString() +
                                       "\": " + std::strerror(EFBIG) + ".");
    EXPECT_EQ(readAll(path), saved);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scene.dzs"});
}

// A version 1 file, kept so later versions of the reader prove they still read it. It holds a
// node "Prop" (label "A prop", origin (1, 2, 3), ZXY, X Rotate keys 0 -> 10 and 4800 -> 20) with
// a child bone "Arm" (origin (4, 5, 6), Y Rotate -30 unkeyed), a geometry object "Shape" with
// the morph "Smile" at 0.5, and the test data on "Prop": text "v1", pointers to "Arm" and its
// Y Rotate channel, one item of value 42 pointing at "Prop". Scene time 2400.
const char kSceneV1[] =
    "RFpTQ04NChoBAAAAHAAAAIMMAADM30A0AQAAAAAAAAAAAAAAAAAAAAD/////AAAAAAIuHA1aQXt+TJ4KPBt9L2oB////"
    "/wQAAABQcm9wBQAAAAAAAAAAAAAAAAAAAAABAAAACgAAAFhUcmFuc2xhdGUFAAAAAAAAAAAAAAAAAAAAAAEAAAAKAAAA"
    "WVRyYW5zbGF0ZQUAAAAAAAAAAAAAAAAAAAAAAQAAAAoAAABaVHJhbnNsYXRlBQAAAAAAAAAAAAAAAAAAAAABAAAABwAA"
    "AFhSb3RhdGUFAAAAAAAAAAAAAAAAAAAAAAEAAAAHAAAAWVJvdGF0ZQUAAAAAAAAAAAAAAAAAAAAAAQAAAAcAAABaUm90"
    "YXRlBQAAAAAAAAAAAAAAAAAAAAABAAAABgAAAFhTY2FsZQUAAAAAAAAAAAAAAAAAAAAAAQAAAAYAAABZU2NhbGUFAAAA"
    "AAAAAAAAAAAAAAAAAAEAAAAGAAAAWlNjYWxlBQAAAAAAAAAAAAAAAAAAAAABAAAABQAAAFNjYWxlAy4cDVpBe35Mngo8"
    "G30vagQBAAAABQAAAFNoYXBlBC4cDVpBe35Mngo8G30vagYMAAAABQAAAFNtaWxlBQAAAAAAAAAAAAAAAAAAAAANAAAA"
    "BQAAAFNtaWxlAi4cDVpBe35Mngo8G30vagP/////AwAAAEFybQUAAAAAAAAAAAAAAAAAAAAADwAAAAoAAABYVHJhbnNs"
    "YXRlBQAAAAAAAAAAAAAAAAAAAAAPAAAACgAAAFlUcmFuc2xhdGUFAAAAAAAAAAAAAAAAAAAAAA8AAAAKAAAAWlRyYW5z"
    "bGF0ZQUAAAAAAAAAAAAAAAAAAAAADwAAAAcAAABYUm90YXRlBQAAAAAAAAAAAAAAAAAAAAAPAAAABwAAAFlSb3RhdGUF"
    "AAAAAAAAAAAAAAAAAAAAAA8AAAAHAAAAWlJvdGF0ZQUAAAAAAAAAAAAAAAAAAAAADwAAAAYAAABYU2NhbGUFAAAAAAAA"
    "AAAAAAAAAAAAAA8AAAAGAAAAWVNjYWxlBQAAAAAAAAAAAAAAAAAAAAAPAAAABgAAAFpTY2FsZQUAAAAAAAAAAAAAAAAA"
    "AAAADwAAAAUAAABTY2FsZQcADx5rERErSow9AAAAAAACAQAAAAAAAAAIAA8eaxERK0qMPQAAAAAAAf////8AAAAATQAA"
    "AAH/BQAAAAFgCQAAAv8FAAAAAaAAAAAD/woAAAABAAAAAAHAEgAABP8KAAAAAQAAAAABwBIAAAX/AgAAAAQABv8JAAAA"
    "B/////8AAAAAUQAAABD/CwAAAAUGAAAAQSBwcm9wEf8JAAAAB/////8AAAAAEv8NAAAABgAAgD8AAABAAABAQBP/CAAA"
    "AAUDAAAAWlhZFP8CAAAABAAV/wIAAAAEAFoAAAAg/xAAAAAFCwAAAFggVHJhbnNsYXRlIf8KAAAAAgAAAAACAAAAACL/"
    "FAAAAAQAAwAAAACAhC7BAwAAAACAhC5BI/8JAAAABAAEAQEBAAAAJP8FAAAAAQAAAABaAAAAIP8QAAAABQsAAABZIFRy"
    "YW5zbGF0ZSH/CgAAAAIAAAAAAgAAAAAi/xQAAAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAgAAACT/BQAA"
    "AAEAAAAAWgAAACD/EAAAAAULAAAAWiBUcmFuc2xhdGUh/woAAAACAAAAAAIAAAAAIv8UAAAABAADAAAAAICELsEDAAAA"
    "AICELkEj/wkAAAAEAAQBAQMAAAAk/wUAAAABAAAAAGsAAAAg/w0AAAAFCAAAAFggUm90YXRlIf8KAAAAAgAAAAACAAAA"
    "ACL/FAAAAAQAAwAAAACAhC7BAwAAAACAhC5BI/8JAAAABAAEAQEBAAAAJP8ZAAAAAQIAAAABAAAAAAIAACBBAcASAAAC"
    "AACgQVcAAAAg/w0AAAAFCAAAAFkgUm90YXRlIf8KAAAAAgAAAAACAAAAACL/FAAAAAQAAwAAAACAhC7BAwAAAACAhC5B"
    "I/8JAAAABAAEAQECAAAAJP8FAAAAAQAAAABXAAAAIP8NAAAABQgAAABaIFJvdGF0ZSH/CgAAAAIAAAAAAgAAAAAi/xQA"
    "AAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAwAAACT/BQAAAAEAAAAAVgAAACD/DAAAAAUHAAAAWCBTY2Fs"
    "ZSH/CgAAAAIAAIA/AgAAgD8i/xQAAAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAQAAACT/BQAAAAEAAAAA"
    "VgAAACD/DAAAAAUHAAAAWSBTY2FsZSH/CgAAAAIAAIA/AgAAgD8i/xQAAAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAA"
    "AAQABAEBAgAAACT/BQAAAAEAAAAAVgAAACD/DAAAAAUHAAAAWiBTY2FsZSH/CgAAAAIAAIA/AgAAgD8i/xQAAAAEAAMA"
    "AAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAwAAACT/BQAAAAEAAAAAVAAAACD/CgAAAAUFAAAAU2NhbGUh/woAAAAC"
    "AACAPwIAAIA/Iv8UAAAABAADAAAAAICELsEDAAAAAICELkEj/wkAAAAEAAQBAQAAAAAk/wUAAAABAAAAAAAAAAAAAAAA"
    "VAAAACD/CgAAAAUFAAAAU21pbGUh/woAAAACAAAAPwIAAAAAIv8UAAAABAADAAAAAAAAAAADAAAAAAAA8D8j/wkAAAAE"
    "AAQBAQAAAAAk/wUAAAABAAAAAF0AAAAQ/wgAAAAFAwAAAEFybRH/CQAAAAcBAAAAAAAAABL/DQAAAAYAAIBAAACgQAAA"
    "wEAT/wgAAAAFAwAAAFhZWhT/AgAAAAQAFf8CAAAABAAW/wkAAAAH/////wAAAABaAAAAIP8QAAAABQsAAABYIFRyYW5z"
    "bGF0ZSH/CgAAAAIAAAAAAgAAAAAi/xQAAAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAQAAACT/BQAAAAEA"
    "AAAAWgAAACD/EAAAAAULAAAAWSBUcmFuc2xhdGUh/woAAAACAAAAAAIAAAAAIv8UAAAABAADAAAAAICELsEDAAAAAICE"
    "LkEj/wkAAAAEAAQBAQIAAAAk/wUAAAABAAAAAFoAAAAg/xAAAAAFCwAAAFogVHJhbnNsYXRlIf8KAAAAAgAAAAACAAAA"
    "ACL/FAAAAAQAAwAAAACAhC7BAwAAAACAhC5BI/8JAAAABAAEAQEDAAAAJP8FAAAAAQAAAABXAAAAIP8NAAAABQgAAABY"
    "IFJvdGF0ZSH/CgAAAAIAAAAAAgAAAAAi/xQAAAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAQAAACT/BQAA"
    "AAEAAAAAVwAAACD/DQAAAAUIAAAAWSBSb3RhdGUh/woAAAACAADwwQIAAAAAIv8UAAAABAADAAAAAICELsEDAAAAAICE"
    "LkEj/wkAAAAEAAQBAQIAAAAk/wUAAAABAAAAAFcAAAAg/w0AAAAFCAAAAFogUm90YXRlIf8KAAAAAgAAAAACAAAAACL/"
    "FAAAAAQAAwAAAACAhC7BAwAAAACAhC5BI/8JAAAABAAEAQEDAAAAJP8FAAAAAQAAAABWAAAAIP8MAAAABQcAAABYIFNj"
    "YWxlIf8KAAAAAgAAgD8CAACAPyL/FAAAAAQAAwAAAACAhC7BAwAAAACAhC5BI/8JAAAABAAEAQEBAAAAJP8FAAAAAQAA"
    "AABWAAAAIP8MAAAABQcAAABZIFNjYWxlIf8KAAAAAgAAgD8CAACAPyL/FAAAAAQAAwAAAACAhC7BAwAAAACAhC5BI/8J"
    "AAAABAAEAQECAAAAJP8FAAAAAQAAAABWAAAAIP8MAAAABQcAAABaIFNjYWxlIf8KAAAAAgAAgD8CAACAPyL/FAAAAAQA"
    "AwAAAACAhC7BAwAAAACAhC5BI/8JAAAABAAEAQEDAAAAJP8FAAAAAQAAAABUAAAAIP8KAAAABQUAAABTY2FsZSH/CgAA"
    "AAIAAIA/AgAAgD8i/xQAAAAEAAMAAAAAgIQuwQMAAAAAgIQuQSP/CQAAAAQABAEBAAAAACT/BQAAAAEAAAAAXgAAAAoA"
    "BwAAAAUCAAAAdjFjABkAAAAFBwAAAGlnbm9yZWQGAACAPwAAAEAAAEBACwASAAAABw8AAAAHAAAABxQAAAAIAAAADAAJ"
    "AAAABxsAAAAAAAAAenoFAAAAAcdeAAAaAAAAAQAFAAAAASoAAAACAAkAAAAHAQAAAAAAAAA=";

TEST_F(ScenePersistence, ReadsVersion1Files)
{
    // Adjacent literals join into one string, so it is decoded as a whole; the fixture's factories
    // supply the test classes it contains.
    writeAll(path, QByteArray::fromBase64(kSceneV1));
    QString error;
    ASSERT_TRUE(dzLoadScene(path, &error)) << qPrintable(error);
    EXPECT_EQ(dzScene->getTime(), 2400);
    DzNode* prop = dzScene->findNode("Prop");
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->getLabel(), QString("A prop"));
    EXPECT_EQ(prop->getOrigin().y(), 2.0f);
    EXPECT_EQ(prop->getRotationOrder(), DzRotationOrder(DzRotationOrder::ZXY));
    EXPECT_EQ(prop->getXRotControl()->getKeys(),
              (std::vector<DzFloatKey>{{0, 10.0f}, {4800, 20.0f}}));
    // 2400 is halfway between the keys at 0 and 4800, so linear interpolation gives (10 + 20) / 2
    // = 15.
    EXPECT_FLOAT_EQ(prop->getXRotControl()->getValue(2400), 15.0f);
    auto* arm = qobject_cast<DzBone*>(prop->findNodeChild("Arm"));
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->getOrigin().z(), 6.0f);
    // The channel has no keys, so the value does not depend on the scene time of 2400.
    EXPECT_EQ(arm->getYRotControl()->getValue(), -30.0f);
    ASSERT_TRUE(prop->getObject());
    auto* smile = qobject_cast<DzMorph*>(prop->getObject()->findModifier("Smile"));
    ASSERT_TRUE(smile);
    EXPECT_EQ(smile->getValueChannel()->getValue(), 0.5f);
    auto* data = qobject_cast<PersistenceTestData*>(prop->findDataItem("persistence test data"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text, QString("v1"));
    // Compared with the bone found through the node tree, so the pointer must lead to the object
    // in the scene and not to a second copy.
    EXPECT_EQ(data->bone, arm);
    EXPECT_EQ(data->channel, arm->getYRotControl());
    ASSERT_EQ(data->items.size(), 1);
    ASSERT_TRUE(data->items[0]);
    EXPECT_EQ(data->items[0]->value, 42);
    EXPECT_EQ(data->items[0]->figure, prop);
}

TEST_F(ScenePersistence, MutatedFilesNeverBreakTheReaderOrTheOpenScene)
{
    // Every byte of a small file in turn, flipped and re-sealed so the checksum lets it through
    // to the structural checks: the reader either refuses the file and keeps the open scene, or
    // loads something; it never crashes.
    const QByteArray good = QByteArray::fromBase64(kSceneV1);
    int refused = 0;
    int loaded = 0;
    // Starts after the header, because the checksum does not cover those bytes; the damage test
    // has cases for them.
    for (qsizetype at = 24; at < good.size(); ++at) {
        // Also true in the first round, since SetUp emptied the scene. After a refusal the node is
        // still there and is used again.
        if (!dzScene->findNode("Kept")) { // a mutated file loaded in the previous round
            dzScene->clear();
            auto* keep = new DzNode("Kept");
            keep->getXRotControl()->setValue(160, 12.0f);
            dzScene->addNode(keep);
        }
        const QString openScene = sceneDump();
        QByteArray bad = good;
        // XOR with a value other than zero always changes the byte, so no round tests the good
        // file.
        bad[at] = char(bad[at] ^ 0xA5);
        reseal(bad);
        writeAll(path, bad);
        if (dzLoadScene(path)) {
            ++loaded;
        } else {
            ++refused;
            // ASSERT stops at the first byte that harms the open scene; going on would compare
            // later rounds with a scene already changed.
            ASSERT_EQ(sceneDump(), openScene) << "byte " << at;
        }
    }
    // Both roads were taken: flips in the structure are refused, flips in values load.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

#include "persistence_scene_test.moc"
