/*
 * Runs fuzzed scene bytes through the loader and aborts as soon as a load or save breaks a
 * promise. sceneFuzzInit registers the data factories, builds a small scene and keeps its saved
 * bytes in gOpenScene. fuzzSceneBytes shapes each input by its mode, loads it over that scene and
 * judges the outcome by comparing whole saves. After an accepted input it reloads gOpenScene, so
 * every input meets the same starting scene; this is why the init has to run first.
 */
#include "scenefuzz.h"

#include "scenefuzzdata.h"

#include "dzclassfactory.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzinfile.h"
#include "dznode.h"
#include "dzoutfile.h"
#include "dzpluginloader.h"
#include "dzscene.h"
#include "dzscenedata.h"
#include "dzscenefile.h"
#include "dzsceneformat.h"
#include "dzvec3.h"

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <class T> class Factory : public DzClassFactory
{
public:
    explicit Factory(const char* guid)
        : DzClassFactory(&T::staticMetaObject, DzGUID::fromString(QString::fromLatin1(guid)))
    {
    }
    QObject* createInstance() override { return new T; }
};

QByteArray gOpenScene;

// Aborting is what makes libFuzzer count the input as a crash and keep it.
[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "scene fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The scene every input is loaded over: a keyed node and a data item pointing into it.
void buildOpenScene()
{
    // Clearing first lets this run again after the seed corpus has emptied the scene.
    dzScene->clear();
    auto* node = new DzNode(QStringLiteral("Kept"));
    node->getXRotControl()->setValue(160, 12.0f);
    node->getXRotControl()->setValue(480, -3.5f);
    dzScene->addNode(node);
    auto* item = new FuzzSceneItem;
    item->i = 7;
    item->s = QStringLiteral("open");
    item->node = node;
    item->channel = node->getXRotControl();
    dzScene->addDataItem(item);
}

} // namespace

void sceneFuzzInit(const char* pluginPath)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The registry is handed the addresses of these factories, so they are static and outlive this
    // call.
    static Factory<FuzzPart> part("{7D1A4F2C-0B6E-4C35-9A8D-2E5F60718001}");
    static Factory<FuzzSceneItem> sceneItem("{7D1A4F2C-0B6E-4C35-9A8D-2E5F60718002}");
    static Factory<FuzzElementItem> elementItem("{7D1A4F2C-0B6E-4C35-9A8D-2E5F60718003}");
    DzClassFactory::registerFactory(&part);
    DzClassFactory::registerFactory(&sceneItem);
    DzClassFactory::registerFactory(&elementItem);
    // Loaded for good: its data classes stay registered for the whole run.
    static DzPluginLoader plugin;
    // A missing file is passed over silently; one that exists but fails to load only prints a
    // warning, and the run goes on.
    if (pluginPath && QFileInfo::exists(QString::fromLocal8Bit(pluginPath)) &&
        !plugin.load(QString::fromLocal8Bit(pluginPath)))
        std::fprintf(stderr, "scene fuzz: without the plug-in: %s\n",
                     qPrintable(plugin.errorString()));
    buildOpenScene();
    gOpenScene = dzSceneFileBytes();
}

QByteArray sealSceneHeader(QByteArray bytes)
{
    // Anything shorter than a header is returned as it is, since the writes at offsets 16 and 20
    // need those bytes to exist.
    if (bytes.size() < dzscene::kHeaderSize)
        return bytes;
    const qsizetype body = bytes.size() - dzscene::kHeaderSize;
    qToLittleEndian(quint32(body), bytes.data() + 16);
    qToLittleEndian(dzscene::checksum(bytes.constData() + dzscene::kHeaderSize, body),
                    bytes.data() + 20);
    return bytes;
}

QByteArray sceneFromRecipe(const std::vector<QByteArray>& seeds, const uint8_t* data, size_t size)
{
    if (seeds.empty())
        return QByteArray();
    // Reads past the input give 0, so an empty input still picks seed 0, entry 1 and zero copies.
    auto byte = [&](size_t i) { return i < size ? data[i] : uint8_t(0); };
    const QByteArray& seed = seeds[byte(0) % seeds.size()];
    const quint32 entries =
        seed.size() >= dzscene::kHeaderSize ? qFromLittleEndian<quint32>(seed.constData() + 12) : 0;
    // Entry 0 cannot be repeated, and with one entry the modulo below would divide by zero.
    if (entries < 2)
        return seed;
    // With 4 entries and bytes 1-2 reading 5, 5 % 3 = 2 gives entry 3; the result stays within 1
    // to entries - 1.
    const int entry = 1 + int((byte(1) | byte(2) << 8) % (entries - 1));
    const int times = int((byte(3) | byte(4) << 8) % 4096);
    return repeatSceneEntry(seed, entry, times, [&](QByteArray& block) {
        for (size_t at = 5; at + 6 <= size; at += 6) {
            const qsizetype offset = qsizetype(byte(at) | byte(at + 1) << 8);
            if (offset + 4 <= block.size())
                std::memcpy(block.data() + offset, data + at + 2, 4);
        }
    });
}

bool fuzzSceneBytes(const uint8_t* data, size_t size, SceneFuzzMode mode)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (mode == SceneFuzzMode::SealHeader)
        bytes = sealSceneHeader(bytes);
    // Comes before the save below, because building the seeds clears and rebuilds the open scene.
    if (mode == SceneFuzzMode::Repeat) {
        // The seeds are made once: making them saves scenes, which the open scene must survive.
        static const std::vector<QByteArray> seeds = [] {
            std::vector<QByteArray> made = sceneSeedCorpus();
            buildOpenScene();
            return made;
        }();
        bytes = sealSceneHeader(sceneFromRecipe(seeds, data, size));
    }
    const QByteArray before = dzSceneFileBytes();
    QString error;
    if (!dzLoadSceneBytes(bytes, QStringLiteral("fuzz.dzs"), &error)) {
        if (error.isEmpty())
            finding("refused without a reason", QString());
        if (dzSceneFileBytes() != before)
            finding("a refused file changed the open scene", error);
        return false;
    }
    // What was accepted saves, and the save reads back to itself.
    const QByteArray saved = dzSceneFileBytes();
    if (!dzLoadSceneBytes(saved, QStringLiteral("saved.dzs"), &error))
        finding("the save of an accepted file is refused", error);
    if (dzSceneFileBytes() != saved)
        finding("the save of an accepted file loads as another scene", QString());
    // Only the accepted path has to restore; a refused input was just shown to leave the scene
    // unchanged.
    if (!dzLoadSceneBytes(gOpenScene, QStringLiteral("open.dzs"), &error))
        finding("the open scene does not load again", error);
    return true;
}
