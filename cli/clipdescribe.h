#pragma once
// Words for what a clip holds, for people reading vivclip's output.

#include "clipfile.h"

#include <cstdint>
#include <string>

// "position", "axisAngle", "rotationVector", "packedRotation", or "other" (never sampled).
const char* trackTypeName(uint32_t type);

// Why a list's duration (clipDuration) is not the last key time of a leading position track:
// no chunks, a first chunk of another kind (duration -1), or a leading position track without
// keys (0). "" when it is such a time.
std::string durationReason(const vivengine::MvChunk* head);

// Why resampling (crop) leaves a chunk's track out, or "" when it carries it over.
std::string notCarriedReason(const vivengine::MvChunk& chunk);
