#pragma once

#include "dzscenedata.h"

#include <QHash>
#include <QPointer>

class DzNode;

// The scene data "MvMixer-data" that carries the timelines in the scene file. It has no state of
// its own: save writes the figure records and timelines of the main pane's timeline panel, and
// reading rebuilds them there. Without a main pane it writes nothing and reads nothing back.
//
// Stored form: one section (id 1) of typed values, in this order (version 8):
//   int version
//   int R                                  records written: index 0 (no figure) always, every
//                                          other record whose figure is still in the scene
//   R times:
//     pointer figure, index 1000 + w       w = 0, 1, 2, ... in the order written (null for 0)
//     float heelAngle                      version 6 and later
//     int N, N times {pointer bone, index 10; 4 doubles x, y, z, w}
//                                          the rotational offsets, version 8
//     int L (1 in practice), L times:
//       int B, B times:
//         string mName, string mPath, float mSpeed, int mStart, int mLength, int mBlendIn,
//         int mFlags, int mInternalBlend (2+), float mFacingOffset (3+), bool mMirror (4+),
//         3 floats mPosOffset (5+), int mSlide (7+)
// Older versions lack the fields marked; blocks read from them keep the clip's defaults there.
//
// Reading: a section of a later version is ignored whole. A clip that cannot be read keeps its
// block as a missing stand-in (mvmissingclip.h) with the values read, so saving again loses
// nothing; once reading is done one message names every such clip; figure and bone
// pointers that do not resolve give no figure and no offset. Blocks go onto their timeline in
// stored order, and afterwards the scene time that was current when reading began is restored.
// A section whose values do not add up (cut short, a negative count, a count the values do not
// fill, values left over) or that holds more than kMaxTimelines timelines or kMaxBlocks blocks
// fails checkSection, so the host refuses the whole file.
class MvMixerSerial : public DzSceneData
{
    Q_OBJECT
public:
    static constexpr int kVersion = 8;
    static constexpr int kSectionId = 1;
    static constexpr int kFigurePointerBase = 1000;
    static constexpr int kBonePointer = 10;
    // The most timelines and blocks one scene's section may hold (each is widgets of some
    // kilobytes); a section of more fails checkSection.
    static constexpr int kMaxTimelines = 4096;
    static constexpr int kMaxBlocks = 10000;

    MvMixerSerial();
    ~MvMixerSerial() override;

    void setPointer(DzInFile* in, int sectionId, int pointerId, DzBase* object) override;
    void loadSection(DzInFile* in, int sectionId) override;
    bool checkSection(DzInFile* in, int sectionId, QString* why) override;
    void save(DzOutFile* out) override;

    // The layout version save writes (1 to 8; 8 unless changed). Only the tool that makes the
    // stored scenes of earlier versions for the tests changes it.
    static void setWriteVersion(int version);
    static int writeVersion();

private:
    // The bone of the rotational offset being read; empty between entries.
    QPointer<DzNode> m_bone;
    // Figure pointers delivered while a section is read, by pointer index, applied to the
    // panel's records once the section is known to be sound.
    QHash<int, QPointer<DzNode>> m_figures;
    bool m_reading = false;
};
