// The files say what the host shows: a bone bent in the host is bent the same way in the world
// of the exported file as the asset library reads it, whatever the host's own rotation sense;
// and a file that cannot be written leaves nothing behind.

#include "dzbone.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "figuremotion.h"
#include "mocapreader.h"
#include "readonlyfolder.h"

#include <QDir>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(ExportSense, ABoneTurnedInTheHostPointsTheSameWayInTheFile)
{
    std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure(1.0, QStringLiteral("Figure")));
    // The host's rule: a positive Y Rotate bends the left forearm (along +x) forward to +z; a
    // positive X Rotate swings the left thigh (hanging down) forward too.
    figure->findBone(QStringLiteral("lForeArm"))->setLocalRot(DzQuat(DzVec3(0.0, 1.0, 0.0), M_PI / 2));
    figure->findBone(QStringLiteral("lThigh"))->setLocalRot(DzQuat(DzVec3(1.0, 0.0, 0.0), M_PI / 3));
    auto dir = [&](const char* from, const char* to) {
        const DzVec3 d = figure->findBone(QString::fromLatin1(to))->getWSPos(0) -
                         figure->findBone(QString::fromLatin1(from))->getWSPos(0);
        return MvVec(d.m_x, d.m_y, d.m_z).normalized();
    };
    const MvVec forearm = dir("lForeArm", "lHand");
    const MvVec shin = dir("lShin", "lFoot");
    ASSERT_GT(forearm.z, 0.9); // the host bends it as its rule says
    MvExportTake take = figureTake(figure.get(), 30);
    addFigureFrame(figure.get(), 0, &take);
    addFigureFrame(figure.get(), 0, &take);

    QTemporaryDir tmp;
    for (const char* name : {"sense.bvh", "sense.glb"}) {
        SCOPED_TRACE(name);
        const std::string path = tmp.filePath(QString::fromLatin1(name)).toStdString();
        std::string error;
        ASSERT_TRUE(writeMotionFile({take}, path, &error)) << error;
        MvMocapSource source;
        ASSERT_TRUE(readMocapFile(path, &source, &error)) << error;
        std::vector<MvJointPose> pose;
        takePose(source, source.takes[0], 0, pose);
        auto fileDir = [&](const char* from, const char* to) {
            return (pose[findJoint(source, to)].pos - pose[findJoint(source, from)].pos)
                .normalized();
        };
        EXPECT_GT(fileDir("lForeArm", "lHand").dot(forearm), 0.9999);
        EXPECT_GT(fileDir("lShin", "lFoot").dot(shin), 0.9999);
        EXPECT_GT(fileDir("lShin", "lFoot").z, 0.5); // forward, as the host showed it
    }
}

TEST(ExportFile, AFolderThatCannotBeWrittenIntoIsRefusedAndNothingIsLeft)
{
    std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure(1.0, QStringLiteral("Figure")));
    MvExportTake take = figureTake(figure.get(), 30);
    addFigureFrame(figure.get(), 0, &take);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"x.glb", "x.gltf", "x.bvh"}) {
        SCOPED_TRACE(name);
        const std::string path = QDir(folder).filePath(QString::fromLatin1(name)).toStdString();
        std::string error;
        {
            ReadOnlyFolder locked(folder.toStdString());
            if (!locked.works())
                GTEST_SKIP() << "this machine lets the test write into a read-only folder";
            EXPECT_FALSE(writeMotionFile({take}, path, &error));
        }
        EXPECT_NE(error.find("cannot be written: the folder is not writable"), std::string::npos)
            << error;
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

} // namespace
