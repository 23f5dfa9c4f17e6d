// Clip engine figures: sampling forward and at random times, cross-faded player evaluations,
// twenty figures in one tick, resampling and loading, all on 54-bone clips of 10 s at 30 keys a
// second. The sampling workloads are the ones the peer comparison runs beside other animation
// runtimes, key for key: clip variant v moves the hip by (0.1 k, 99 + sin(0.2 k), 0.5 k + v) at
// key k and turns bone b about normalize(sin(b + v), 1, cos(b)) by 30 + 60 sin(0.07 k + b)
// degrees.

#include "allocationcounter.h"
#include "clipedit.h"
#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"
#include "nodetable.h"
#include "player.h"
#include "sampling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

constexpr int32_t kClipMs = 10000;
constexpr int kKeys = 301; // 30 a second over 10 s, both ends included
constexpr int32_t kStepMs = 33;
constexpr int kFigures = 20;

const float kNoLoop[3] = {0, 0, 0};
const float kPlacement[7] = {1, 0, 2, 30, 0, 1, 0};

// The 54 entries of the standard table: the root and the 53 bones.
std::vector<std::string> boneNames()
{
    std::vector<std::string> names = {"mvanims_root"};
    for (const char* n : kStandardBoneNames)
        names.push_back(n);
    return names;
}

// Builds clip variant v: a hip position track and a rotation-vector track for every bone, and
// returns it laid out as a file.
std::vector<uint8_t> benchClipBytes(int variant)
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
    std::vector<uint8_t> bytes;
    clipListBytes(clipListHead(h), bytes);
    setClipList(h, nullptr);
    return bytes;
}

// A folder of its own under the temp folder for the one clip file, so that runs side by side
// do not write over each other's.
std::filesystem::path benchFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vivanto-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return std::filesystem::temp_directory_path();
    return pattern;
}

// Clip variant i loaded into handles[i], as a clip file read from the disk would be; clip 1
// also as a file for the load figure.
struct Fixture
{
    Fixture()
    {
        resetEngineForTests();
        registerStandardNodes();
        for (int i = 0; i < kFigures; ++i) {
            const std::vector<uint8_t> bytes = benchClipBytes(i);
            handles[i] = newClipHandle();
            loadClipBytes(bytes.data(), bytes.size(), handles[i]);
            if (i == 1) {
                folder = benchFolder();
                path = (folder / "bench.mva").string();
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
            }
        }
    }
    ~Fixture()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(folder, ec);
    }
    std::filesystem::path folder;
    std::string path;
    int handles[kFigures] = {};
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Forward time as the peers step it: + 33 ms, back to 0 past the clip's end.
inline int32_t step(int32_t t)
{
    t += kStepMs;
    return t > kClipMs ? 0 : t;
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
        t = step(t);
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

// A cross-fade in which both clips move on: every evaluation starts clip 1 at t and cues clip 0
// at t, both unplaced, with the cue's start offset 150 ms into a 300 ms blend-in, so the fade
// stays at exactly half (weight 32768) while t advances 33 ms an evaluation.
void BM_CrossFadeMoving(benchmark::State& state)
{
    const Fixture& f = fixture();
    static const float kUnplaced[7] = {0, 0, 0, 0, 0, 1, 0};
    resetPlayerForTests();
    int32_t t = 0;
    const long before = allocationCount();
    for (auto _ : state) {
        startClip(f.handles[1], t, 0, 300, 100, kUnplaced, kNoLoop, false);
        cueFromPose(f.handles[0], t, t - 150, kUnplaced, kNoLoop, false);
        advancePlayer(0);
        t = step(t);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_CrossFadeMoving);

// One 33 ms tick of twenty figures, each with its own clip (variant i) at its own phase.
void BM_Figures20(benchmark::State& state)
{
    const Fixture& f = fixture();
    MvChunk* heads[kFigures];
    int32_t t[kFigures];
    for (int i = 0; i < kFigures; ++i) {
        heads[i] = clipListHead(f.handles[i]);
        t[i] = (i * 487) % (kClipMs + 1);
    }
    const long before = allocationCount();
    for (auto _ : state) {
        for (int i = 0; i < kFigures; ++i) {
            sampleClipList(heads[i], t[i]);
            t[i] = step(t[i]);
        }
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_Figures20);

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
        benchmark::DoNotOptimize(loadClipList(f.path, h));
}
BENCHMARK(BM_LoadClip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
