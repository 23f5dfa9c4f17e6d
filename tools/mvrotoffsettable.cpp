/*
 * Holds the fixed offset quaternions and writes them into a figure's record, matching rows to
 * bones by name.
 */
#include "mvrotoffsettable.h"

#include "dznode.h"
#include "dzquat.h"
#include "mvnode.h"

// Left and right rows differ in the signs of y and z only. The angle is twice the arc cosine of w:
// 0.979045 gives about 23.5 degrees.
const MvOffsetRow kV4OffsetTable[kOffsetTableRows] = {
    {"rForeArm", 0.047004f, -0.070147f, -0.021488f, 0.996197f},
    {"lForeArm", 0.047004f, 0.070147f, 0.021488f, 0.996197f},
    {"rShin", -0.00872f, 0.000345f, 0.000007f, 0.999962f},
    {"rFoot", -0.203642f, 0.0f, 0.0f, 0.979045f},
    {"lShin", -0.00872f, -0.000345f, -0.000007f, 0.999962f},
    {"lFoot", -0.203642f, 0.0f, 0.0f, 0.979045f},
};

void mvLoadOffsetTable(MvNode& record)
{
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    // Offsets of bones outside the table go too.
    record.rotOffsets.clear();
    for (const MvOffsetRow& row : kV4OffsetTable) {
        DzNode* bone = figure->findNodeChild(QLatin1String(row.bone), true);
        if (bone)
            record.rotOffsets[bone] = DzQuat(row.x, row.y, row.z, row.w, true);
    }
}
