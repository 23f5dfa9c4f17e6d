/*
 * Holds the table that links a parameter's script name to its control, its reader and its layout
 * slot, and applies changes through it. The small readers turn a block's fields into the integers
 * the controls show. A change by name goes from mvFindBlockParameter to mvApplyBlockParameter,
 * which picks the slot by the row's kind. A row therefore has to fill the slot pointer that
 * matches its kind and leave the other null.
 */
#include "mvblockparameters.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvmasterlayout.h"

#include <algorithm>

using namespace vivengine;

namespace {

// Speed is a factor in the block and a percentage in the control: 1.5 shows as 150.
int speed(const MvBlock& b)
{
    return truncToInt(b.mSpeed * 100.0f);
}
int hor(const MvBlock& b)
{
    // Comparing the masked bit with 0 gives exactly 0 or 1, whichever bit the flag occupies.
    return (b.mFlags & kBlockHor) != 0;
}
int ihor(const MvBlock& b)
{
    return (b.mFlags & kBlockIHor) != 0;
}
int facing(const MvBlock& b)
{
    return (b.mFlags & kBlockFacing) != 0;
}
int facingOffset(const MvBlock& b)
{
    return truncToInt(b.mFacingOffset);
}
int posX(const MvBlock& b)
{
    return truncToInt(b.mPosOffset[0]);
}
int posY(const MvBlock& b)
{
    return truncToInt(b.mPosOffset[1]);
}
int posZ(const MvBlock& b)
{
    return truncToInt(b.mPosOffset[2]);
}
int internalBlend(const MvBlock& b)
{
    return b.mInternalBlend;
}
int mirror(const MvBlock& b)
{
    return b.mMirror ? 1 : 0;
}

using L = MvMasterLayout;
using P = MvBlockParameter;

} // namespace

const std::vector<MvBlockParameter>& mvBlockParameters()
{
    // Built at the first call and kept until the program ends, so row pointers handed out by
    // mvFindBlockParameter stay valid. QT_TRANSLATE_NOOP only marks the labels for extraction; the
    // table holds the untranslated text.
    static const std::vector<MvBlockParameter> rows = {
        {"speed", QT_TRANSLATE_NOOP("MvTimelineText", "Speed:"), P::Spin, 10, 1000, 10, "%", speed,
         &L::speedChanged, nullptr},
        {"horizontal", QT_TRANSLATE_NOOP("MvTimelineText", "Reorient Horizontal Position:"),
         P::Check, 0, 1, 1, "", hor, nullptr, &L::flagsHor},
        {"internalHorizontal",
         QT_TRANSLATE_NOOP("MvTimelineText", "Reorient Internal Horizontal Position:"), P::Check, 0,
         1, 1, "", ihor, nullptr, &L::flagsIHor},
        {"facing", QT_TRANSLATE_NOOP("MvTimelineText", "Reorient Facing Direction:"), P::Check, 0,
         1, 1, "", facing, nullptr, &L::flagsFacing},
        {"facingOffset", QT_TRANSLATE_NOOP("MvTimelineText", "Facing Direction Offset:"), P::Spin,
         -360, 360, 1, "deg", facingOffset, &L::rotyOffsetChanged, nullptr},
        {"positionX", QT_TRANSLATE_NOOP("MvTimelineText", "Position X Offset:"), P::Spin, -500, 500,
         1, "", posX, &L::posxOffsetChanged, nullptr},
        {"positionY", QT_TRANSLATE_NOOP("MvTimelineText", "Position Y Offset:"), P::Spin, -5000,
         5000, 10, "", posY, &L::posyOffsetChanged, nullptr},
        {"positionZ", QT_TRANSLATE_NOOP("MvTimelineText", "Position Z Offset:"), P::Spin, -500, 500,
         1, "", posZ, &L::poszOffsetChanged, nullptr},
        {"internalBlend", QT_TRANSLATE_NOOP("MvTimelineText", "Internal Blend Time:"), P::Spin, 0,
         500, 50, "ms", internalBlend, &L::iblend_vChanged, nullptr},
        {"mirror", QT_TRANSLATE_NOOP("MvTimelineText", "Mirror:"), P::Check, 0, 1, 1, "", mirror,
         nullptr, &L::mirrorChanged},
    };
    return rows;
}

const MvBlockParameter* mvFindBlockParameter(const QString& name)
{
    // The match is exact and case-sensitive, so "Speed" finds nothing while "speed" does.
    for (const MvBlockParameter& p : mvBlockParameters()) {
        if (name == QLatin1String(p.name))
            return &p;
    }
    return nullptr;
}

// Check rows have no spinSlot and spin rows no checkSlot, so the kind must be tested before either
// is called. For speed, 5 is raised to 10 and 2000 lowered to 1000. The step is not enforced: 15
// goes through as 15.
void mvApplyBlockParameter(MvMasterLayout& layout, const MvBlockParameter& parameter, int value)
{
    if (parameter.kind == MvBlockParameter::Check)
        (layout.*parameter.checkSlot)(value != 0);
    else
        (layout.*parameter.spinSlot)(std::clamp(value, parameter.minimum, parameter.maximum));
}
