// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/wad_document.h"

namespace vellumor::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
bool fileExists(const std::string& path);

// The fields of a WAD as raw values, so tests can also build files that lie.
struct WadFields {
    std::int32_t version = 3;
    std::int32_t numTextures = 1;
    std::vector<TextureRecord> textures;  // written as given, whatever numTextures says
    std::int32_t mapBytes = 768;
    Bytes map;  // written as given
    Bytes tail;
};

Bytes wadBytes(const WadFields& fields);

// The bytes from `from` up to `to`.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to);

// A ".dat" note as the RAW export writes it.
Bytes rawNoteBytes(std::int32_t numTextures, std::int32_t mapBytes);

// A consistent WAD: `numTextures` distinct records, a map of `rows` rows with a pixel pattern
// that differs per byte position and seed, and a tail of `tailBytes`.
Bytes makeWad(int numTextures, int rows, std::size_t tailBytes, int seed = 1);

// A map pixel's colour that tells where it is: red the column, green the row's low byte, blue 64
// plus the row's high byte; so a picture of the map tells which pixel each point shows.
RgbTriple codedColour(int x, int y);
// A WAD whose map of `rows` rows is in coded colours, with the given texture records.
Bytes codedWad(int rows, const std::vector<TextureRecord>& textures);

}  // namespace vellumor::testing
