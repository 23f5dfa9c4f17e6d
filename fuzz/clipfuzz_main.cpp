// libFuzzer driver around the clip entry. VIVANTO_FUZZ_WRITE_SEEDS=DIR writes the seed clips
// (those of many records too) into DIR (seed-N.mva) and exits.

#include "clipfuzz.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("VIVANTO_FUZZ_WRITE_SEEDS")) {
        auto seeds = clipSeedCorpus();
        for (auto& many : clipManyRecordSeeds())
            seeds.push_back(std::move(many));
        for (size_t i = 0; i < seeds.size(); ++i) {
            const std::string path = std::string(dir) + "/seed-" + std::to_string(i) + ".mva";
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
    fuzzClipBytes(data, size);
    return 0;
}
