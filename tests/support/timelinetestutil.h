#pragma once
// Clips, figures and a fresh engine for the timeline tests.

#include "clipfile.h"
#include "clipstore.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "nodetable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace vivengine;

// One key of a clip: a hip position (engine units: hip rest height 99.24) or a bone rotation
// (engine convention: degrees about an axis the host sees negated).
struct HipKey
{
    int t;
    float x, y, z;
};
struct RotKey
{
    const char* bone;
    int t;
    float angle, ax, ay, az;
};

// Builds a clip in the store: the hip position track first (it sets the duration), then the
// rotation tracks in the order their bones first appear. The block is the store's cached one,
// named name, with the store's defaults.
inline MvBlock* buildClip(const std::string& name, std::initializer_list<HipKey> hip,
                          std::initializer_list<RotKey> rotations = {})
{
    MvBlock* b = newClip();
    for (const HipKey& k : hip)
        addPositionKey(b->mHandle, "hip", k.t, k.x, k.y, k.z);
    for (const RotKey& k : rotations)
        addRotationKey(b->mHandle, k.bone, k.t, k.angle, k.ax, k.ay, k.az);
    b->mName = name;
    b->mPath = name;
    b->mDuration = clipDuration(b->mHandle);
    b->mLength = b->mDuration;
    return b;
}

// A hip that walks forward (+z) by `travel` over `duration` ms, upright.
inline MvBlock* walkClip(const std::string& name, int duration = 1000, float travel = 100)
{
    return buildClip(name, {{0, 0, 99.24f, 0}, {duration, 0, 99.24f, travel}},
                     {{"hip", 0, 0, 0, 1, 0}, {"hip", duration, 0, 0, 1, 0}});
}

// A hip that turns on the spot by `degrees` to the figure's left: about +y, from facing +z
// toward +x (heading +degrees).
inline MvBlock* turnClip(const std::string& name, float degrees = 90, int duration = 1000)
{
    return buildClip(name, {{0, 0, 99.24f, 0}, {duration, 0, 99.24f, 0}},
                     {{"hip", 0, 0, 0, 1, 0}, {"hip", duration, degrees, 0, 1, 0}});
}

// Every test starts from an empty scene and a fresh engine with the standard bones registered.
class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        resetEngineForTests();
        registerStandardNodes();
    }
    void TearDown() override
    {
        dzScene->clear();
        resetEngineForTests();
    }

    // A standard figure added to the scene (the scene owns it).
    DzSkeleton* addFigure(const QString& name = QStringLiteral("Figure"), double scale = 1.0)
    {
        DzSkeleton* figure = dzCreateStandardFigure(scale, name);
        dzScene->addNode(figure);
        return figure;
    }
};
