/*
 * Carries the motion of a source skeleton over to a figure's bones. buildRig compares the two
 * skeletons at rest and stores what each frame needs: joint and bone maps, segments between mapped
 * joints, a correction per mapped joint and a height scale. followSlidingSegments can then mark
 * further joints of that rig for a take, which has to happen before retargetFrame reads the marks.
 * retargetFrame yields rotations only; the hip's place comes from hipPosition, which accepts an
 * ankle height such as lowestAnkle returns.
 */
#include "retarget.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// "lThigh" and "rThigh" are sides of one limb; "abdomen" is on the centre line.
bool isSideBone(const std::string& name)
{
    // The capital in second place separates a side prefix from a word that merely begins with l or
    // r.
    return name.size() >= 2 && (name[0] == 'l' || name[0] == 'r') &&
           std::isupper(static_cast<unsigned char>(name[1]));
}

bool descendsFrom(const MvTargetSkeleton& target, int bone, int ancestor)
{
    // The climb starts at the parent, so a bone does not count as its own descendant.
    for (int b = target.bones[bone].parent; b >= 0; b = target.bones[b].parent)
        if (b == ancestor)
            return true;
    return false;
}

// Size of a skeleton: the largest distance of a point from the first; sets what "no length"
// means for a segment.
template <typename Points> double extent(const Points& points)
{
    double size = 0;
    for (const MvVec& p : points)
        size = std::max(size, (p - points.front()).length());
    // Falls back to 1 when all points coincide, so that tolerances derived from the size stay
    // above zero.
    return size > 0 ? size : 1.0;
}

MvVec sourceVector(const std::vector<MvJointPose>& pose, const MvSegment& s)
{
    return pose[s.toJoint].pos - pose[s.fromJoint].pos;
}

MvVec figureVector(const MvTargetSkeleton& target, const MvSegment& s)
{
    return target.bones[s.toBone].origin - target.bones[s.fromBone].origin;
}

// Hip to ankle on one side with the leg straight: the pelvis drop plus thigh and shin.
bool legHeight(const std::vector<MvVec>& points, int hip, int thigh, int shin, int foot,
               double* height)
{
    // A negative index stands for a joint or bone that is not mapped or not found.
    if (hip < 0 || thigh < 0 || shin < 0 || foot < 0)
        return false;
    *height = (points[hip].y - points[thigh].y) + (points[shin] - points[thigh]).length() +
              (points[foot] - points[shin]).length();
    // Hip at y 100, thigh at 92, a thigh 45 long and a shin 42 long give 8 + 45 + 42 = 95, however
    // far the knee bends at rest. Zero or less is refused, as the source's height later serves as
    // a divisor.
    return *height > 0;
}

// The rotation taking a bone's primary and cross segments (a1, a2) onto the source's (b1, b2)
// when the two pairs need not have the same angle between them: halfway between holding the
// primary exactly and holding the cross segment exactly, so neither takes the whole difference.
// (A capture's lower back bends between the hip and its spine segment; the pelvis line does
// not.)
DzQuat balancedRotation(const MvVec& a1, const MvVec& a2, const MvVec& b1, const MvVec& b2)
{
    // The second call swaps both pairs and so holds the cross segment exactly. If the segments are
    // 90 degrees apart on the figure and 80 on the source, each ends up 5 degrees off instead of
    // one taking all 10.
    return DzQuat::slerp(rotationBetweenPairs(a1, a2, b1, b2), rotationBetweenPairs(a2, a1, b2, b1),
                         0.5)
        .normalized();
}

} // namespace

int findBone(const MvTargetSkeleton& target, const std::string& name)
{
    for (size_t b = 0; b < target.bones.size(); ++b)
        if (target.bones[b].name == name)
            return static_cast<int>(b);
    return -1;
}

std::string MvSegment::label(const MvTargetSkeleton& target) const
{
    return target.bones[fromBone].name + "-" + target.bones[toBone].name;
}

// Works on a local rig and hands it over at the end, so *out is untouched when this returns false.
bool buildRig(const MvMocapSource& source, const MvBinding& binding, const MvTargetSkeleton& target,
              MvRig* out, std::string* error)
{
    MvRig rig;
    const size_t n = source.joints.size();
    rig.boneOfJoint.assign(n, -1);
    rig.jointOfBone.assign(target.bones.size(), -1);
    // The binding may be shorter than the joint list; joints beyond its end, like those with an
    // empty name, stay unmapped at -1.
    for (size_t j = 0; j < n && j < binding.boneOfJoint.size(); ++j) {
        const std::string& name = binding.boneOfJoint[j];
        if (name.empty())
            continue;
        const int b = findBone(target, name);
        if (b < 0) {
            *error = "the figure has no bone " + name;
            return false;
        }
        rig.boneOfJoint[j] = b;
        // When two joints name the same bone, the later one drives it.
        rig.jointOfBone[b] = static_cast<int>(j);
    }
    rig.hipBone = findBone(target, "hip");
    rig.hipJoint = rig.hipBone >= 0 ? rig.jointOfBone[rig.hipBone] : -1;
    // The hip joint is used as an index from here on and anchors the height scale, so a rig
    // without it is refused.
    if (rig.hipJoint < 0) {
        *error = "no joint drives the hip";
        return false;
    }
    restPose(source, rig.sourceRest);

    std::vector<MvVec> sourcePoints;
    // The hip goes in first because extent measures from the first point.
    sourcePoints.push_back(rig.sourceRest[rig.hipJoint].pos);
    for (const MvJointPose& p : rig.sourceRest)
        sourcePoints.push_back(p.pos);
    std::vector<MvVec> figurePoints;
    figurePoints.push_back(target.bones[rig.hipBone].origin);
    for (const MvTargetBone& b : target.bones)
        figurePoints.push_back(b.origin);
    // Tolerances follow each skeleton's own size and unit: one reaching 100 units from the hip
    // treats segments under 0.01 as having no direction.
    const double sourceEps = 1e-4 * extent(sourcePoints);
    const double figureEps = 1e-4 * extent(figurePoints);

    // Chain segments: each mapped joint from its nearest mapped ancestor.
    rig.primaryOf.assign(n, -1);
    rig.crossOf.assign(n, -1);
    rig.foldsPrimary.assign(n, false);
    // Per joint: the chain segments leaving it, the one arriving at it (-1 for none), and whether
    // the arriving one skips unmapped joints.
    std::vector<std::vector<int>> childSegments(n);
    std::vector<int> incoming(n, -1);
    std::vector<bool> passesUnmapped(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (rig.boneOfJoint[k] < 0)
            continue;
        int j = source.joints[k].parent;
        bool passed = false;
        // Climbs over unmapped joints. If a mapped hip is followed by an unmapped joint and then a
        // mapped chest, the segment runs from hip to chest and is noted as passing a joint that
        // may bend on its own.
        while (j >= 0 && rig.boneOfJoint[j] < 0) {
            passed = true;
            j = source.joints[j].parent;
        }
        if (j < 0)
            continue;
        MvSegment s;
        s.fromJoint = j;
        s.toJoint = static_cast<int>(k);
        s.fromBone = rig.boneOfJoint[j];
        s.toBone = rig.boneOfJoint[k];
        if (!descendsFrom(target, s.toBone, s.fromBone))
            continue; // the map crosses the figure's hierarchy: no rigid segment to follow
        // Too short to give a dependable direction. The joint stays mapped and still receives a
        // correction further down.
        if (sourceVector(rig.sourceRest, s).length() < sourceEps ||
            figureVector(target, s).length() < figureEps)
            continue;
        passesUnmapped[k] = passed;
        // Taken before the push_back below, so it is the index the new segment will get.
        incoming[k] = static_cast<int>(rig.segments.size());
        childSegments[j].push_back(static_cast<int>(rig.segments.size()));
        rig.segments.push_back(s);
    }

    // Primary and cross segments per joint.
    for (size_t j = 0; j < n; ++j) {
        const std::vector<int>& kids = childSegments[j];
        if (kids.empty())
            continue;
        int primary = -1;
        // The first child on the centre line wins: with abdomen, lThigh and rThigh below the hip,
        // the abdomen is primary and the thighs are left to form the cross segment.
        for (int s : kids)
            if (primary < 0 && !isSideBone(target.bones[rig.segments[s].toBone].name))
                primary = s;
        if (primary < 0 && incoming[j] >= 0) {
            // The child that carries the limb on: nearest the direction the limb arrives in.
            const MvVec in = figureVector(target, rig.segments[incoming[j]]).normalized();
            // Below the smallest dot product of two unit vectors, -1, so even a child pointing
            // straight back is accepted. On a tie the earlier child stays.
            double best = -2;
            for (int s : kids) {
                const double d = figureVector(target, rig.segments[s]).normalized().dot(in);
                if (d > best) {
                    best = d;
                    primary = s;
                }
            }
        }
        // Neither a centre child nor an arriving segment to compare with: the first child in
        // source order has to do.
        if (primary < 0)
            primary = kids.front();
        rig.primaryOf[j] = primary;
        rig.segments[primary].role = MvSegment::Role::Limb;
        // If the primary segment skips joints, this joint's rotation alone does not tell where the
        // segment points, so retargetFrame has to measure it.
        rig.foldsPrimary[j] = passesUnmapped[rig.segments[primary].toJoint];

        for (int a : kids) {
            const std::string& left = target.bones[rig.segments[a].toBone].name;
            if (left[0] != 'l' || !isSideBone(left) || rig.crossOf[j] >= 0)
                continue;
            for (int b : kids) {
                if (target.bones[rig.segments[b].toBone].name != "r" + left.substr(1))
                    continue;
                // Runs from the right child to the left one, on source and figure alike. Reversing
                // only one of them would turn the joint half way round.
                MvSegment c;
                c.fromJoint = rig.segments[b].toJoint;
                c.toJoint = rig.segments[a].toJoint;
                c.fromBone = rig.segments[b].toBone;
                c.toBone = rig.segments[a].toBone;
                c.role = MvSegment::Role::Cross;
                // A pair whose ends coincide gives no line; crossOf stays -1 and the joint follows
                // its primary segment alone.
                if (sourceVector(rig.sourceRest, c).length() < sourceEps ||
                    figureVector(target, c).length() < figureEps)
                    continue;
                rig.crossOf[j] = static_cast<int>(rig.segments.size());
                rig.segments.push_back(c);
            }
        }
    }

    // Rest corrections, parents first so a joint without segments can take its ancestor's.
    rig.correction.assign(n, DzQuat());
    for (size_t j = 0; j < n; ++j) {
        if (rig.boneOfJoint[j] < 0)
            continue;
        // A correction turns the figure's rest directions onto the source's. In the source's rest
        // pose it is the whole rotation of the bone, so the figure takes up the source's stance.
        const int p = rig.primaryOf[j];
        const int c = rig.crossOf[j];
        if (p >= 0 && c >= 0) {
            rig.correction[j] = balancedRotation(figureVector(target, rig.segments[p]),
                                                 figureVector(target, rig.segments[c]),
                                                 sourceVector(rig.sourceRest, rig.segments[p]),
                                                 sourceVector(rig.sourceRest, rig.segments[c]));
        } else if (p >= 0 || c >= 0) {
            // One direction leaves the twist about it open; the smallest rotation adds none of its
            // own.
            const MvSegment& s = rig.segments[p >= 0 ? p : c];
            rig.correction[j] =
                rotationBetween(figureVector(target, s), sourceVector(rig.sourceRest, s));
        } else {
            // Joints without segments, such as the ends of chains, copy the nearest mapped
            // ancestor. Its index is lower, so its correction is already final.
            int a = source.joints[j].parent;
            while (a >= 0 && rig.boneOfJoint[a] < 0)
                a = source.joints[a].parent;
            rig.correction[j] = a >= 0 ? rig.correction[a] : DzQuat();
        }
    }

    // Hip height: to the ankles along straight legs where the legs are mapped.
    rig.figureHipRestY = target.bones[rig.hipBone].origin.y;
    // Unlike sourcePoints, this has no extra hip in front, so joint indices fit it directly; the
    // same holds for origins and bone indices.
    std::vector<MvVec> restPoints;
    for (const MvJointPose& p : rig.sourceRest)
        restPoints.push_back(p.pos);
    std::vector<MvVec> origins;
    for (const MvTargetBone& b : target.bones)
        origins.push_back(b.origin);
    double sourceSum = 0, figureSum = 0, ankleSum = 0;
    int sides = 0;
    for (const char* side : {"l", "r"}) {
        const std::string s(side);
        const int thigh = findBone(target, s + "Thigh");
        const int shin = findBone(target, s + "Shin");
        const int foot = findBone(target, s + "Foot");
        if (thigh < 0 || shin < 0 || foot < 0)
            continue;
        double hs = 0, hf = 0;
        if (legHeight(restPoints, rig.hipJoint, rig.jointOfBone[thigh], rig.jointOfBone[shin],
                      rig.jointOfBone[foot], &hs) &&
            legHeight(origins, rig.hipBone, thigh, shin, foot, &hf)) {
            // A side counts only if both skeletons give a height for it, so the averages compare
            // the same legs.
            sourceSum += hs;
            figureSum += hf;
            ankleSum += target.bones[foot].origin.y;
            // Filled only together with sides, so heightsToAnkles being set means there is at
            // least one ankle to look up.
            rig.ankleJoints.push_back(rig.jointOfBone[foot]);
            ++sides;
        }
    }
    if (sides > 0) {
        rig.heightsToAnkles = true;
        rig.sourceHipHeight = sourceSum / sides;
        rig.figureHipHeight = figureSum / sides;
        rig.figureAnkleHeight = ankleSum / sides;
    } else {
        // Without ankles the floor is the lowest joint or, for legs of one bone each, the
        // lowest point of the model's mesh.
        double lowest = rig.sourceRest[rig.hipJoint].pos.y;
        for (const MvVec& p : restPoints)
            lowest = std::min(lowest, p.y);
        for (const MvVec& p : source.meshPoints)
            lowest = std::min(lowest, p.y);
        double figureLowest = rig.figureHipRestY;
        for (const MvVec& p : origins)
            figureLowest = std::min(figureLowest, p.y);
        rig.sourceHipHeight = rig.sourceRest[rig.hipJoint].pos.y - lowest;
        // The figure's floor is y = 0 unless something reaches below it: a hip at 100 gives 102
        // with a lowest origin at -2, but 100 with one at 5.
        rig.figureHipHeight = rig.figureHipRestY - std::min(0.0, figureLowest);
    }
    // Covers size and unit in one factor: a source hip height of 0.9 and a figure's of 90 give
    // 100. A source height of zero, where nothing lies below the hip, gives 1.
    rig.scale = rig.sourceHipHeight > 0 ? rig.figureHipHeight / rig.sourceHipHeight : 1.0;
    *out = std::move(rig);
    return true;
}

// Expects a rig built from the same source. It only sets marks and clears none, so calls for
// several takes add up.
void followSlidingSegments(MvRig* rig, const MvMocapSource& source, const MvTake& take)
{
    std::vector<bool> slides(source.joints.size(), false);
    for (const MvJointTrack& t : take.tracks) {
        if (t.joint < 0 || t.joint >= static_cast<int>(slides.size()))
            continue;
        // Compared with the first key, so a constant offset does not count as sliding. The
        // tolerance is relative for offsets longer than 1: length 40 allows 4e-5.
        for (const MvVecKey& k : t.pos)
            if ((k.value - t.pos.front().value).length() >
                1e-6 * std::max(1.0, t.pos.front().value.length()))
                slides[t.joint] = true;
    }
    for (size_t j = 0; j < source.joints.size(); ++j) {
        const int p = rig->primaryOf[j];
        if (p < 0)
            continue;
        // Walks from the segment's far end up to j, leaving j out: a slide of j shifts both ends
        // alike, while one further down changes the segment's direction.
        for (int k = rig->segments[p].toJoint; k >= 0 && k != static_cast<int>(j);
             k = source.joints[k].parent)
            if (slides[k])
                rig->foldsPrimary[j] = true;
    }
}

double lowestAnkle(const MvRig& rig, const std::vector<MvJointPose>& pose)
{
    // Stays NaN when the rig has no ankle joints, which hipPosition recognises. The isnan test
    // lets the first ankle in, since comparisons with NaN are false.
    double lowest = NAN;
    for (int j : rig.ankleJoints)
        if (std::isnan(lowest) || pose[j].pos.y < lowest)
            lowest = pose[j].pos.y;
    return lowest;
}

void retargetFrame(const MvRig& rig, const MvTargetSkeleton& target,
                   const std::vector<MvJointPose>& pose, MvFigureFrame* out)
{
    const size_t n = rig.boneOfJoint.size();
    std::vector<DzQuat> driven(n);
    for (size_t j = 0; j < n; ++j) {
        if (rig.boneOfJoint[j] < 0)
            continue;
        // The turn since rest in world axes, so the joint's local axes drop out: 90 degrees about
        // z at rest and 120 now give 30 about z. It is applied after the correction, taking figure
        // rest to source rest to the current pose.
        const DzQuat delta = pose[j].rot * rig.sourceRest[j].rot.conjugate();
        DzQuat w = (delta * rig.correction[j]).normalized();
        const int p = rig.primaryOf[j];
        if (p >= 0 && rig.foldsPrimary[j]) {
            const MvSegment& s = rig.segments[p];
            const MvVec now = sourceVector(pose, s);
            const MvVec rest = figureVector(target, s);
            const int c = rig.crossOf[j];
            // With both ends on one spot there is no direction to follow, and the result from the
            // joint's rotation stands.
            if (now.length() > 0) {
                if (c >= 0) {
                    // Two measured directions fix the whole rotation, so w is replaced and the
                    // joint's own rotation plays no part.
                    const MvVec crossNow = sourceVector(pose, rig.segments[c]);
                    w = balancedRotation(rest, figureVector(target, rig.segments[c]), now,
                                         crossNow);
                } else {
                    // One direction says nothing about twist, so w is kept and only swung by the
                    // smallest turn that brings the segment onto its measured direction.
                    w = (rotationBetween(rotate(w, rest), now) * w).normalized();
                }
            }
        }
        driven[j] = w;
    }
    out->local.assign(target.bones.size(), DzQuat());
    out->world.assign(target.bones.size(), DzQuat());
    // Bones have to be listed parents first, since each reads its parent's finished world
    // rotation. A bone without a joint takes that rotation over and so moves rigidly with its
    // parent.
    for (size_t b = 0; b < target.bones.size(); ++b) {
        const int parent = target.bones[b].parent;
        const DzQuat parentWorld = parent >= 0 ? out->world[parent] : DzQuat();
        const int j = rig.jointOfBone[b];
        out->world[b] = j >= 0 ? driven[j] : parentWorld;
        // World is parent times local, so the parent is undone from the left; the conjugate is the
        // inverse because these rotations have unit length.
        out->local[b] = (parentWorld.conjugate() * out->world[b]).normalized();
    }
}

MvVec hipPosition(const MvRig& rig, const MvVec& hip, const MvVec& startHip, double ankleFloor)
{
    // Sideways travel counts from startHip, so the figure begins at x = z = 0 wherever the source
    // stood.
    const double x = (hip.x - startHip.x) * rig.scale;
    const double z = (hip.z - startHip.z) * rig.scale;
    double y;
    // The scale was measured down to the ankles, so the height above them is scaled and the
    // figure's own ankle height added: hip 0.95, floor 0.08, scale 100 and ankle 9 give 9 + 87 =
    // 96. Without a finite floor, the hip moves about its rest height by the scaled change since
    // startHip.
    if (rig.heightsToAnkles && std::isfinite(ankleFloor))
        y = rig.figureAnkleHeight + (hip.y - ankleFloor) * rig.scale;
    else
        y = rig.figureHipRestY + (hip.y - startHip.y) * rig.scale;
    return MvVec(x, y, z);
}
