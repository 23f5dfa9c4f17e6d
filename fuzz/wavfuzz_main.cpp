// libFuzzer driver around the WAV layout entry. VIVANTO_FUZZ_WRITE_SEEDS=DIR writes the seed
// files into DIR (seed-N.wav) and exits.

#include "wavfuzz.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("VIVANTO_FUZZ_WRITE_SEEDS")) {
        const auto seeds = wavSeedCorpus();
        for (size_t i = 0; i < seeds.size(); ++i) {
            QFile f(QString::fromLocal8Bit(dir) + QStringLiteral("/seed-%1.wav").arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(seeds[i]) != seeds[i].size())
                std::exit(1);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWavBytes(data, size);
    return 0;
}
