#pragma once
// The sample library's motions, one entry per clip. To add a clip, add a function that poses the
// standard figure at a time and an entry in sampleMotions(); content/make-samples writes it.

#include "samplewriter.h"

#include <vector>

const std::vector<SampleMotion>& sampleMotions();
