// The generated corpus: a few clips of every track type and deterministic damage to them.

#include "clipfuzz.h"

#include "clipbytes.h"
#include "clipfile.h"
#include "nodetable.h"

#include <string>

using namespace vivengine;

namespace {

// Seed clips by bone name and in decimal values (written as 16.16), each header chained to the
// next by link().
struct Bytes : ClipBytes
{
    // Header with nextOffset left for link() to fill.
    size_t header(const char* bone, uint32_t type, uint32_t keys)
    {
        // Taken before the header is appended, so it is the offset of the header's first byte,
        // which link() needs both to patch this header and to point the previous one at it.
        const size_t at = size();
        ClipBytes::header(nameHash(bone), type, keys, 0);
        starts.push_back(at);
        return at;
    }
    Bytes& key(int32_t t, double x, double y, double z)
    {
        vectorKey(t, fx(x), fx(y), fx(z));
        return *this;
    }
    Bytes& axisAngleKey(int32_t t, double angle, double ax, double ay, double az)
    {
        ClipBytes::axisAngleKey(t, fx(angle), fx(ax), fx(ay), fx(az));
        return *this;
    }
    // Packed payload: stream end patched by endPacked().
    size_t beginPacked()
    {
        // The payload starts with six zero words. endPacked() fills in the first; the other five
        // stay zero.
        const size_t at = size();
        for (int i = 0; i < 6; ++i)
            u32(0);
        return at;
    }
    Bytes& absolute(uint32_t t, double angle, double ax, double ay, double az)
    {
        absoluteRecord(*this, t, fx(angle), fx(ax), fx(ay), fx(az));
        return *this;
    }
    Bytes& delta(uint32_t step, double angle, int dx, int dy, int dz)
    {
        deltaRecord(*this, step, fx(angle), dx, dy, dz);
        return *this;
    }
    // Stores the payload's length in bytes, counted from its first word and so including the six
    // leading ones. Call it after the last record and before the next header, or the length takes
    // in the wrong bytes.
    void endPacked(size_t at) { patch(at, static_cast<uint32_t>(size() - at)); }
    // Chains every header to the next one, back to back as the writer lays them out.
    std::vector<uint8_t> link()
    {
        // nextOffset lies 20 bytes into a header and is counted from the start of the clip. The
        // last header keeps its 0, and so does the only one of a single-track clip. Written as i +
        // 1 < size() because size() - 1 would wrap when there are no headers.
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            patch(starts[i] + 20, static_cast<uint32_t>(starts[i + 1]));
        return bytes;
    }
    // Cuts towards zero: 1.5 becomes 98304, and 99.24 becomes 6503792 (from 6503792.64). The value
    // must stay below 32768 in size to fit.
    static int32_t fx(double v) { return static_cast<int32_t>(v * 65536.0); }

    std::vector<size_t> starts;
};

std::vector<uint8_t> positionClip()
{
    Bytes f;
    // The key count is given by hand and must match the keys that follow; nothing here compares
    // them.
    f.header("hip", kPositionTrack, 4);
    // Two keys share time 33, so there is an interval of no length to interpolate over.
    f.key(0, 0, 99.24, 0).key(33, 1.5, 99, -0.5).key(33, 2, 98, -1).key(400, 10, 97, -20);
    return f.link();
}

std::vector<uint8_t> rotationVectorClip()
{
    Bytes f;
    f.header("hip", kPositionTrack, 1);
    // The only key is at 500, so earlier sample times fall before the track begins.
    f.key(500, 0, 99.24, 0);
    f.header("lHand", kRotationVectorTrack, 3);
    // From 170 to -170 degrees is 20 the short way and 340 the long way. The last key is almost no
    // rotation: 0.001 is stored as 65.
    f.key(0, 0, 170, 0).key(100, 0, -170, 0).key(200, 0.001, 0, -0.001);
    f.header("rHand", kRotationVectorTrack, 2);
    f.key(0, 20, 30, 40).key(300, -120, 100, 5);
    return f.link();
}

std::vector<uint8_t> axisAngleClip()
{
    Bytes f;
    f.header("rShldr", kAxisAngleTrack, 3);
    // The same crossing of 180 degrees as an angle about a fixed axis, then a tiny angle about
    // another axis.
    f.axisAngleKey(0, 30, 0, 1, 0)
        .axisAngleKey(100, -170, 0, 1, 0)
        .axisAngleKey(250, 0.01, 1, 0, 0);
    f.header("lShldr", kAxisAngleTrack, 1);
    f.axisAngleKey(10, 90, 0, 0, 1);
    return f.link();
}

std::vector<uint8_t> packedClip()
{
    Bytes f;
    // Packed tracks carry a key count of 0 here even with records in them; their extent comes from
    // the length that endPacked() stores.
    f.header("hip", kPackedRotationTrack, 0);
    const size_t at = f.beginPacked();
    f.absolute(0, 30, 0, 1, 0);
    // The deltas use both ends of the signed 16-bit range, 0x7fff and -0x8000.
    f.delta(33, 31, 0x7fff, -0x8000, 0);
    f.delta(127, 200, -0x8000, 0x7fff, 12);
    // An absolute record in the middle of the stream, followed by a delta with step 0.
    f.absolute(400, 0.02, 1, 0, 0);
    f.delta(0, 359, 1, -1, 0);
    f.endPacked(at);
    f.header("abdomen", kPackedRotationTrack, 0);
    const size_t at2 = f.beginPacked();
    // A stream of a single absolute record, with no delta after it.
    f.absolute(50, 10, 0, 0, 1);
    f.endPacked(at2);
    return f.link();
}

std::vector<uint8_t> mixedClip()
{
    Bytes f;
    f.header("hip", kPositionTrack, 2);
    f.key(0, 0, 99.24, 0).key(1000, 100, 99.24, 30);
    // The same bone again, so one clip drives both its position and its rotation.
    f.header("hip", kRotationVectorTrack, 2);
    f.key(0, 0, 45, 0).key(1000, 0, 135, 0);
    f.header("unknownBone", kRotationVectorTrack, 1);
    f.key(0, 10, 0, 0);
    // Seven keys are claimed but three words follow, so for this type the payload cannot be sized
    // from the key count.
    f.header("lForeArm", 4, 7); // carried along, never sampled
    f.u32(1).u32(2).u32(3);
    f.header("lThigh", kAxisAngleTrack, 2);
    f.axisAngleKey(0, 10, 1, 0, 0).axisAngleKey(500, 80, 1, 0, 0);
    f.header("rThigh", kPackedRotationTrack, 0);
    const size_t at = f.beginPacked();
    f.absolute(0, 10, 1, 0, 0);
    f.delta(100, 20, 0, 0, 0);
    f.endPacked(at);
    // The clip ends right after this header: a last track with no payload at all.
    f.header("rToe", kPositionTrack, 0);
    return f.link();
}

std::vector<uint8_t> emptyTracksClip()
{
    Bytes f;
    f.header("hip", kPositionTrack, 0);
    f.header("chest", kRotationVectorTrack, 0);
    f.header("neck", kAxisAngleTrack, 0);
    f.header("head", kPackedRotationTrack, 0);
    // Even without records the packed track has its six leading words and a length; the three
    // tracks before it are bare headers.
    f.endPacked(f.beginPacked());
    return f.link();
}

// A small deterministic generator (fixed seed per seed clip) so the corpus never changes.
struct Lcg
{
    uint64_t s;
    uint32_t next()
    {
        // Unsigned arithmetic wraps at 64 bits, which is the generator's modulus.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Returns the top 31 bits. The low bits of such a generator repeat after short periods,
        // which would show in the small remainders taken below.
        return static_cast<uint32_t>(s >> 33);
    }
};

} // namespace

std::vector<std::vector<uint8_t>> clipSeedCorpus()
{
    return {positionClip(), rotationVectorClip(), axisAngleClip(),
            packedClip(),   mixedClip(),          emptyTracksClip()};
}

std::vector<std::vector<uint8_t>> clipManyRecordSeeds()
{
    // Three thousand chunks, a bone's track each (the node table takes 800 names; the rest
    // stay without a node), and one track of 100 000 keys.
    Bytes chunks;
    for (int i = 0; i < 3000; ++i) {
        const std::string bone = "bone" + std::to_string(i);
        // Even chunks hold positions and odd ones rotation vectors, two keys each.
        chunks.header(bone.c_str(), i % 2 ? kRotationVectorTrack : kPositionTrack, 2);
        chunks.key(0, i, 0, 0).key(33, 0, i, 0);
    }
    Bytes keys;
    keys.header("hip", kPositionTrack, 100000);
    // The last time is 99999 * 33 = 3299967, well within 32 bits.
    for (int k = 0; k < 100000; ++k)
        keys.key(k * 33, k % 100, 99.24, 0);
    return {chunks.link(), keys.link()};
}

// Damages the seed in five ways: cut short, lengthened, single words replaced, single bytes
// changed, and random edits. Each result starts from a fresh copy, so damage does not pile up
// between them. A seed of 100 bytes gives 100 + 1 + 500 + 300 + 300 = 1201 results, so the memory
// needed grows with the square of the seed's length.
std::vector<std::vector<uint8_t>> clipMutations(const std::vector<uint8_t>& seed)
{
    std::vector<std::vector<uint8_t>> out;
    const uint32_t size = static_cast<uint32_t>(seed.size());

    // Every proper prefix, from no bytes to one byte short of the whole.
    for (size_t n = 0; n < seed.size(); ++n)
        out.emplace_back(seed.begin(), seed.begin() + n);
    std::vector<uint8_t> longer = seed;
    longer.resize(seed.size() + 37, 0xff);
    out.push_back(longer);

    // Writes the lowest byte first, the same order in which old is put together below.
    auto setWord = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Steps through whole words only; one to three bytes left at the end are reached by the byte
    // loop further down.
    for (size_t at = 0; at + 4 <= seed.size(); at += 4) {
        // The top byte is made unsigned before the shift, because 0x80 or more shifted by 24 does
        // not fit a signed int.
        const uint32_t old = static_cast<uint32_t>(seed[at]) | seed[at + 1] << 8 |
                             seed[at + 2] << 16 | static_cast<uint32_t>(seed[at + 3]) << 24;
        // Differences that go below zero wrap as unsigned numbers: old - 1 is 0xffffffff when old
        // is 0. A value may equal the old word, which yields an unchanged copy.
        const uint32_t values[] = {0,          1,          2,          23,         24,
                                   25,         size,       size - 1,   size - 23,  size - 24,
                                   size + 1,   old + 1,    old - 1,    old * 2,    0x7fffffff,
                                   0x80000000, 0xffffffff, 0x10000000, 0x00010000, 6000};
        for (uint32_t v : values) {
            std::vector<uint8_t> m = seed;
            setWord(m, at, v);
            out.push_back(std::move(m));
        }
    }

    for (size_t at = 0; at < seed.size(); ++at) {
        // Flips the lowest bit, the highest bit, or all eight; since no mask is zero, the byte is
        // sure to change.
        for (uint8_t x : {0x01, 0x80, 0xff}) {
            std::vector<uint8_t> m = seed;
            m[at] ^= x;
            out.push_back(std::move(m));
        }
    }

    // Depends on the seed's length alone, so two seeds of equal length get the same positions and
    // values.
    Lcg rng{seed.size() * 2654435761ull + 17};
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> m = seed;
        const int edits = 1 + static_cast<int>(rng.next() % 6);
        // One to six edits, which may hit the same byte twice. Since C++17 the right side of an
        // assignment is evaluated first, so the new value is drawn before the position; swapping
        // the draws would change the corpus.
        for (int e = 0; e < edits && !m.empty(); ++e)
            m[rng.next() % m.size()] = static_cast<uint8_t>(rng.next());
        // About one result in four is also cut to a random shorter length, possibly to nothing.
        if (rng.next() % 4 == 0 && !m.empty())
            m.resize(rng.next() % m.size());
        out.push_back(std::move(m));
    }
    return out;
}
