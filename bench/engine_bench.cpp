// Clip engine figures: sampling forward and at random times, a cross-faded player evaluation,
// resampling and loading, all on a 54-bone clip of 10 s at 30 keys a second.

#include "allocationcounter.h"
#include "clipedit.h"
#include "clipfile.h"
#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kClipMs = 10000;
constexpr int kKeys = 301; // 30 a second over 10 s, both ends included

const float kNoLoop[3] = {0, 0, 0};
const float kPlacement[7] = {1, 0, 2, 30, 0, 1, 0};

std::string benchClipPath(int variant)
{
    return (std::filesystem::temp_directory_path() /
            ("vivanto-bench-" + std::to_string(variant) + ".mva"))
        .string();
}

// The 54 entries of the standard table: the root and the 53 bones.
std::vector<std::string> boneNames()
{
    std::vector<std::string> names = {"mvanims_root"};
    for (const char* n : kStandardBoneNames)
        names.push_back(n);
    return names;
}

// Writes a clip: a hip position track and a rotation-vector track for every bone, with smooth
// motion that differs per bone (and per variant). Returns the file path.
std::string writeBenchClip(int variant)
{
    const int h = newClipHandle();
    for (int k = 0; k < kKeys; ++k) {
        const int32_t t = k * kClipMs / (kKeys - 1);
        addPositionKey(h, "hip", t, 0.1f * k, 99 + std::sin(0.2f * k), 0.5f * k + variant);
    }
    const std::vector<std::string> names = boneNames();
    for (size_t b = 0; b < names.size(); ++b) {
        const float ax = std::sin(float(b) + variant), ay = 1, az = std::cos(float(b));
        const float len = std::sqrt(ax * ax + ay * ay + az * az);
        for (int k = 0; k < kKeys; ++k) {
            const int32_t t = k * kClipMs / (kKeys - 1);
            const float angle = 30 + 60 * std::sin(0.07f * k + float(b));
            addRotationKey(h, names[b], t, angle, ax / len, ay / len, az / len);
        }
    }
    const std::string path = benchClipPath(variant);
    writeClipFile(h, path);
    return path;
}

struct Fixture
{
    Fixture()
    {
        resetEngineForTests();
        registerStandardNodes();
        paths[0] = writeBenchClip(0);
        paths[1] = writeBenchClip(1);
        for (int i = 0; i < 2; ++i) {
            handles[i] = newClipHandle();
            loadClipList(paths[i], handles[i]);
        }
    }
    ~Fixture()
    {
        for (const std::string& p : paths)
            std::filesystem::remove(p);
    }
    std::string paths[2];
    int handles[2] = {-1, -1};
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Every allocation of the program is counted, so the figures can show the paths make none.
void reportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/iter"] =
        benchmark::Counter(double(allocationCount() - before) / double(state.iterations()));
}

void BM_SampleForward(benchmark::State& state)
{
    MvChunk* head = clipListHead(fixture().handles[0]);
    int32_t t = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        sampleClipList(head, t);
        t += 33;
        if (t > kClipMs)
            t = 0;
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_SampleForward);

void BM_SampleRandom(benchmark::State& state)
{
    MvChunk* head = clipListHead(fixture().handles[0]);
    std::mt19937 rng(1);
    std::vector<int32_t> times(4096);
    for (int32_t& t : times)
        t = static_cast<int32_t>(rng() % (kClipMs + 1));
    size_t i = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        sampleClipList(head, times[i++ & 4095]);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_SampleRandom);

// The timeline's blend-in: the current clip halfway into its 300 ms blend-in from the cued
// end pose of the other, both placed; every evaluation samples both clips and blends them.
void BM_PlayerCrossFade(benchmark::State& state)
{
    const Fixture& f = fixture();
    resetPlayerForTests();
    startClip(f.handles[0], 4000, 0, 300, 100, kPlacement, kNoLoop, false);
    advancePlayer(0);
    startClip(f.handles[1], 150, 0, 300, 100, kPlacement, kNoLoop, false);
    cueFromPose(f.handles[0], kClipMs, 0, kPlacement, kNoLoop, false);
    const long before = allocationCount();
    for (auto _ : state) {
        advancePlayer(0);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_PlayerCrossFade);

void BM_ResampleWholeClip(benchmark::State& state)
{
    const int src = fixture().handles[0];
    const int dst = newClipHandle();
    for (auto _ : state) {
        resampleRange(dst, src, 0, kClipMs);
        state.PauseTiming();
        setClipList(dst, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResampleWholeClip)->Unit(benchmark::kMicrosecond);

void BM_LoadClip(benchmark::State& state)
{
    const Fixture& f = fixture();
    const int h = newClipHandle();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadClipList(f.paths[1], h));
}
BENCHMARK(BM_LoadClip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
