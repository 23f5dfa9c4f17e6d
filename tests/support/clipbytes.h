#pragma once
// Clip bytes laid out by hand, for the tests and the fuzz corpus.

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends little-endian words (and big-endian byte groups for packed records) to a byte vector.
struct ClipBytes
{
    std::vector<uint8_t> bytes;

    ClipBytes& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ClipBytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ClipBytes& be(uint32_t v, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ClipBytes& header(uint32_t hash, uint32_t type, uint32_t keys, uint32_t next,
                      uint32_t cursor = 0)
    {
        return u32(hash).u32(type).u32(keys).u32(cursor).u32(hash).u32(next);
    }
    // Types 1 and 3.
    ClipBytes& vectorKey(int32_t time, int32_t x, int32_t y, int32_t z)
    {
        return i32(time).i32(x).i32(y).i32(z);
    }
    // Type 2: time, angle, axis, then 16 bytes nobody reads (filled with a marker).
    ClipBytes& axisAngleKey(int32_t time, int32_t angle, int32_t ax, int32_t ay, int32_t az)
    {
        i32(time).i32(angle).i32(ax).i32(ay).i32(az);
        for (int i = 0; i < 16; ++i)
            bytes.push_back(0xde);
        return *this;
    }
    // Overwrites four bytes that are there already (at() throws for a patch past the end).
    void patch(size_t offset, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t size() const { return bytes.size(); }
    const uint8_t* data() const { return bytes.data(); }
};

// A packed rotation record that sets the rotation: 15-bit time, then angle and axis in three
// bytes each.
inline void absoluteRecord(ClipBytes& b, uint32_t time, uint32_t angle, int32_t ax, int32_t ay,
                           int32_t az)
{
    b.be(time & 0x7fff, 2).be(angle & 0xffffff, 3);
    b.be(static_cast<uint32_t>(ax) & 0xffffff, 3);
    b.be(static_cast<uint32_t>(ay) & 0xffffff, 3);
    b.be(static_cast<uint32_t>(az) & 0xffffff, 3);
}

// A packed rotation record that steps from the previous one: flag and 7-bit time step, angle in
// three bytes, axis steps in two bytes each.
inline void deltaRecord(ClipBytes& b, uint32_t step, uint32_t angle, int32_t dx, int32_t dy,
                        int32_t dz)
{
    b.be(0x80 | (step & 0x7f), 1).be(angle & 0xffffff, 3);
    b.be(static_cast<uint32_t>(dx) & 0xffff, 2);
    b.be(static_cast<uint32_t>(dy) & 0xffff, 2);
    b.be(static_cast<uint32_t>(dz) & 0xffff, 2);
}
