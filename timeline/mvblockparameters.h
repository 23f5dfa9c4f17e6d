#pragma once
// The placement parameters the block parameters dialog edits, one row each: how the row is
// labelled, the control's range, step and suffix, what it shows of a block and which layout slot
// a change goes to. The dialog is built from this table, and scripts change a parameter through
// the same rows (setParameter), so both act alike.

#include <QString>

#include <vector>

namespace vivengine {
class MvBlock;
}
class MvMasterLayout;

struct MvBlockParameter
{
    enum Kind {
        Spin, // a spin box: value, range, step and suffix
        Check // a check box: on or off
    };
    const char* name;  // the script's name ("speed", "mirror", ...)
    const char* label; // the dialog's label ("Speed:")
    Kind kind;
    int minimum, maximum, step;
    const char* suffix;
    // What the control shows of a block (fractions truncated toward zero; 0 or 1 for a check).
    int (*value)(const vivengine::MvBlock& block);
    // The layout slot a change goes to; one of the two, by kind.
    void (MvMasterLayout::*spinSlot)(int);
    void (MvMasterLayout::*checkSlot)(bool);
};

// The rows below the name row, in the dialog's order: speed, the three reorientation switches
// (horizontal position, internal horizontal position, facing direction), the facing and
// position offsets, the internal blend time and mirroring.
const std::vector<MvBlockParameter>& mvBlockParameters();
// The row of a script name, or null.
const MvBlockParameter* mvFindBlockParameter(const QString& name);
// Sets a parameter on the layout's selected blocks as the dialog's control does: a spin value is
// kept within the control's range, a check value is on when not 0.
void mvApplyBlockParameter(MvMasterLayout& layout, const MvBlockParameter& parameter, int value);
