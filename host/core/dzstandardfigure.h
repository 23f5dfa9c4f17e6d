#pragma once

#include <QString>
#include <QStringList>

class DzSkeleton;

// The built-in standard figure: a DzSkeleton whose child "hip" carries the 53 standard bones
// ("hip", "abdomen", "chest", ... "lPinky3") in a human hierarchy with rest origins for a figure
// whose hip rests at y = 99.24 * scale. Every bone has its rotation order; the figure carries an
// object with a few morphs. The caller owns the result.
DzSkeleton* dzCreateStandardFigure(double scale = 1.0,
                                   const QString& name = QStringLiteral("Figure"));

// The 53 standard bone names, "hip" first, in the order of the clip engine's node table.
QStringList dzStandardBoneNames();

// Rest height of the standard figure's hip at scale 1.
constexpr double DZ_STANDARD_HIP_HEIGHT = 99.24;
