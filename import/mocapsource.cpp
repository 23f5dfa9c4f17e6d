/*
 * Turns joint transforms and key tracks into world poses, and checks whether a take is fit for
 * that. restPose and takePose each build one local affine per joint and pass the list to
 * worldPoses, which multiplies down the hierarchy in one forward pass and so needs parents ahead
 * of their children. takePose relies on keys sorted by time and does not test values; takeProblem
 * does, and returns a sentence for the first obstacle it meets. Nothing is kept between calls.
 */
#include "mocapsource.h"

#include "dzmatrix3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// An affine transform: 3 x 3 linear part (rotation times scale) and a translation.
struct Affine
{
    DzMatrix3 m;
    MvVec t;

    MvVec apply(const MvVec& v) const
    {
        return MvVec(m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                     m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                     m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z) +
               t;
    }
    // Applies o first, so parent * child gives the child's world transform. The child's
    // translation goes through apply, which turns, scales and shifts it by the parent.
    Affine operator*(const Affine& o) const { return Affine{m * o.m, apply(o.t)}; }
};

Affine toAffine(const MvVec& pos, const DzQuat& rot, const MvVec& scale)
{
    Affine a{DzMatrix3(rot), pos};
    const double s[3] = {scale.x, scale.y, scale.z};
    // Scaling column c gives R * S: the scale acts along the joint's own axes before it turns.
    // With scale (2, 1, 1) and a quarter turn about z, (1, 0, 0) lands on (0, 2, 0).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.m.m[r][c] *= s[c];
    return a;
}

// The rotation of a linear part that may carry scale: its columns made orthonormal
// (Gram-Schmidt from x), which is exact for uniform scale.
DzQuat rotationOf(const DzMatrix3& m)
{
    MvVec x(m.m[0][0], m.m[1][0], m.m[2][0]);
    MvVec y(m.m[0][1], m.m[1][1], m.m[2][1]);
    x = x.normalized();
    y = (y - x * y.dot(x)).normalized();
    const MvVec z = x.cross(y);
    // z has length 1 when x and y are usable and 0 when either collapsed, as with a zero scale;
    // the default rotation then stands in. As z comes from the cross product, a mirroring scale
    // still yields a proper rotation.
    if (z.length() < 0.5)
        return DzQuat();
    const DzMatrix3 r(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return DzQuat(r).normalized();
}

// Index of the last key at or before t (0 when t lies before the first).
template <typename Key> size_t keyBefore(const std::vector<Key>& keys, double t)
{
    // The first key later than t, so the one before it is wanted. Of keys with equal times the
    // last wins: times 0, 1, 1, 2 with t = 1 give index 2. An empty list gives 0, which must not
    // be used as an index.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](double v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

MvVec sampleVec(const std::vector<MvVecKey>& keys, double t)
{
    const size_t i = keyBefore(keys, t);
    // Holds the end values: i is the last key past the end, and t <= time covers both an exact hit
    // and a time before the first key. The list must not be empty.
    if (i + 1 >= keys.size() || t <= keys[i].time)
        return keys[i].value;
    const double span = keys[i + 1].time - keys[i].time;
    const double u = span > 0 ? (t - keys[i].time) / span : 0.0;
    return keys[i].value + (keys[i + 1].value - keys[i].value) * u;
}

DzQuat sampleQuat(const std::vector<MvQuatKey>& keys, double t)
{
    const size_t i = keyBefore(keys, t);
    if (i + 1 >= keys.size() || t <= keys[i].time)
        return keys[i].value.normalized();
    const double span = keys[i + 1].time - keys[i].time;
    const double u = span > 0 ? (t - keys[i].time) / span : 0.0;
    return DzQuat::slerp(keys[i].value.normalized(), keys[i + 1].value.normalized(), u);
}

void worldPoses(const MvMocapSource& source, const std::vector<Affine>& local,
                std::vector<MvJointPose>& out)
{
    const size_t n = source.joints.size();
    std::vector<Affine> world(n);
    out.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const int p = source.joints[j].parent;
        // world[p] must be final already, hence parents first. The product keeps ancestors' scale,
        // which stretches child offsets; only the reported rotation drops it.
        world[j] = p >= 0 ? world[p] * local[j] : local[j];
        out[j].pos = world[j].t;
        out[j].rot = rotationOf(world[j].m);
    }
}

bool finite(const DzQuat& q)
{
    // A quaternion of almost no length is refused too, as it cannot be normalised to a rotation.
    return std::isfinite(q.m_x) && std::isfinite(q.m_y) && std::isfinite(q.m_z) &&
           std::isfinite(q.m_w) && q.length() > 1e-6;
}

// The frame of a key time, for messages: the index of the nearest frame time.
size_t frameOf(const MvTake& take, double t)
{
    if (!std::isfinite(t) || take.frameTimes.empty())
        return 0;
    const auto it = std::lower_bound(take.frameTimes.begin(), take.frameTimes.end(), t);
    if (it == take.frameTimes.end())
        return take.frameTimes.size() - 1;
    return static_cast<size_t>(it - take.frameTimes.begin());
}

std::string notANumber(const MvMocapSource& source, int joint, const char* what,
                       const std::string& where)
{
    return "joint " + source.joints[joint].name + " has a " + what +
           " that is not a finite number (" + where + ")";
}

} // namespace

int findJoint(const MvMocapSource& source, const std::string& name)
{
    for (size_t j = 0; j < source.joints.size(); ++j)
        if (source.joints[j].name == name)
            return static_cast<int>(j);
    return -1;
}

std::vector<int> animatedJoints(const MvMocapSource& source, const MvTake& take)
{
    // Flags instead of a list of indices: a joint with two tracks appears once, and the result
    // comes out in node order.
    std::vector<bool> keyed(source.joints.size(), false);
    for (const MvJointTrack& t : take.tracks)
        if (t.joint >= 0 && t.joint < static_cast<int>(keyed.size()))
            keyed[t.joint] = true;
    std::vector<int> out;
    for (size_t j = 0; j < keyed.size(); ++j)
        if (keyed[j])
            out.push_back(static_cast<int>(j));
    return out;
}

void restPose(const MvMocapSource& source, std::vector<MvJointPose>& out)
{
    std::vector<Affine> local(source.joints.size());
    for (size_t j = 0; j < local.size(); ++j) {
        const MvTransform& r = source.joints[j].rest;
        local[j] = toAffine(r.pos, r.rot.normalized(), r.scale);
    }
    worldPoses(source, local, out);
}

void takePose(const MvMocapSource& source, const MvTake& take, double time,
              std::vector<MvJointPose>& out)
{
    std::vector<MvTransform> parts(source.joints.size());
    // Starting from rest lets a track without keys for a part leave that part alone.
    for (size_t j = 0; j < parts.size(); ++j)
        parts[j] = source.joints[j].rest;
    for (const MvJointTrack& t : take.tracks) {
        if (t.joint < 0 || t.joint >= static_cast<int>(parts.size()))
            continue;
        MvTransform& p = parts[t.joint];
        if (!t.pos.empty())
            p.pos = sampleVec(t.pos, time);
        if (!t.rot.empty())
            p.rot = sampleQuat(t.rot, time);
        if (!t.scale.empty())
            p.scale = sampleVec(t.scale, time);
    }
    std::vector<Affine> local(parts.size());
    for (size_t j = 0; j < parts.size(); ++j)
        local[j] = toAffine(parts[j].pos, parts[j].rot.normalized(), parts[j].scale);
    worldPoses(source, local, out);
}

std::string takeProblem(const MvMocapSource& source, const MvTake& take)
{
    // Written as a negated comparison so that NaN is caught as well.
    if (!(take.ticksPerSecond > 0) || !std::isfinite(take.ticksPerSecond)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", take.ticksPerSecond);
        return std::string("the take has no usable frame rate (") + buf + " ticks a second)";
    }
    if (take.tracks.empty())
        return "the take keys no joint";
    // Joints without keys are checked too, since their rest transforms enter the world poses of
    // their descendants.
    for (const MvSourceJoint& j : source.joints) {
        const MvTransform& r = j.rest;
        // The index comes from the element's address, so j has to stay a reference into the
        // vector; a copy would break it.
        const int index = static_cast<int>(&j - source.joints.data());
        if (!r.pos.isFinite() || !finite(r.rot) || !r.scale.isFinite())
            return notANumber(source, index, "rest transform", "its offset");
    }
    for (const MvJointTrack& t : take.tracks) {
        if (t.joint < 0 || t.joint >= static_cast<int>(source.joints.size()))
            return "the take keys a node the file does not hold";
        auto check = [&](const auto& keys, const char* what, auto valueOk) -> std::string {
            // Starts below any finite time so that the first key passes. Equal times are allowed,
            // but a step back is not, because keyBefore searches by bisection.
            double last = -INFINITY;
            for (const auto& k : keys) {
                // Must precede the order test: NaN < last is false and would slip through it.
                if (!std::isfinite(k.time))
                    return notANumber(source, t.joint, "key time", "near the end of the take");
                if (k.time < last)
                    return "joint " + source.joints[t.joint].name + " has keys out of time order";
                last = k.time;
                if (!valueOk(k.value))
                    return notANumber(source, t.joint, what,
                                      "frame " + std::to_string(frameOf(take, k.time)));
            }
            return std::string();
        };
        auto vecOk = [](const MvVec& v) { return v.isFinite(); };
        std::string why = check(t.pos, "position", vecOk);
        if (why.empty())
            why = check(t.rot, "rotation", [](const DzQuat& q) { return finite(q); });
        if (why.empty())
            why = check(t.scale, "scale", vecOk);
        if (!why.empty())
            return why;
    }
    const size_t frames = take.frameTimes.size();
    if (frames < 2)
        return frames == 1 ? "the take has only one frame" : "the take has no frames";
    const double duration = take.frameTimes.back() - take.frameTimes.front();
    if (!(duration > 0) || !std::isfinite(duration))
        return "the take lasts no time";
    // Frames bound intervals, so there is one interval fewer: 61 frames over 1 second make 60 a
    // second. Uneven spacing is averaged.
    const double fps = static_cast<double>(frames - 1) / duration;
    if (fps > kMaxSourceFps) {
        char buf[96];
        std::snprintf(buf, sizeof buf,
                      "the take's frame rate of %.6g frames a second is not plausible", fps);
        return buf;
    }
    return std::string();
}
