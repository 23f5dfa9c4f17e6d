/*
 * Examines a take and its rig for signs that the motion cannot be carried to the figure, and for a
 * first frame that does not belong to the motion. The three problem functions return an empty
 * string when they find nothing, otherwise a full message for the user. hierarchyProblem needs
 * just the source and take, while the others also read the rig's mapping, rest pose or segments.
 * Lengths are judged against the skeleton's own rest extent, so those limits hold whatever units
 * the file uses.
 */
#include "mocapchecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string number(double v, const char* format = "%.3g")
{
    // Three significant digits by default: 0.01234 prints as "0.0123", 1234 as "1.23e+03".
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Angle of a rotation (degrees, 0 .. 180).
double turnDeg(const DzQuat& a, const DzQuat& b)
{
    // The rotation left between a and b. Since q and -q are the same turn, fabs on w picks the
    // shorter way round: a half-angle cosine of -0.707 reads as 90 degrees, not 270.
    const DzQuat d = a.conjugate() * b;
    const double v = std::sqrt(d.m_x * d.m_x + d.m_y * d.m_y + d.m_z * d.m_z);
    return 2.0 * std::atan2(v, std::fabs(d.m_w)) * (180.0 / 3.14159265358979323846);
}

// The largest distance between two mapped joints at rest: the skeleton's size.
double restExtent(const MvRig& rig)
{
    // Stays 0 when fewer than two joints are mapped.
    double size = 0;
    for (size_t a = 0; a < rig.sourceRest.size(); ++a)
        for (size_t b = a + 1; b < rig.sourceRest.size(); ++b)
            if (rig.boneOfJoint[a] >= 0 && rig.boneOfJoint[b] >= 0)
                size = std::max(size, (rig.sourceRest[a].pos - rig.sourceRest[b].pos).length());
    return size;
}

} // namespace

std::string hierarchyProblem(const MvMocapSource& source, const MvTake& take)
{
    const std::vector<int> keyed = animatedJoints(source, take);
    std::vector<bool> isKeyed(source.joints.size(), false);
    for (int j : keyed)
        isKeyed[j] = true;
    // Depth of each keyed joint among keyed joints; a figure has chains of three and more.
    std::vector<int> depth(source.joints.size(), 0);
    int deepest = 0;
    for (int j : keyed) {
        int p = source.joints[j].parent;
        // Climbs past nodes without keys, so a helper node between two keyed joints does not break
        // their chain.
        while (p >= 0 && !isKeyed[p])
            p = source.joints[p].parent;
        // Reads the ancestor's depth as already final, so keyed must list parents before their
        // children.
        depth[j] = p >= 0 ? depth[p] + 1 : 0;
        deepest = std::max(deepest, depth[j]);
    }
    // Depth counts from 0: hip, thigh and shin get 0, 1 and 2, so 2 means a chain of three.
    if (deepest >= 2)
        return std::string();
    int top = source.joints[keyed.front()].parent;
    const std::string under = top >= 0 ? source.joints[top].name : source.joints[keyed[0]].name;
    const std::string from = under.empty() ? "the file's top" : under;
    return "the take has no hierarchy: " +
           (keyed.size() == 1 ? "its one keyed node hangs from " + from
                              : "its " + std::to_string(keyed.size()) +
                                    " keyed nodes hang side by side from " + from) +
           " (a marker cloud or a flattened export), so there are no limbs to follow; export "
           "the skeleton with its joint hierarchy";
}

std::string sizeProblem(const MvMocapSource& source, const MvRig& rig)
{
    const double extent = restExtent(rig);
    const char* to = rig.heightsToAnkles ? "ankles" : "lowest point";
    // Negated so that a NaN height, or a zero height with zero extent, is refused too. For a
    // skeleton 180 units across the hip must stand more than 9 units up.
    if (!(rig.sourceHipHeight > kMinHipHeightShare * extent)) {
        return "the hip stands " + number(rig.sourceHipHeight) + " units above the " + to +
               " in the rest pose, next to nothing for a skeleton " + number(extent) +
               " units across: it does not stand up in its rest pose, so its motion cannot be "
               "sized to the figure; if it stands along another axis give --up, otherwise it "
               "is not a figure";
    }
    // Dividing by the unit takes the file's units out of the scale: scale 100 with a unit of 100
    // cm gives ratio 1, a figure of standard size. Without a stated unit the scale itself is
    // judged, so 250 is refused as "250 times smaller".
    const double unit = source.fileUnitCm > 0 ? source.fileUnitCm : 1.0;
    const double ratio = rig.scale / unit; // standard figure sizes per source figure size
    if (!(ratio <= kMaxSizeRatio && ratio >= 1.0 / kMaxSizeRatio)) {
        const double times = ratio > 1 ? ratio : 1.0 / ratio;
        return "the skeleton is " + number(times) + " times " +
               (ratio > 1 ? "smaller" : "larger") +
               " than the standard figure (hip height " + number(rig.sourceHipHeight) +
               (source.fileUnitCm > 0 ? " file units of " + number(unit) + " cm" : " units") +
               "), outside 1/100 to 100: it is not a figure at a size import can carry; check "
               "that the file holds a figure and that its units are set";
    }
    return std::string();
}

std::string stillBonesProblem(const MvMocapSource& source, const MvTake& take, const MvRig& rig,
                              const MvFrameSpan& span)
{
    const size_t n = source.joints.size();
    std::vector<MvJointPose> first, pose;
    // The span's first frame is the reference for every measurement below, so a joint that moves
    // away and comes back still counts.
    takePose(source, take, take.frameTimes[span.first], first);
    std::vector<double> ownTurn(n, 0.0), ownTravel(n, 0.0), parentTurn(n, 0.0),
        parentTravel(n, 0.0);
    // Rotation relative to the parent, so a joint merely carried along by its parent's turn reads
    // as still.
    auto local = [&](const std::vector<MvJointPose>& p, size_t j) {
        const int parent = source.joints[j].parent;
        return parent >= 0 ? p[parent].rot.conjugate() * p[j].rot : p[j].rot;
    };
    // Position in the parent's own frame, which a rigid limb keeps however the parent turns. It
    // indexes the parent unchecked, so the loop below skips top nodes before calling it.
    auto offset = [&](const std::vector<MvJointPose>& p, size_t j) {
        const int parent = source.joints[j].parent;
        return rotate(p[parent].rot.conjugate(), p[j].pos - p[parent].pos);
    };
    for (long f = span.first + 1; f <= span.last; ++f) {
        takePose(source, take, take.frameTimes[f], pose);
        for (size_t j = 0; j < n; ++j) {
            const int parent = source.joints[j].parent;
            // The hip is left out because its travel is keyed separately and would hide that
            // nothing else moves.
            if (rig.boneOfJoint[j] < 0 || parent < 0 || static_cast<int>(j) == rig.hipJoint)
                continue;
            ownTurn[j] = std::max(ownTurn[j], turnDeg(local(first, j), local(pose, j)));
            ownTravel[j] = std::max(ownTravel[j], (offset(pose, j) - offset(first, j)).length());
            parentTurn[j] = std::max(parentTurn[j], turnDeg(first[parent].rot, pose[parent].rot));
            parentTravel[j] =
                std::max(parentTravel[j], (pose[parent].pos - first[parent].pos).length());
        }
    }
    // A bone that never turns while its parent moves is a marker's stand-in when its own
    // keyed position moves it instead (a rigid limb held still keeps its offset too); when
    // no mapped bone turns at all, the clip would move only the hip whatever the keys say.
    const double extent = restExtent(rig);
    std::vector<std::string> still, moved;
    int mapped = 0;
    for (size_t j = 0; j < n; ++j) {
        if (rig.boneOfJoint[j] < 0 || source.joints[j].parent < 0 ||
            static_cast<int>(j) == rig.hipJoint)
            continue;
        ++mapped;
        // The parent must turn more than 2 degrees or travel more than 1% of the extent (1.8 units
        // of 180); otherwise a bone at rest in a quiet take would be counted as still.
        const bool parentMoves = parentTurn[j] > 2.0 || parentTravel[j] > 0.01 * extent;
        if (ownTurn[j] < 0.01 && parentMoves) {
            still.push_back(source.joints[j].name);
            if (ownTravel[j] > 0.01 * extent)
                moved.push_back(source.joints[j].name);
        }
    }
    // moved is a subset of still. With 20 mapped bones, 10 that shift without turning are enough
    // for the marker verdict.
    const bool markers = !moved.empty() && static_cast<int>(moved.size()) * 2 >= mapped;
    // Without the mapped > 0 test, a rig that maps just the hip would match as 0 == 0 and be
    // refused.
    const bool none = mapped > 0 && static_cast<int>(still.size()) == mapped;
    if (!markers && !none)
        return std::string();
    std::string names;
    for (size_t i = 0; i < still.size() && i < 6; ++i)
        names += (i ? ", " : "") + still[i];
    // At most six names are listed: nine still bones give six names "and 3 more".
    if (still.size() > 6)
        names += " and " + std::to_string(still.size() - 6) + " more";
    return std::to_string(still.size()) + " of the " + std::to_string(mapped) +
           " mapped bones never move while their parents do (" + names + "): " +
           (markers ? "the file keys where its points are, not how its joints turn (a marker "
                      "cloud?), so "
                    : "") +
           "only the hip would move; import a skeleton whose joints turn (solved from the "
           "markers) or check the bone map";
}

MvRestFrame leadingRestFrame(const MvMocapSource& source, const MvTake& take, const MvRig& rig)
{
    MvRestFrame r;
    if (take.frameTimes.size() < 3)
        return r;
    std::vector<MvJointPose> a, b;
    takePose(source, take, take.frameTimes[0], a);
    takePose(source, take, take.frameTimes[1], b);
    for (size_t i = 0; i < rig.segments.size(); ++i) {
        const MvSegment& s = rig.segments[i];
        if (s.role == MvSegment::Role::Branch)
            continue;
        const MvVec u = a[s.toJoint].pos - a[s.fromJoint].pos;
        const MvVec v = b[s.toJoint].pos - b[s.fromJoint].pos;
        if (!(u.length() > 0 && v.length() > 0))
            continue;
        const double deg = angleBetweenDeg(u, v);
        // jumpDeg starts at 0, so segment stays -1 when nothing turned. Both are filled in even if
        // found ends up false.
        if (deg > r.jumpDeg) {
            r.jumpDeg = deg;
            r.segment = static_cast<int>(i);
        }
    }
    const double dt = take.frameTimes[1] - take.frameTimes[0];
    // Which limit decides depends on the frame rate. At 30 frames a second the speed limit allows
    // 1500 / 30 = 50 degrees and is the stricter one; at 120 it allows 12.5, so the fixed 25
    // degrees decides.
    r.found = r.jumpDeg > kRestJumpDeg && r.jumpDeg > kMaxLimbDegPerSecond * dt;
    return r;
}
