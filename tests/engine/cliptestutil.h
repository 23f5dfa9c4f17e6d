#pragma once
// Small helpers for engine tests: the engine fixture, hand-built clip bytes and a scratch
// folder.

#include "clipbytes.h"
#include "clipstore.h"
#include "nodetable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vivengine;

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

    // The entry of a registered bone. An unknown name ends the test as a failure (GoogleTest
    // reports the exception): there is no entry to hand back.
    static MvNodeEntry& node(const std::string& name)
    {
        MvNodeEntry* e = findNodeByName(name);
        if (!e)
            throw std::invalid_argument("no node-table entry named \"" + name + "\"");
        return *e;
    }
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
