#pragma once
// Small helpers for engine tests: the engine fixture, hand-built clip bytes and a scratch
// folder.

#include "clipstore.h"
#include "nodetable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Node table and clip store fresh for every test, with the standard bones.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetEngineForTests();
        registerStandardNodes();
    }
    void TearDown() override { resetEngineForTests(); }

    static MvNodeEntry& node(const std::string& name)
    {
        MvNodeEntry* e = findNodeByName(name);
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }
};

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
    void patch(size_t offset, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t size() const { return bytes.size(); }
    const uint8_t* data() const { return bytes.data(); }
};

// A fresh folder under the system's temp folder, removed with everything in it afterwards.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("vivanto-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
