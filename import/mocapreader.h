#pragma once
// Reads skeletal animation with the Open Asset Import Library (BVH, FBX, glTF/GLB, Collada and
// the other formats it knows) into an MvMocapSource. The only file that sees the library.

#include "mocapsource.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a file. False with *error set (one sentence, no file name) when the library cannot read
// it or it holds no skeletal animation (no take keys any node).
bool readMocapFile(const std::string& path, MvMocapSource* out, std::string* error);

// The same for bytes in memory; `formatHint` is the file extension without the dot ("bvh").
bool readMocapBytes(const uint8_t* data, size_t size, const char* formatHint, MvMocapSource* out,
                    std::string* error);
