// The generated corpus: small captures in BVH text and deterministic damage to them.

#include "mocapfuzz.h"

#include "bvhbuilder.h"

#include <cctype>
#include <random>

namespace {

// Parents are indices into this same list, and each joint stands after its parent. LowerBack, Neck
// and both shoulders sit exactly on their parents; the flag decides whether they stay there.
std::vector<BvhJoint> segmentSkeleton(bool zeroLengthJoints)
{
    std::vector<BvhJoint> j = {{"Hips", -1, {0, 0, 0}},
                               {"LeftUpLeg", 0, {1.5, -1.5, 0.8}},
                               {"LeftLeg", 1, {2.4, -6.7, 0}},
                               {"LeftFoot", 2, {2.5, -7, 0}},
                               {"LeftToeBase", 3, {0.2, -0.4, 2.3}},
                               {"RightUpLeg", 0, {-1.5, -1.5, 0.8}},
                               {"RightLeg", 5, {-2.4, -6.7, 0}},
                               {"RightFoot", 6, {-2.5, -7, 0}},
                               {"RightToeBase", 7, {-0.2, -0.4, 2.3}},
                               {"LowerBack", 0, {0, 0, 0}},
                               {"Spine", 9, {0, 2, -0.2}},
                               {"Spine1", 10, {0, 2, 0}},
                               {"Neck", 11, {0, 0, 0}},
                               {"Neck1", 12, {0, 1.7, 0.2}},
                               {"Head", 13, {0.1, 1.8, -0.1}},
                               {"LeftShoulder", 11, {0, 0, 0}},
                               {"LeftArm", 15, {3.4, 1.2, -0.3}},
                               {"LeftForeArm", 16, {5, 0, 0}},
                               {"LeftHand", 17, {3.5, 0, 0}},
                               {"RightShoulder", 11, {0, 0, 0}},
                               {"RightArm", 19, {-3.4, 1.2, -0.3}},
                               {"RightForeArm", 20, {-5, 0, 0}},
                               {"RightHand", 21, {-3.5, 0, 0}}};
    // The root is left out by its parent of -1, as its zero offset is a position and not a bone
    // length. The exact compare with 0 works because those offsets are literal zeros.
    if (!zeroLengthJoints)
        for (BvhJoint& b : j)
            if (b.offset.length() == 0 && b.parent >= 0)
                b.offset = MvVec(0, 0.5, 0);
    return j;
}

// Larger in scale than segmentSkeleton, with no zero offset below the root. The legs reach 42 + 43
// + 6.5 = 91.5 down, which fits the hip height of 92 given to motion().
std::vector<BvhJoint> jointSkeleton()
{
    return {{"Hips", -1, {0, 0, 0}},           {"Ab", 0, {0, 8, 0}},
            {"Chest", 1, {0, 22, 0}},          {"Neck", 2, {0, 22, 0}},
            {"Head", 3, {0, 11, 0}},           {"LeftCollar", 2, {0, 22, 0}},
            {"LeftShoulder", 5, {20, 0, 0}},   {"LeftElbow", 6, {25, 0, 0}},
            {"LeftWrist", 7, {23, 0, 0}},      {"RightCollar", 2, {0, 22, 0}},
            {"RightShoulder", 9, {-20, 0, 0}}, {"RightElbow", 10, {-25, 0, 0}},
            {"RightWrist", 11, {-23, 0, 0}},   {"LeftHip", 0, {12, 0, 0}},
            {"LeftKnee", 13, {0, -42, 0}},     {"LeftAnkle", 14, {0, -43, 0}},
            {"LeftToes", 15, {0, -6.5, 15}},   {"RightHip", 0, {-12, 0, 0}},
            {"RightKnee", 17, {0, -42, 0}},    {"RightAnkle", 18, {0, -43, 0}},
            {"RightToes", 19, {0, -6.5, 15}}};
}

// Each frame draws its angles afresh, so a joint can jump by up to 160 degrees between neighbours.
// The joint count must be that of the skeleton written with it, since a frame holds one rotation
// per joint in list order.
std::vector<BvhFrame> motion(size_t joints, int count, double hipHeight, int seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-80, 80);
    std::vector<BvhFrame> frames(count);
    for (int f = 0; f < count; ++f) {
        // The root drifts steadily, to x = 7.7 and z = 2.2 at frame 11, while the height wavers by
        // at most 80 / 40 = 2.
        frames[f].root = MvVec(0.7 * f, hipHeight + d(rng) / 40, 0.2 * f);
        for (size_t j = 0; j < joints; ++j)
            frames[f].zyx.push_back(MvVec(d(rng), d(rng), d(rng)));
    }
    return frames;
}

} // namespace

std::vector<std::string> mocapSeedCorpus()
{
    const std::vector<BvhJoint> cmu = segmentSkeleton(true);
    const std::vector<BvhJoint> plain = segmentSkeleton(false);
    const std::vector<BvhJoint> joints = jointSkeleton();
    return {
        bvhText(cmu, 1.0 / 120, motion(cmu.size(), 12, 17.9, 1)),
        bvhText(plain, 1.0 / 30, motion(plain.size(), 8, 17.9, 2)),
        bvhText(joints, 0.01, motion(joints.size(), 10, 92, 3)),
    };
}

std::vector<std::string> mocapMutations(const std::string& seed)
{
    // The step below is more than a 23rd of the length, so there are at most 23 cuts, the first of
    // them empty. For 4600 characters it is 201 and the last cut keeps 4422.
    std::vector<std::string> out;
    // Cut short anywhere in the hierarchy or the motion.
    for (size_t n = 0; n < seed.size(); n += seed.size() / 23 + 1)
        out.push_back(seed.substr(0, n));
    // Numbers: each tenth one replaced by a boundary value in turn.
    std::vector<size_t> numbers;
    // A number counts only at the start of a word: the 1 in Spine1 is passed over, and -0.5 is
    // noted once, at its sign.
    for (size_t i = 0; i < seed.size(); ++i)
        if ((std::isdigit(static_cast<unsigned char>(seed[i])) || seed[i] == '-') &&
            (i == 0 || std::isspace(static_cast<unsigned char>(seed[i - 1]))))
            numbers.push_back(i);
    // 3e9 is beyond a signed 32-bit integer, the square of 1e38 is beyond a float, and 1e-38 is
    // below the smallest normal float.
    const char* const values[] = {"0",   "-0",  "1e38", "-1e38", "1e-38",
                                  "nan", "inf", "-inf", "3e9",   "0.000001"};
    // Number 0 gets the first value, number 10 the second, and number 100 starts the list again.
    // Each text carries one replacement.
    for (size_t k = 0; k < numbers.size(); k += 10) {
        const size_t at = numbers[k];
        size_t end = at;
        while (end < seed.size() && !std::isspace(static_cast<unsigned char>(seed[end])))
            ++end;
        std::string m = seed;
        m.replace(at, end - at, values[(k / 10) % 10]);
        out.push_back(m);
    }
    // Seeded random edits: a byte flipped, a word dropped, a line doubled.
    std::mt19937 rng(static_cast<unsigned>(seed.size()));
    for (int i = 0; i < 60; ++i) {
        std::string m = seed;
        // The seed must not be empty, as its length is the divisor here.
        const size_t at = rng() % m.size();
        switch (i % 3) {
        case 0:
            // Only bits 0 to 6 are flipped, so ASCII stays ASCII: '1' with bit 6 flipped becomes
            // 'q'.
            m[at] = static_cast<char>(m[at] ^ (1 << (rng() % 7)));
            break;
        case 1: {
            // The cut starts at the drawn place, so a word may lose only its tail. On a space or
            // newline nothing is erased.
            const size_t end = m.find_first_of(" \n", at);
            m.erase(at, (end == std::string::npos ? m.size() : end) - at);
            break;
        }
        default: {
            const size_t begin = m.rfind('\n', at);
            const size_t end = m.find('\n', at);
            // The copied piece has its leading newline but not the closing one, so inserting it at
            // the line's end doubles the line: A, B, C becomes A, B, B, C. A line without a
            // newline on both sides is left as it is.
            if (begin != std::string::npos && end != std::string::npos)
                m.insert(end, m.substr(begin, end - begin));
        }
        }
        out.push_back(m);
    }
    return out;
}
