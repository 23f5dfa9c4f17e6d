#pragma once
// The sample scene of the persistence tests (and of the stored scenes in fixtures/): two figures
// of different sizes, each with a timeline of blocks whose every stored field differs from the
// clip defaults, heel angles and rotational offsets; and a table of everything the timelines
// hold, for before/after comparisons.

#include "clipfile.h"
#include "clipload.h"
#include "clipstore.h"
#include "dzbone.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvmaster.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvnode.h"
#include "qstringprinter.h"
#include "timelinetestutil.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <climits>
#include <memory>

using namespace vivengine;

// The three clip files, written into folder; each path is folder-relative when relativeTo is
// given (the stored scenes of fixtures/ refer to their clips that way), else absolute.
struct SampleClips
{
    QString walk;
    QString turn;
    QString wave;
};

inline MvBlock* waveClip(const std::string& name)
{
    return buildClip(name, {{0, 0, 99.24f, 0}, {1500, 0, 99.24f, 0}},
                     {{"hip", 0, 0, 0, 1, 0},
                      {"hip", 1500, 0, 0, 1, 0},
                      {"lShldr", 0, 0, 0, 0, 1},
                      {"lShldr", 750, 80, 0, 0, 1},
                      {"lShldr", 1500, 10, 0, 0, 1},
                      {"lForeArm", 0, 20, 0, 1, 0},
                      {"lForeArm", 1500, 60, 0, 1, 0}});
}

inline SampleClips writeSampleClips(const QString& folder, const QString& relativeTo = QString())
{
    QDir().mkpath(folder);
    auto write = [&](const QString& file, MvBlock* clip) {
        const QString path = QDir(folder).filePath(file);
        EXPECT_TRUE(writeClipFile(clip->mHandle, QFile::encodeName(path).toStdString()));
        return relativeTo.isEmpty() ? path : QDir(relativeTo).relativeFilePath(path);
    };
    SampleClips clips;
    clips.walk = write(QStringLiteral("Walk_Forward.mva"), walkClip("w", 1000, 100));
    clips.turn = write(QStringLiteral("Turn_Left_90.mva"), turnClip("t", 90, 1200));
    clips.wave = write(QStringLiteral("Wave.mva"), waveClip("v"));
    return clips;
}

// Appends a copy of the clip at path to the figure's timeline with the given changes.
template <class Change>
inline MvBlock* appendSampleBlock(MvMaster* master, DzNode* figure, const QString& path,
                                  Change change)
{
    MvBlock* clip = findOrLoadClip(QFile::encodeName(path).toStdString());
    EXPECT_NE(clip, nullptr) << qPrintable(path);
    if (!clip)
        return nullptr;
    master->activateNode(figure);
    std::unique_ptr<MvBlock> copy = cloneClip(*clip);
    change(*copy);
    MvMasterLayout* layout = master->currentLayout();
    MvMasterBlock* block = layout->insertBlock(INT_MAX, MvMasterLayout::kBlockY, *copy, true);
    block->updateSize();
    layout->relayout();
    return block->block();
}

struct SampleScene
{
    DzSkeleton* figure = nullptr;
    DzSkeleton* tall = nullptr;
};

// Figure: walk, a slid and mirrored half-speed turn with offsets, a looping walk cropped in.
// Tall (scale 1.15): a sped-up wave after a gap, a plain walk. Heel angles 20 and -10; offsets
// on Figure's lShldr and Tall's hip.
inline SampleScene buildSampleScene(MvMaster* master, const SampleClips& clips)
{
    SampleScene s;
    s.figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    s.tall = dzCreateStandardFigure(1.15, QStringLiteral("Tall"));
    dzScene->addNode(s.figure);
    dzScene->addNode(s.tall);

    appendSampleBlock(master, s.figure, clips.walk, [](MvBlock&) {});
    appendSampleBlock(master, s.figure, clips.turn, [](MvBlock& b) {
        b.mSpeed = 0.5f;
        b.mLength = 2400;
        b.mBlendIn = 250;
        b.mFlags = 5;
        b.mInternalBlend = 80;
        b.mFacingOffset = 30;
        b.mMirror = true;
        b.mPosOffset[0] = 5;
        b.mPosOffset[1] = 0.5f;
        b.mPosOffset[2] = -10;
        b.mSlide = 400;
    });
    appendSampleBlock(master, s.figure, clips.walk, [](MvBlock& b) {
        b.mStart = 200;
        b.mLength = 2500;
        b.mInternalBlend = 120;
        b.mFlags = 9;
    });
    appendSampleBlock(master, s.tall, clips.wave, [](MvBlock& b) {
        b.mSpeed = 1.25f;
        b.mLength = 1200;
        b.mSlide = 1000;
        b.mFacingOffset = -45;
        b.mMirror = true;
    });
    appendSampleBlock(master, s.tall, clips.walk, [](MvBlock& b) { b.mPosOffset[2] = 20; });

    MvNode* a = master->figureRecord(s.figure);
    MvNode* b = master->figureRecord(s.tall);
    a->heelAngle = 20;
    b->heelAngle = -10;
    a->rotOffsets[static_cast<DzNode*>(s.figure->findBone(QStringLiteral("lShldr")))] =
        DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 0.25);
    b->rotOffsets[static_cast<DzNode*>(s.tall->findBone(QStringLiteral("hip")))] =
        DzQuat(DzVec3(0.0f, 1.0f, 0.0f), -0.5);
    return s;
}

// One line per record, per timeline and per block with every stored and derived field.
inline QStringList timelineTable(MvMaster* master)
{
    auto floats = [](const float* v, int n) {
        QStringList s;
        for (int i = 0; i < n; ++i)
            s << QString::number(double(v[i]), 'g', 7);
        return s.join(',');
    };
    QStringList rows;
    for (int i = 0; i < master->figureCount(); ++i) {
        const MvNode* r = master->figureRecord(i);
        QStringList offsets;
        for (auto it = r->rotOffsets.constBegin(); it != r->rotOffsets.constEnd(); ++it)
            offsets << QStringLiteral("%1=%2,%3,%4,%5")
                           .arg(it.key()->getName())
                           .arg(it.value().x(), 0, 'g', 15)
                           .arg(it.value().y(), 0, 'g', 15)
                           .arg(it.value().z(), 0, 'g', 15)
                           .arg(it.value().w(), 0, 'g', 15);
        offsets.sort();
        rows << QStringLiteral("record %1 figure=%2 heel=%3 offsets=[%4]")
                    .arg(i)
                    .arg(r->figure ? r->figure->getName() : QStringLiteral("-"))
                    .arg(double(r->heelAngle))
                    .arg(offsets.join(' '));
        const std::vector<MvMasterLayout*>& layouts = master->layoutsOf(i);
        for (size_t l = 0; l < layouts.size(); ++l) {
            rows << QStringLiteral("  timeline %1 figureIndex=%2 blocks=%3")
                        .arg(l)
                        .arg(layouts[l]->figureIndex())
                        .arg(layouts[l]->blocks().size());
            for (const MvMasterBlock* w : layouts[l]->blocks()) {
                const MvBlock& b = *w->block();
                rows << QStringLiteral("    %1 %2 speed=%3 start=%4 length=%5 blendIn=%6 flags=%7 "
                                       "iblend=%8 facing=%9 mirror=%10 pos=%11 slide=%12 "
                                       "placement=%13 cycle=%14 x=%15")
                            .arg(QString::fromStdString(b.mName),
                                 QFile::decodeName(QByteArray::fromStdString(b.mPath)))
                            .arg(double(b.mSpeed))
                            .arg(b.mStart)
                            .arg(b.mLength)
                            .arg(b.mBlendIn)
                            .arg(b.mFlags)
                            .arg(b.mInternalBlend)
                            .arg(double(b.mFacingOffset))
                            .arg(b.mMirror)
                            .arg(floats(b.mPosOffset, 3))
                            .arg(b.mSlide)
                            .arg(floats(b.mPlacement, 7), floats(b.mCycleOffset, 3))
                            .arg(w->x());
            }
        }
    }
    return rows;
}
