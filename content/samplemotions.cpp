#include "samplemotions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
using SampleFigure::kAnkleHeight;
using SampleFigure::restAnkle;

double fraction(double x)
{
    return x - std::floor(x);
}

// 0 below 0, 1 above 1, an S-curve between.
double smooth(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

double wave(double cycles)
{
    return std::sin(2 * kPi * cycles);
}

double cosWave(double cycles)
{
    return std::cos(2 * kPi * cycles);
}

// 0 outside [from, to], rising to 1 in the middle and back.
double bump(double x, double from, double to)
{
    if (x <= from || x >= to)
        return 0;
    return std::sin(kPi * (x - from) / (to - from));
}

DzVec3 at(double x, double y, double z)
{
    return DzVec3(x, y, z);
}

// Arms hanging at the sides, elbows a little bent; droop is how far the arms come down from the
// rest pose's horizontal (degrees).
void armsDown(SamplePose& p, double droop = 72, double elbow = 12)
{
    p.set("rCollar", 0, 0, 3);
    p.set("lCollar", 0, 0, -3);
    p.set("rShldr", 0, 0, droop);
    p.set("lShldr", 0, 0, -droop);
    p.set("rForeArm", 0, elbow, 0);
    p.set("lForeArm", 0, -elbow, 0);
}

// Both feet where the rest pose has them (planted), legs bending with the hip.
void feetPlanted(SamplePose& p, double spread = 0)
{
    for (bool left : {false, true}) {
        const DzVec3 rest = restAnkle(left);
        p.solveLeg(left, at(rest.x() + (left ? spread : -spread), rest.y(), rest.z()),
                   -p.get("hip").y());
    }
}

// A walking or running gait: each foot is planted for `stance` of the period, straight below the
// hip at mid-stance, and swings forward to its next plant; the hip travels at a steady speed so
// a planted foot does not slide.
struct Gait
{
    double period;   // ms, two steps
    double stance;   // part of the period a foot is planted
    double reach;    // how far ahead of the hip a foot lands (cm)
    double lift;     // swing height of the ankle
    double armSwing; // degrees
    double elbow;    // degrees
    double twist;    // hip turn with the steps, degrees
    double lean;     // forward lean of the hip and chest, degrees
    // Running: no two feet down at once, and the hip is lowest at mid-stance.
    bool flight;
    double bob;      // the hip's height below rest at the top of its bob (cm)
    double bobDepth; // how far it sinks below that
};

double gaitSpeed(const Gait& g)
{
    return 2 * g.reach / (g.stance * g.period);
}

// The ankle of one leg at time t for the leg's phase u (0 = its foot lands).
DzVec3 gaitAnkle(const Gait& g, bool left, double t, double u, double* toeUp)
{
    const double v = gaitSpeed(g);
    const DzVec3 rest = restAnkle(left);
    // Where the foot stands during this cycle's stance: below the hip at mid-stance.
    const double plant = v * (t - u * g.period + g.stance * g.period / 2) + rest.z();
    *toeUp = 0;
    if (u < g.stance)
        return at(rest.x(), kAnkleHeight, plant);
    const double w = (u - g.stance) / (1 - g.stance);
    *toeUp = 12 * bump(w, 0, 1);
    const double z = plant + v * g.period * smooth(w);
    return at(rest.x(), kAnkleHeight + g.lift * bump(w, 0, 1), z);
}

// Where a gait's straight frame (x to the figure's left, y up, z ahead) lies when the walk
// follows a path that turns by `degrees` (to the figure's left when positive) evenly over its
// first `length` cm ahead, straight before and after. No turn: the straight frame itself.
struct GaitPath
{
    double degrees = 0;
    double length = 1;

    double heading(double z) const { return degrees * std::clamp(z / length, 0.0, 1.0); }
    DzVec3 place(double x, double y, double z) const
    {
        if (degrees == 0)
            return at(x, y, z);
        const double k = degrees * kPi / 180 / length; // radians a cm
        const double th = heading(z) * kPi / 180;
        double px = 0, pz = z;
        if (z > 0) {
            const double s = std::min(z, length);
            px = (1 - std::cos(k * s)) / k;
            pz = std::sin(k * s) / k;
            if (z > length) {
                px += (z - length) * std::sin(th);
                pz += (z - length) * std::cos(th);
            }
        }
        return at(px + x * std::cos(th), y, pz - x * std::sin(th));
    }
};

SamplePose gaitPose(const Gait& g, double t, const GaitPath& path = GaitPath())
{
    SamplePose p;
    const double v = gaitSpeed(g);
    const double ur = fraction(t / g.period);
    const double ul = fraction(t / g.period + 0.5);
    const double right = cosWave(ur); // 1 while the right leg is forward

    p.set("abdomen", 1, -0.5 * g.twist * right, 0);
    p.set("chest", 0.5 * g.lean, -0.6 * g.twist * right, 0);
    p.set("neck", -0.5 * g.lean, 0.05 * g.twist * right, 0);
    p.set("head", -0.5 * g.lean - 2, 0.05 * g.twist * right, 0);
    armsDown(p, 72, g.elbow);
    // Each arm swings against the leg of its side.
    p.add("rShldr", g.armSwing * right, 0, 0);
    p.add("lShldr", -g.armSwing * right, 0, 0);
    p.add("rForeArm", 0, 8 * (1 - right) / 2, 0);
    p.add("lForeArm", 0, -8 * (1 + right) / 2, 0);

    // The hip: steady travel, a sway over the planted foot, and a bob: lowest while both feet
    // are down (just after each heel strike), highest over a planted foot. The sway is taken
    // from where it starts, so the hip starts (and, a pass on, ends) straight over the clip's
    // origin and a clip after it carries on from there.
    double toe[2];
    const DzVec3 ankles[2] = {gaitAnkle(g, false, t, ur, &toe[0]),
                              gaitAnkle(g, true, t, ul, &toe[1])};
    auto sway = [](double u) { return -2 * cosWave(u - 0.3); };
    const double x0 = sway(0);
    const double z = v * t;
    const double lowest = g.flight ? g.stance / 2 : (g.stance - 0.5) / 2;
    const double yOffset = -g.bob - g.bobDepth * (1 + cosWave(2 * (ur - lowest))) / 2;
    const double heading = path.heading(z);
    // On a bend the feet face other ways than the hip, and the legs' solver only takes the
    // hip's lean and roll back about the hip's own axes: the hip stays level there.
    const bool level = path.degrees != 0;
    p.set("hip", level ? 0 : g.lean, g.twist * right + heading,
          level ? 0 : -2 * cosWave(ur - 0.3));
    p.hip = path.place(sway(ur) - x0, yOffset, z);
    for (int side = 0; side < 2; ++side) {
        const DzVec3& a = ankles[side];
        // A foot faces the way the path runs where it stands.
        p.solveLeg(side == 1, path.place(a.x() - x0, a.y(), a.z()),
                   path.heading(a.z()) - heading, toe[side]);
    }
    return p;
}

const Gait kWalk{1000, 0.6, 28, 10, 16, 12, 5, 3, false, 1.5, 5};
const Gait kWalkSlow{1400, 0.65, 22, 8, 9, 10, 3, 2, false, 1.0, 3};
const Gait kRun{700, 0.36, 32, 26, 32, 80, 7, 9, true, 6, 5};

// A quarter turn walked in two steps: the walk's gait, pace and foot phase (the right foot
// lands at the start and again at the end), its path bending evenly through the pass, so a walk
// before and after it carries straight on.
SamplePose turnPose(const Gait& walk, double t, double degrees)
{
    GaitPath path;
    path.degrees = degrees;
    path.length = gaitSpeed(walk) * walk.period;
    SamplePose p = gaitPose(walk, t, path);
    // The upper body leads into the turn.
    const double lead = (degrees > 0 ? 1 : -1) * bump(t / walk.period, 0, 0.9);
    p.add("chest", 0, 8 * lead, 0);
    p.add("neck", 0, 6 * lead, 0);
    p.add("head", 0, 12 * lead, 0);
    return p;
}

// A step to the side: the leading foot steps out, the hip follows, the other foot closes in.
SamplePose sideStepPose(double t, double duration, double distance)
{
    SamplePose p;
    const double s = t / duration;
    const bool toLeft = distance > 0;
    p.hip = at(distance * smooth((s - 0.1) / 0.8), -1 - 3 * bump(s, 0, 1), 0);
    p.set("hip", 1, 0, 0);
    p.set("chest", 0, 0, (toLeft ? -3 : 3) * bump(s, 0.1, 0.9));
    armsDown(p, 66);
    for (bool left : {false, true}) {
        const bool leading = left == toLeft;
        const double from = leading ? 0.05 : 0.5;
        const double step = (s - from) / 0.45;
        const DzVec3 rest = restAnkle(left);
        const double lifted = bump(step, 0, 1);
        // Up, across, then straight down: the foot stands still while it is near the ground.
        p.solveLeg(left,
                   at(rest.x() + distance * smooth((step - 0.15) / 0.55), kAnkleHeight + 8 * lifted,
                      rest.z()),
                   0, 6 * lifted);
    }
    return p;
}

SamplePose idleBreathe(double t)
{
    SamplePose p;
    const double b = wave(t / 3000);
    p.hip = at(1.5 * wave(t / 3000 + 0.25), -0.8 - 0.4 * b, 0);
    p.set("abdomen", 1 * b, 0, 0);
    p.set("chest", 2 * b, 0, 0);
    p.set("neck", -1 * b, 0, 0);
    p.set("head", -1.5 * b, 2 * wave(t / 1500), 0);
    armsDown(p, 72 - 2 * b, 10);
    feetPlanted(p);
    return p;
}

SamplePose idleLookAround(double t)
{
    SamplePose p;
    const double look = wave(t / 4000);
    p.hip = at(1.5 * wave(t / 4000 + 0.25), -0.8, 0);
    p.set("hip", 0, 3 * look, 0);
    p.set("chest", 0, 5 * look, 0);
    p.set("neck", 2, 12 * look, 0);
    p.set("head", 4 * wave(t / 2000), 30 * look, 0);
    armsDown(p, 72, 10);
    p.add("rForeArm", 0, 5 * (1 + look), 0);
    feetPlanted(p);
    return p;
}

SamplePose danceArmsWave(double t)
{
    SamplePose p;
    const double beat = fraction(t / 500);
    p.hip = at(2 * wave(t / 2000), -3 - 2.5 * (1 - cosWave(beat)) / 2, 0);
    p.set("hip", 2, 10 * wave(t / 2000), 0);
    p.set("chest", 0, -6 * wave(t / 2000), 0);
    p.set("head", 5 * wave(beat), 0, 0);
    p.set("rCollar", 0, 0, -5 * cosWave(t / 1000));
    p.set("lCollar", 0, 0, -5 * cosWave(t / 1000));
    // The arms take turns up and down, elbows and wrists bending with the beat.
    p.set("rShldr", 0, 10, 10 + 55 * cosWave(t / 1000));
    p.set("lShldr", 0, -10, -(10 - 55 * cosWave(t / 1000)));
    p.set("rForeArm", 0, 15 + 25 * (1 + wave(beat)) / 2, 0);
    p.set("lForeArm", 0, -(15 + 25 * (1 + wave(beat)) / 2), 0);
    p.set("rHand", 0, 0, 20 * wave(t / 250));
    p.set("lHand", 0, 0, -20 * wave(t / 250));
    feetPlanted(p, 4);
    return p;
}

SamplePose danceTwist(double t)
{
    SamplePose p;
    const double twist = wave(t / 800);
    p.hip = at(0, -8 - 1.5 * (1 - cosWave(t / 400)) / 2, 0);
    p.set("hip", 0, 25 * twist, 0);
    p.set("abdomen", 0, -8 * twist, 0);
    p.set("chest", 2, -18 * twist, 0);
    p.set("head", 0, -6 * twist, 0);
    // The arms pump against the hips, elbows bent.
    p.set("rShldr", -30 * twist, 20, 40);
    p.set("lShldr", 30 * twist, -20, -40);
    p.set("rForeArm", 0, 85 + 15 * twist, 0);
    p.set("lForeArm", 0, -85 + 15 * twist, 0);
    feetPlanted(p, 6);
    return p;
}

SamplePose danceClap(double t)
{
    SamplePose p;
    const double beat = fraction(t / 500);
    p.hip = at(10 * wave(t / 2000), -3 - 1.5 * (1 - cosWave(beat)) / 2, 0);
    p.set("hip", 1, 0, -3 * wave(t / 2000));
    p.set("chest", 3, 0, 4 * wave(t / 2000));
    p.set("head", 6 * wave(beat), 0, 0);
    // Arms forward; the hands meet on every beat.
    const double swing = 93 + 13 * cosWave(beat);
    p.set("rShldr", 0, swing, 15);
    p.set("lShldr", 0, -swing, -15);
    p.set("rForeArm", 0, 10, 0);
    p.set("lForeArm", 0, -10, 0);
    feetPlanted(p, 8);
    return p;
}

} // namespace

const std::vector<SampleMotion>& sampleMotions()
{
    static const std::vector<SampleMotion> motions = {
        {"walk", "Walk_Forward", 1000, [](double t) { return gaitPose(kWalk, t); }},
        {"walk", "Walk_Slow", 1400, [](double t) { return gaitPose(kWalkSlow, t); }},
        {"walk", "Run_Forward", 700, [](double t) { return gaitPose(kRun, t); }},
        {"walk", "Turn_Left_90", 1000, [](double t) { return turnPose(kWalk, t, 90); }},
        {"walk", "Turn_Right_90", 1000, [](double t) { return turnPose(kWalk, t, -90); }},
        {"walk", "Side_Step_Left", 1000, [](double t) { return sideStepPose(t, 1000, 30); }},
        {"walk", "Side_Step_Right", 1000, [](double t) { return sideStepPose(t, 1000, -30); }},
        {"idle", "Idle_Breathe", 3000, idleBreathe},
        {"idle", "Idle_Look_Around", 4000, idleLookAround},
        {"dance", "Dance_Arms_Wave", 2000, danceArmsWave},
        {"dance", "Dance_Twist", 1600, danceTwist},
        {"dance", "Dance_Clap", 2000, danceClap},
    };
    return motions;
}
