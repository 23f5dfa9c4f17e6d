// The generated scene corpus: scenes saved by the project itself and deterministic damage to
// them.

#include "scenefuzz.h"

#include "scenefuzzdata.h"

#include "dzbone.h"
#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzmodifier.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzsceneformat.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <functional>

namespace {

// Keys on a few channels of a figure, as a posed and animated figure has them.
void animate(DzSkeleton* figure, float amount)
{
    // A name the figure lacks is skipped. The keys fall at 0, 800, 1600, 2400 and 3200; an amount
    // of 30 gives them the values 0, 30, 60, 90 and 120.
    for (const char* name : {"lShldr", "rForeArm", "neck"}) {
        if (DzBone* bone = figure->findBone(QString::fromLatin1(name))) {
            for (int k = 0; k < 5; ++k)
                bone->getZRotControl()->setValue(k * 800, amount * float(k));
        }
    }
    figure->getXPosControl()->setValue(0, 0.0f);
    figure->getXPosControl()->setValue(4800, amount);
}

// Null when no factory is registered under the name, as for a plug-in class without its plug-in.
// Callers pass the result through qobject_cast, which keeps null as null, so the item is simply
// left out of the seed.
QObject* make(const char* className)
{
    DzClassFactory* f = DzClassFactory::findFactory(QString::fromLatin1(className));
    return f ? f->createInstance() : nullptr;
}

QByteArray standardFigure()
{
    dzScene->clear();
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    animate(figure, 30.0f);
    figure->select(true);
    dzScene->setPrimarySelection(figure);
    // The time of the third key, so the figure is saved in the middle of its animation.
    dzScene->setTime(1600);
    return dzSceneFileBytes();
}

QByteArray severalFigures()
{
    dzScene->clear();
    DzSkeleton* first = dzCreateStandardFigure(0.9, QStringLiteral("Short"));
    DzSkeleton* second = dzCreateStandardFigure(1.15, QStringLiteral("Tall"));
    dzScene->addNode(first);
    dzScene->addNode(second);
    animate(first, -20.0f);
    second->setFollowTarget(first);
    auto* prop = new DzNode(QStringLiteral("Prop"));
    prop->setLabel(QStringLiteral("A prop"));
    prop->setOrigin(DzVec3(1.0f, 2.0f, 3.0f));
    prop->setRotationOrder(DzRotationOrder::ZXY);
    prop->setHidden(true);
    auto* shape = new DzObject(QStringLiteral("Shape"));
    shape->addModifier(new DzMorph(QStringLiteral("Bend")));
    shape->addModifier(new DzModifier(QStringLiteral("Plain")));
    prop->setObject(shape);
    auto* arm = new DzBone(QStringLiteral("Arm"));
    prop->addNodeChild(arm);
    arm->getYRotControl()->setValue(-30.0f);
    dzScene->addNode(prop);
    // The play range lies inside the animation range and differs from it at both ends, so a reader
    // that mixed the two up would save other bytes.
    dzScene->setPlayRange(DzTimeRange(160, 9600));
    dzScene->setAnimRange(DzTimeRange(0, 12000));
    dzScene->loopPlayback(true);
    return dzSceneFileBytes();
}

// The plug-in's data classes (when it is loaded) and the harness's own, with values of every type
// and pointers into the scene and at plain objects (one of them pointed at twice).
QByteArray dataItems()
{
    dzScene->clear();
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    animate(figure, 10.0f);
    if (auto* serial = qobject_cast<DzSceneData*>(make("MvMixerSerial")))
        dzScene->addDataItem(serial);
    if (auto* pad = qobject_cast<DzElementData*>(make("MvPadElementData")))
        figure->addDataItem(pad);

    DzBone* hand = figure->findBone(QStringLiteral("lHand"));
    auto* item = new FuzzSceneItem;
    item->i = -42;
    item->f = 1.5f;
    item->d = -2.25e100;
    item->b = true;
    item->s = QStringLiteral("pose \u00e9t\u00e9");
    item->v = DzVec3(1.0f, -2.0f, 3.0f);
    item->node = hand;
    item->channel = figure->getXPosControl();
    auto* part = new FuzzPart;
    part->value = 3;
    part->node = figure;
    // The list holds only QPointers, which own nothing; the QObject parent is what deletes the
    // part.
    part->setParent(item);
    // Saving writes this part as pointers 0 and 1. On loading, setPointer skips a part it already
    // has, so the loaded item lists it once.
    item->parts = {part, part};
    dzScene->addDataItem(item);

    auto* onBone = new FuzzElementItem;
    onBone->s = QStringLiteral("on the hand");
    onBone->node = figure;
    auto* other = new FuzzPart;
    other->value = 9;
    other->setParent(onBone);
    onBone->parts = {other};
    hand->addDataItem(onBone);
    return dzSceneFileBytes();
}

// Where the entries of the object table and the blocks of a scene file lie.
struct SceneLayout
{
    std::vector<qsizetype> entry; // start of each table entry, then the end of the table
    std::vector<qsizetype> block; // start of each block (its length word), then the file's end
};

bool layoutOf(const QByteArray& scene, SceneLayout* out)
{
    if (scene.size() < dzscene::kHeaderSize)
        return false;
    const char* p = scene.constData();
    const qsizetype end = scene.size();
    const quint32 count = qFromLittleEndian<quint32>(p + 12);
    qsizetype at = dzscene::kHeaderSize;
    out->entry.clear();
    out->block.clear();
    for (quint32 i = 0; i < count; ++i) {
        if (end - at < dzscene::kMinEntrySize)
            return false;
        out->entry.push_back(at);
        const quint32 key = qFromLittleEndian<quint32>(p + at + 21);
        at += dzscene::kMinEntrySize;
        if (key > quint64(end - at))
            return false;
        at += key;
    }
    out->entry.push_back(at);
    for (quint32 i = 0; i < count; ++i) {
        if (end - at < 4)
            return false;
        out->block.push_back(at);
        const quint32 length = qFromLittleEndian<quint32>(p + at);
        if (length > quint64(end - at - 4))
            return false;
        at += 4 + length;
    }
    out->block.push_back(at);
    return at == end;
}

// The first int value of the block's section id (block with its length word), or -1.
qsizetype sectionIntAt(const QByteArray& block, int id)
{
    const char* p = block.constData();
    for (qsizetype at = 4; at + 6 <= block.size();) {
        const int sid = qFromLittleEndian<quint16>(p + at);
        const quint32 size = qFromLittleEndian<quint32>(p + at + 2);
        if (sid == id && size >= 5 && p[at + 6] == 1)
            return at + 7;
        at += 6 + qsizetype(size);
    }
    return -1;
}

// The first entry of the object table whose class is that of className, or -1.
int entryOfClass(const QByteArray& scene, const SceneLayout& layout, const char* className)
{
    DzClassFactory* f = DzClassFactory::findFactory(QString::fromLatin1(className));
    if (!f)
        return -1;
    char guid[16];
    f->getGUID().toBytes(guid);
    for (size_t i = 0; i + 1 < layout.entry.size(); ++i) {
        if (std::memcmp(scene.constData() + layout.entry[i] + 1, guid, 16) == 0)
            return int(i);
    }
    return -1;
}

// A linear congruential generator, so the same starting value gives the same edits on every run
// and platform.
struct Lcg
{
    quint64 s;
    quint32 next()
    {
        // The unsigned product wraps modulo 2^64 by design. The low bits of such a generator
        // repeat after short periods, so the top 31 bits are returned.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return quint32(s >> 33);
    }
};

} // namespace

QByteArray repeatSceneEntry(const QByteArray& scene, int entry, int times,
                            const std::function<void(QByteArray& block)>& change)
{
    SceneLayout layout;
    if (!layoutOf(scene, &layout) || entry < 0 || size_t(entry) + 1 >= layout.entry.size() ||
        entry == 0 || times < 0)
        return scene;
    const QByteArray row = scene.mid(layout.entry[entry], layout.entry[entry + 1] - layout.entry[entry]);
    QByteArray block =
        scene.mid(layout.block[entry], layout.block[entry + 1] - layout.block[entry]);
    if (change)
        change(block);
    qToLittleEndian(quint32(block.size() - 4), block.data());
    const qsizetype tableEnd = layout.entry.back();
    QByteArray out = scene.left(tableEnd);
    for (int i = 0; i < times; ++i)
        out += row;
    out += scene.mid(tableEnd);
    for (int i = 0; i < times; ++i)
        out += block;
    const quint32 count = qFromLittleEndian<quint32>(scene.constData() + 12);
    qToLittleEndian(count + quint32(times), out.data() + 12);
    return sealSceneHeader(out);
}

std::vector<QByteArray> sceneSeedCorpus()
{
    std::vector<QByteArray> seeds = {standardFigure(), severalFigures(), dataItems()};
    dzScene->clear();
#ifdef VIVANTO_TIMELINE_SEED
    QFile timelines(QStringLiteral(VIVANTO_TIMELINE_SEED));
    if (timelines.open(QIODevice::ReadOnly))
        seeds.push_back(timelines.readAll());
#endif
#ifdef VIVANTO_PAD_SEED
    QFile pad(QStringLiteral(VIVANTO_PAD_SEED));
    if (pad.open(QIODevice::ReadOnly))
        seeds.push_back(pad.readAll());
#endif
    // Many records of one kind, as a file written by hand can hold them and a mutation never
    // makes them: a thousand pad dots each claiming the most records a dot may hold (the
    // records size nothing past what their section holds), and a thousand channels of a figure.
    if (seeds.size() == 5) {
        SceneLayout layout;
        const QByteArray& padSeed = seeds[4];
        const int pose = layoutOf(padSeed, &layout) ? entryOfClass(padSeed, layout, "MvPadPose")
                                                     : -1;
        if (pose > 0)
            seeds.push_back(repeatSceneEntry(padSeed, pose, 1000, [](QByteArray& block) {
                const qsizetype at = sectionIntAt(block, 530);
                if (at > 0)
                    qToLittleEndian<qint32>(65536, block.data() + at);
            }));
    }
    {
        const QByteArray& figure = seeds[0];
        SceneLayout layout;
        if (layoutOf(figure, &layout)) {
            // The last entry is a channel of the figure's last node.
            seeds.push_back(
                repeatSceneEntry(figure, int(layout.entry.size()) - 2, 1000, {}));
        }
    }
    return seeds;
}

// The seed must hold at least 24 bytes, because the header words at 8 to 20 are read without a
// size check. The random edits depend on nothing but the seed's size, so a failing mutation can be
// made again.
std::vector<QByteArray> sceneMutations(const QByteArray& seed)
{
    std::vector<QByteArray> out;
    const qsizetype size = seed.size();
    auto word = [&](qsizetype at) { return qFromLittleEndian<quint32>(seed.constData() + at); };
    auto withWord = [&](qsizetype at, quint32 v) {
        // The copy shares its bytes with the seed until the non-const data() call detaches it, so
        // the seed stays intact for the next mutation.
        QByteArray m = seed;
        qToLittleEndian(v, m.data() + at);
        return m;
    };

    // Cut short: inside the header and the first entries, then all through the file.
    for (qsizetype n = 0; n < std::min<qsizetype>(size, 30); ++n)
        out.push_back(seed.left(n));
    // About twenty cuts whatever the size: 10000 bytes are cut at 30, 530, 1030 and so on up to
    // 9530.
    for (qsizetype n = 30; n < size; n += std::max<qsizetype>(1, size / 20))
        out.push_back(seed.left(n));
    out.push_back(seed + QByteArray(37, '\xff'));

    // Header and object table words: boundary values and near misses.
    Lcg rng{quint64(size) * 2654435761ull + 29};
    // The words at 16 and 20 are the body length and checksum. Sealing the header writes both
    // again, so damage to them counts only when the bytes are fed as given.
    std::vector<qsizetype> at = {8, 12, 16, 20};
    // Offsets 24, 29 and on to 154 at most. A step of 5 moves the four-byte window across field
    // borders instead of keeping it aligned.
    for (qsizetype a = 24; a + 4 <= std::min<qsizetype>(size, 24 + 45 * 3); a += 5)
        at.push_back(a);
    // The last possible offset is size - 5, so the word stays inside: a 100-byte seed gives 24 to
    // 95. The size test also keeps the modulus above zero.
    for (int i = 0; i < 20 && size > 28; ++i)
        at.push_back(24 + qsizetype(rng.next() % quint32(size - 28)));
    for (qsizetype a : at) {
        const quint32 old = word(a);
        // The near misses wrap around: an old value of 0 gives 1 and 0xffffffff.
        for (quint32 v : {0u, 1u, 0xffffffffu, old + 1, old - 1})
            out.push_back(withWord(a, v));
    }

    // Flipped bytes and random edits anywhere.
    for (int i = 0; i < 60; ++i) {
        QByteArray m = seed;
        // Exactly one bit is flipped, so this mutation always differs from the seed, while the
        // random writes below may store the value already there.
        m[rng.next() % quint32(size)] ^= char(1u << (rng.next() % 8));
        out.push_back(m);
    }
    for (int i = 0; i < 60; ++i) {
        QByteArray m = seed;
        const int edits = 1 + int(rng.next() % 6);
        for (int e = 0; e < edits; ++e)
            m[rng.next() % quint32(m.size())] = char(rng.next());
        // About one in four is also cut, to a length from 0 to one byte less than it had.
        if (rng.next() % 4 == 0)
            m.truncate(qsizetype(rng.next() % quint32(m.size())));
        out.push_back(m);
    }
    return out;
}
