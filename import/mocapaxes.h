#pragma once
// A source's up axis: read from the file, given by the user or found from the rest pose, and the
// turn that stands the source up in the figure's frame (+y up) before anything else reads it.

#include "bonemap.h"
#include "mocapsource.h"

#include <string>

// "y", "-y", "z", "-z", "x", "-x" (also "+y", ...). False for anything else.
bool parseUpAxis(const std::string& text, std::string* axis);

// The rotation taking the axis onto +y: "z" turns -90 degrees about x (z up becomes y up and y
// becomes -z), "x" +90 degrees about z, "-y" a half turn about x.
DzQuat uprightRotation(const std::string& axis);

// Turns the whole source by q: the top nodes' rest transforms and keys, and the mesh points.
void turnSource(MvMocapSource* source, const DzQuat& q);

// The axis the rest pose stands along: from the joint driving the hip to the one driving the
// head (else the neck, the chest, the abdomen), the nearest of the six. "" when the binding
// drives none of those or they share one spot.
std::string detectUpAxis(const MvMocapSource& source, const MvBinding& binding);
