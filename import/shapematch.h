#pragma once
// A bone map for a skeleton whose names no built-in map knows, found from the shape of its
// hierarchy and the parts of its names: the legs are the pair of like sibling chains nearest the
// top, the arms the next such pair above them, the spine runs between the two, the head ends
// the remaining chain from the arms' parent; along a limb the two longest links are the upper
// and lower limb. Sides come from the names ("L", "Left", "_l", "links", ...), else from the
// rest pose (the toes point forward, the left side is up × forward).

#include "bonemap.h"
#include "mocapsource.h"

#include <vector>

// The map ("shape"), or false when the keyed joints hold no pair of legs below a spine.
bool matchByShape(const MvMocapSource& source, const std::vector<int>& keyed, MvBoneMap* map);
