#pragma once
// The two ways the samplers run a list: chunk by chunk (any list), and by a read list's runtime
// form. Both leave exactly the same node table, cursors and packed state.

#include "clipfile.h"

#include <cstdint>

namespace vivengine {

struct MvClipForm;

// Samples the chunks from `first` to the end of its list, one at a time in list order.
void sampleChunks(MvChunk* first, int32_t time);
// Samples one chunk.
void sampleOneChunk(MvChunk& chunk, int32_t time);

// Samples the list that starts at head by its form. False, with nothing done, when the form is
// not head's list's as it was read (a chunk has been appended since).
bool sampleWithForm(MvClipForm& form, MvChunk* head, int32_t time);

} // namespace vivengine
