// libFuzzer driver around the scene entry. VIVANTO_SCENE_FUZZ_RAW=1 feeds the bytes as they are;
// VIVANTO_SCENE_FUZZ_REPEAT=1 reads them as recipes of seeds with one record repeated many
// times; by default the header is sealed first so mutations reach past the checksum.
// VIVANTO_FUZZ_WRITE_SEEDS=DIR writes the seed scenes into DIR (seed-N.dzs) and exits.

#include "scenefuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

namespace {
SceneFuzzMode gMode = SceneFuzzMode::SealHeader;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* raw = std::getenv("VIVANTO_SCENE_FUZZ_RAW");
    if (raw && std::strcmp(raw, "1") == 0)
        gMode = SceneFuzzMode::AsGiven;
    const char* repeat = std::getenv("VIVANTO_SCENE_FUZZ_REPEAT");
    if (repeat && std::strcmp(repeat, "1") == 0)
        gMode = SceneFuzzMode::Repeat;
    static QCoreApplication app(*argc, *argv);
    sceneFuzzInit(VIVANTO_PLUGIN_PATH);
    if (const char* dir = std::getenv("VIVANTO_FUZZ_WRITE_SEEDS")) {
        const auto seeds = sceneSeedCorpus();
        for (size_t i = 0; i < seeds.size(); ++i) {
            QFile f(
                QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("seed-%1.dzs").arg(i)));
            if (!f.open(QIODevice::WriteOnly) || f.write(seeds[i]) != seeds[i].size())
                std::exit(1);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSceneBytes(data, size, gMode);
    return 0;
}
