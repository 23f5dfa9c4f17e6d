// libFuzzer driver around the motion-capture import entry. VIVANTO_FUZZ_WRITE_SEEDS=DIR writes
// the seed captures into DIR (seed-N.bvh) and exits.

#include "mocapfuzz.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The standard figure is a host object.
    static QCoreApplication app(*argc, *argv);
    if (const char* dir = std::getenv("VIVANTO_FUZZ_WRITE_SEEDS")) {
        const auto seeds = mocapSeedCorpus();
        for (size_t i = 0; i < seeds.size(); ++i) {
            const std::string path = std::string(dir) + "/seed-" + std::to_string(i) + ".bvh";
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size() ||
                std::fclose(f) != 0)
                std::exit(1);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzMocapBytes(data, size);
    return 0;
}
