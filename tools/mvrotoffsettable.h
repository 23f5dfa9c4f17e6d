#pragma once
// The fixed rotational offsets that adapt clips made on the V4 figure to the V3, A3, S3 and D3
// figures: the forearms turned by about 10 degrees, the shins by about 1 and the feet by about
// 23.5 about the negative x axis, the left side mirroring the right.

struct MvNode;

struct MvOffsetRow
{
    const char* bone;
    float x, y, z, w; // unit quaternion, w the scalar part
};

constexpr int kOffsetTableRows = 6;
extern const MvOffsetRow kV4OffsetTable[kOffsetTableRows];

// Replaces the record's offsets by the table's, for the bones found anywhere below its figure
// (rows whose bone the figure lacks are skipped). Nothing without a figure.
void mvLoadOffsetTable(MvNode& record);
