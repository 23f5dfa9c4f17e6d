// A program that saves a scene and a clip, for the tests that kill it or fill its disk.
//
//   savechild reference DIR  writes both versions of each: DIR/sceneA.dzs, sceneB.dzs,
//                            clipA.mva, clipB.mva; prints the microseconds one round of saves
//                            (both versions of both files) takes
//   savechild loop DIR       prints "saving" and then saves DIR/scene.dzs and DIR/clip.mva over
//                            and over, B, A, B, ..., until it is killed
//   savechild once DIR       saves DIR/scene.dzs and DIR/clip.mva once; prints one line per
//                            failure with its message; status 0 when both were saved
//   savechild long DIR       saves DIR/long.dzs, the figure over 2000 frames (play and
//                            animation range), for renders

#include "clipfile.h"
#include "clipstore.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "nodetable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

// The two versions of the scene differ in the keys of one channel, so they differ in length
// and content all through the channel blocks that follow.
struct SceneVersions
{
    DzFloatProperty* channel = nullptr;
    std::vector<DzFloatKey> a;
    std::vector<DzFloatKey> b;

    SceneVersions()
    {
        DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
        dzScene->addNode(figure);
        channel = figure->getXRotControl();
        for (int i = 0; i < 40; ++i)
            a.push_back({i * 160, float(i)});
        for (int i = 0; i < 4000; ++i)
            b.push_back({i * 80, float(-i) * 0.5f});
    }
    bool save(bool versionB, const QString& path, QString* error)
    {
        channel->setKeys(versionB ? b : a);
        return dzSaveScene(path, error);
    }
};

// Two clips in their own handles: a short one and a long one.
struct ClipVersions
{
    int a = newClipHandle();
    int b = newClipHandle();

    ClipVersions()
    {
        for (int i = 0; i < 10; ++i)
            addPositionKey(a, "hip", i * 33, 0, 99.24f, float(i));
        for (int i = 0; i < 3000; ++i) {
            addPositionKey(b, "hip", i * 33, float(i), 99.0f, 0);
            addRotationKey(b, "lHand", i * 33, float(i % 90), 0, 1, 0);
        }
    }
    bool save(bool versionB, const std::string& path, std::string* error)
    {
        return writeClipFile(versionB ? b : a, path, error);
    }
};

int usage()
{
    std::fputs("usage: savechild reference|loop|once|long DIR\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return usage();
    const std::string mode = argv[1];
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    registerStandardNodes();
    SceneVersions scenes;
    ClipVersions clips;
    auto clipPath = [&](const char* name) { return dir.filePath(name).toStdString(); };

    if (mode == "reference") {
        QElapsedTimer timer;
        timer.start();
        const bool ok = scenes.save(false, dir.filePath("sceneA.dzs"), nullptr) &&
                        scenes.save(true, dir.filePath("sceneB.dzs"), nullptr) &&
                        clips.save(false, clipPath("clipA.mva"), nullptr) &&
                        clips.save(true, clipPath("clipB.mva"), nullptr);
        std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
        return ok ? 0 : 1;
    }
    if (mode == "loop") {
        std::puts("saving");
        std::fflush(stdout);
        for (bool versionB = true;; versionB = !versionB) {
            scenes.save(versionB, dir.filePath("scene.dzs"), nullptr);
            clips.save(versionB, clipPath("clip.mva"), nullptr);
        }
    }
    if (mode == "once") {
        QString sceneError;
        std::string clipError;
        const bool scene = scenes.save(true, dir.filePath("scene.dzs"), &sceneError);
        const bool clip = clips.save(true, clipPath("clip.mva"), &clipError);
        if (!scene)
            std::printf("%s\n", sceneError.toLocal8Bit().constData());
        if (!clip)
            std::printf("%s\n", clipError.c_str());
        return scene && clip ? 0 : 1;
    }
    if (mode == "long") {
        const DzTimeRange frames(0, 1999 * 160);
        dzScene->setAnimRange(frames);
        dzScene->setPlayRange(frames);
        return scenes.save(false, dir.filePath("long.dzs"), nullptr) ? 0 : 1;
    }
    return usage();
}
