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

SamplePose gaitPose(const Gait& g, double t)
{
    SamplePose p;
    const double v = gaitSpeed(g);
    const double ur = fraction(t / g.period);
    const double ul = fraction(t / g.period + 0.5);
    const double right = cosWave(ur); // 1 while the right leg is forward

    p.set("hip", g.lean, g.twist * right, -2 * cosWave(ur - 0.3));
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
    // are down (just after each heel strike), highest over a planted foot.
    double toe[2];
    const DzVec3 ankles[2] = {gaitAnkle(g, false, t, ur, &toe[0]),
                              gaitAnkle(g, true, t, ul, &toe[1])};
    const double x = -2 * cosWave(ur - 0.3);
    const double z = v * t;
    const double lowest = g.flight ? g.stance / 2 : (g.stance - 0.5) / 2;
    const double yOffset = -g.bob - g.bobDepth * (1 + cosWave(2 * (ur - lowest))) / 2;
    p.hip = at(x, yOffset, z);
    p.solveLeg(false, ankles[0], 0, toe[0]);
    p.solveLeg(true, ankles[1], 0, toe[1]);
    return p;
}

const Gait kWalk{1000, 0.6, 28, 10, 16, 12, 5, 3, false, 1.5, 5};
const Gait kWalkSlow{1400, 0.65, 22, 8, 9, 10, 3, 2, false, 1.0, 3};
const Gait kRun{700, 0.36, 32, 26, 32, 80, 7, 9, true, 6, 5};

// A quarter turn on the spot in two steps: the right foot first for a left turn. Each foot keeps
// its place and heading while it stands and turns with its step.
SamplePose turnPose(double t, double duration, double degrees)
{
    SamplePose p;
    const double s = t / duration;
    const double heading = degrees * smooth(s);
    const bool leftTurn = degrees > 0;
    p.hip = at(0, -1.5 - 1.5 * bump(s, 0, 1), 0);
    p.set("hip", 1, heading, 0);
    // The upper body leads into the turn.
    const double lead = (leftTurn ? 1 : -1) * bump(s, 0, 0.9);
    p.set("chest", 0, 8 * lead, 0);
    p.set("neck", 0, 6 * lead, 0);
    p.set("head", 0, 12 * lead, 0);
    armsDown(p, 70);
    p.add("rShldr", -6 * bump(s, 0.1, 0.6), 0, 0);
    p.add("lShldr", -6 * bump(s, 0.4, 0.9), 0, 0);
    for (bool left : {false, true}) {
        const bool first = left != leftTurn; // the foot on the far side of the turn steps first
        const double from = first ? 0.08 : 0.5;
        const double step = (s - from) / 0.42;
        const double footHeading = degrees * smooth(step);
        DzVec3 ankle = restAnkle(left);
        double ax = ankle.x(), az = ankle.z();
        const double r = footHeading * kPi / 180;
        const double nx = ax * std::cos(r) + az * std::sin(r);
        const double nz = -ax * std::sin(r) + az * std::cos(r);
        const double lifted = bump(step, 0, 1);
        p.solveLeg(left, at(nx, kAnkleHeight + 9 * lifted, nz), footHeading - heading, 8 * lifted);
    }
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
        p.solveLeg(left,
                   at(rest.x() + distance * smooth(step), kAnkleHeight + 8 * lifted, rest.z()), 0,
                   6 * lifted);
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
        {"walk", "Turn_Left_90", 1200, [](double t) { return turnPose(t, 1200, 90); }},
        {"walk", "Turn_Right_90", 1200, [](double t) { return turnPose(t, 1200, -90); }},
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
