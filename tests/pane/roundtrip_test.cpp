// The round trip that proves the conversions: a timeline baked into keys, the keys turned back
// into a clip, and that clip, sampled by vivclip, against the timeline's own evaluation.

#include "dzbone.h"
#include "dzprompts.h"
#include "mvblockchain.h"
#include "mvmixerpane.h"
#include "mvtimescale.h"
#include "nodetable.h"
#include "panetestutil.h"
#include "player.h"
#include "sampling.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <string>

using namespace vivengine;

namespace {

constexpr double kDeg = 0.017453292519943295;

// One pose in the clip engine's units: the hip position and the rotation of every bone.
struct EnginePose
{
    DzVec3 hip;
    std::map<std::string, DzQuat> rotations;
};

DzQuat engineRotation(double angleDeg, double ax, double ay, double az)
{
    return DzQuat(DzVec3(ax, ay, az), angleDeg * kDeg);
}

// The timeline's own evaluation at timeline time ms: the player set as evaluation sets it, the
// pose read from the node table.
EnginePose timelinePose(const std::vector<MvBlock*>& blocks, int ms)
{
    const MvTimelineHit hit = mvFindBlockAt(blocks, ms);
    mvPlayHit(blocks, hit, false);
    advancePlayer(0);
    EnginePose pose;
    float p[3] = {0, 0, 0};
    getNodePosition("hip", p);
    pose.hip = DzVec3(p[0], p[1], p[2]);
    for (const char* bone : kStandardBoneNames) {
        float angle = 0;
        float axis[3] = {0, 0, 0};
        if (getNodeRotation(bone, &angle, axis))
            pose.rotations[bone] = engineRotation(angle, axis[0], axis[1], axis[2]);
    }
    return pose;
}

// What vivclip samples from the clip file at each time (ms), in the raw 16.16 values it prints.
std::vector<EnginePose> vivclipPoses(const QString& clip, const std::vector<int>& times)
{
    QStringList args{QStringLiteral("sample"), clip};
    for (int t : times)
        args << QString::number(t);
    QProcess p;
    p.start(QStringLiteral(VIVCLIP_PATH), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<EnginePose> poses;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    auto fx = [](const QJsonValue& v) { return v.toDouble() / 65536.0; };
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        EnginePose pose;
        const QJsonArray nodes = QJsonDocument::fromJson(line).object()["nodes"].toArray();
        for (const QJsonValue& n : nodes) {
            const QJsonObject node = n.toObject();
            const std::string name = node["name"].toString().toStdString();
            if (name == "hip" && node.contains("pos")) {
                const QJsonArray pos = node["pos"].toArray();
                pose.hip = DzVec3(fx(pos[0]), fx(pos[1]), fx(pos[2]));
            }
            if (node.contains("rot")) {
                const QJsonArray r = node["rot"].toArray();
                pose.rotations[name] = engineRotation(fx(r[0]), fx(r[1]), fx(r[2]), fx(r[3]));
            }
        }
        poses.push_back(pose);
    }
    EXPECT_EQ(poses.size(), times.size());
    return poses;
}

// The angle between two rotations, in degrees.
double degreesBetween(const DzQuat& a, const DzQuat& b)
{
    const double d = std::min(1.0, std::fabs(a.normalized().dot(b.normalized())));
    return 2 * std::acos(d) / kDeg;
}

struct Deviation
{
    double position = 0; // clip units
    double rotation = 0; // degrees
    std::string where;
};

} // namespace

TEST(RoundTrip, ABakedTimelineTurnedBackIntoAClipPlaysTheTimeline)
{
    // A walk, a quarter turn and a walk from the sample library, cross-faded and chained, on a
    // figure with a high-heel angle and a rotational offset: the clip from the keys must carry
    // the timeline's motion without either correction.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    dzScene->clear();
    resetEngineForTests();
    registerStandardNodes();
    {
        MvMixerPane pane;
        DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
        dzScene->addNode(figure);
        dzScene->setPrimarySelection(figure);
        MvMaster* master = pane.master();
        // The plain evaluation, which timelinePose drives the player through.
        master->setPlantFeet(false);
        for (const char* clip : {"walk/Walk_Forward", "walk/Turn_Left_90", "walk/Walk_Forward"}) {
            ASSERT_TRUE(master->script()->insertClip(
                QStringLiteral(VIVANTO_CONTENT_DIR "/vivBlocks/Vivanto/") + clip +
                QStringLiteral(".mva")))
                << qPrintable(master->script()->lastError());
        }
        MvNode* record = master->figureRecord(figure);
        record->heelAngle = 20;
        record->rotOffsets[static_cast<DzNode*>(figure->findBone(QStringLiteral("lShldr")))] =
            DzQuat(DzVec3(0.0, 0.0, 1.0), 25 * kDeg);
        const int total = master->script()->totalLength();
        ASSERT_EQ(total, 3000);
        const DzTime end = mvMsToTicks(total);
        dzScene->setAnimRange(DzTimeRange(0, end));
        master->bakeTimelines();

        DzScriptedPrompts prompts;
        prompts.answers = {dir.filePath(QStringLiteral("Round_Trip"))};
        DzPromptsScope scope(&prompts);
        const QString clip = pane.createVivBlockFromRange(0, end - dzScene->getTimeStep());
        ASSERT_FALSE(clip.isEmpty());

        // Every 30 Hz sample time (the clip's keys) and the times between them, up to the
        // timeline's last frame.
        std::vector<int> keyed;
        std::vector<int> inBetween;
        for (int k = 0; k * 160 < end; ++k) {
            keyed.push_back(mvTicksToMs(k * 160));
            if ((k + 1) * 160 < end)
                for (int d : {8, 16, 25})
                    inBetween.push_back(mvTicksToMs(k * 160) + d);
        }
        const std::vector<MvBlock*> blocks = master->layout(1)->models();
        const EnginePose origin = timelinePose(blocks, 0);
        // Where the turn ends and the last walk fades in over 150 ms, the motion bends within a
        // 33 ms frame; elsewhere it is nearly straight from frame to frame.
        auto nearTheLastCut = [](int ms) { return ms >= 1950 && ms < 2200; };
        Deviation atKeys, between, betweenElsewhere;
        for (const auto* times : {&keyed, &inBetween}) {
            const std::vector<EnginePose> fromClip = vivclipPoses(clip, *times);
            ASSERT_EQ(fromClip.size(), times->size());
            for (size_t i = 0; i < times->size(); ++i) {
                const int ms = (*times)[i];
                Deviation* d[2] = {times == &keyed ? &atKeys : &between,
                                   times == &keyed || nearTheLastCut(ms) ? nullptr
                                                                         : &betweenElsewhere};
                auto note = [&](double position, double rotation, const std::string& what) {
                    for (Deviation* w : d) {
                        if (w && position > w->position)
                            w->position = position;
                        if (w && rotation > w->rotation) {
                            w->rotation = rotation;
                            w->where = what + " at " + std::to_string(ms);
                        }
                    }
                };
                const EnginePose expected = timelinePose(blocks, ms);
                const EnginePose& got = fromClip[i];
                // The clip starts at the horizontal origin.
                const DzVec3 want(expected.hip.x() - origin.hip.x(), expected.hip.y(),
                                  expected.hip.z() - origin.hip.z());
                note((want - got.hip).length(), 0, "hip");
                // The clip holds every bone of the figure; those the timeline does not drive
                // stood at rest.
                for (const auto& [bone, q] : got.rotations) {
                    const auto drives = expected.rotations.find(bone);
                    note(0,
                         degreesBetween(
                             drives == expected.rotations.end() ? DzQuat() : drives->second, q),
                         bone);
                }
                for (const auto& [bone, q] : expected.rotations)
                    ASSERT_TRUE(got.rotations.count(bone)) << bone;
            }
        }
        for (const auto& [what, d] :
             {std::pair<const char*, const Deviation&>{"at the keys", atKeys},
              {"between the keys", between},
              {"between, away from the last cut", betweenElsewhere}})
            std::printf("round trip %s: %.6f units, %.6f degrees (%s)\n", what, d.position,
                        d.rotation, d.where.c_str());
        // At the keys only float keys and 16.16 storage part clip and timeline; between them
        // the clip interpolates linearly where the timeline plays its source clips.
        EXPECT_LT(atKeys.position, 0.001);
        EXPECT_LT(atKeys.rotation, 0.01);
        // (The turn walks round a bend, and keys 33 ms apart cut its curve by up to 0.1.)
        EXPECT_LT(betweenElsewhere.position, 0.15);
        EXPECT_LT(betweenElsewhere.rotation, 0.5);
        EXPECT_LT(between.position, 1.0);
        EXPECT_LT(between.rotation, 4.0);
    }
    dzScene->clear();
    resetEngineForTests();
}
