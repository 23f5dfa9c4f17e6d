#pragma once
// Foot contacts of a clip: for each foot, the frames in which it is planted, that is near its
// lowest height over the clip and nearly still. Worked out once per clip list (when a block of it
// is put on a timeline and placed), on the standard figure at scale 1, and kept with the list; a
// cropped or joined clip has a list of its own and so gets its own.

#include <cstdint>
#include <utility>
#include <vector>

struct MvFootContacts
{
    // One entry every kFrameMs of clip time, from 0 to the clip's duration (the last at it).
    static constexpr int kFrameMs = 33;
    // How far above its lowest height an ankle still counts as on the ground, and how far it may
    // move from one frame to the next (units of the standard figure, cm).
    static constexpr double kHeightBand = 2.0;
    static constexpr double kStillDistance = 0.75;

    int32_t duration = 0;
    std::vector<uint8_t> planted[2]; // right, left (MvLegRig sides): 1 = planted

    // Whether the clip's foot (not mirrored) is planted at a clip time (nearest frame; outside
    // the clip the nearest end).
    bool isPlanted(int side, int32_t clipTime) const;
    // The first clip time at or after `from` at which the foot is off the ground; the duration
    // when it stays planted to the end.
    int32_t liftAfter(int side, int32_t from) const;
    bool empty() const { return planted[0].empty(); }
};

// The contacts of the clip in a handle, worked out at the first call (this samples the clip, so
// it overwrites the node table). An empty record for a handle without a list.
const MvFootContacts& mvFootContacts(int handle);
// The contacts if they have been worked out, else null (never samples: for painting).
const MvFootContacts* mvKnownFootContacts(int handle);

namespace vivengine {
class MvBlock;
}
struct MvTrackScale;
// Where a placed block's figure foot (MvLegRig side; a mirrored block's clip feet are swapped)
// is planted, as runs [from, to) of pixels from the block's left edge at the track's scale, for
// the bar under the block: block time scale.ms(px) plays clip time trunc((mStart + t) * mSpeed),
// each pass of a looping block from the clip's start again. Empty while the contacts are not
// known.
std::vector<std::pair<int, int>> mvContactRuns(const vivengine::MvBlock& block, int side,
                                               const MvTrackScale& scale);
