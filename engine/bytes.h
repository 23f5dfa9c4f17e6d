#pragma once
// Little-endian 32-bit words in byte buffers (no alignment assumed): the one place the engine
// reads and writes the words of clip files and payloads.

#include <cstdint>
#include <vector>

namespace vivengine {

namespace bytes {

inline uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int32_t i32(const uint8_t* p)
{
    return static_cast<int32_t>(u32(p));
}

inline void put(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void append(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t word[4];
    put(word, v);
    out.insert(out.end(), word, word + 4);
}

} // namespace bytes

} // namespace vivengine
