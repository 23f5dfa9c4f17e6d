// libFuzzer driver around the clip entry.

#include "clipfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzClipBytes(data, size);
    return 0;
}
