// SPDX-License-Identifier: MIT
#include "support/files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

namespace vellumor::testing {

namespace fs = std::filesystem;

// mkdtemp replaces the XXXXXX in the writable buffer with a unique name and creates the folder; on
// failure the constructor throws, so a TempDir always has a folder.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vellumor-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may have taken write permission away; give it back so the folder can go.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Folders inside are opened up too, because a folder without write permission keeps its
    // entries from being removed; errors go into `ignored` rather than being thrown.
    for (auto& entry : fs::recursive_directory_iterator(m_path, ignored)) {
        if (entry.is_directory(ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(m_path, ignored);
}

// Sorted, so tests can compare the listing whatever order the file system returns it in.
std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(m_path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Throws if the file cannot be opened; an empty file gives empty Bytes.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces any existing file; throws if the open or the write failed.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) {
    return fs::exists(path);
}

namespace {
// Little-endian; a negative value is written as its two's-complement bits, so -3 gives FD FF FF
// FF.
void put32(Bytes& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}
}  // namespace

// Requires from <= to <= bytes.size(); nothing is checked.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to));
}

// Eight bytes: the texture count, then the map's byte count, each little-endian.
Bytes rawNoteBytes(std::int32_t numTextures, std::int32_t mapBytes) {
    Bytes note;
    put32(note, numTextures);
    put32(note, mapBytes);
    return note;
}

// Header, records, map size, map, then tail, each written as given. numTextures and mapBytes need
// not match what follows. Each record is copied as its raw memory, sizeof TextureRecord bytes.
Bytes wadBytes(const WadFields& fields) {
    Bytes out;
    put32(out, fields.version);
    put32(out, fields.numTextures);
    for (const TextureRecord& record : fields.textures) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&record);
        out.insert(out.end(), raw, raw + sizeof record);
    }
    put32(out, fields.mapBytes);
    out.insert(out.end(), fields.map.begin(), fields.map.end());
    out.insert(out.end(), fields.tail.begin(), fields.tail.end());
    return out;
}

// The seed enters the version, the records, the map and the tail, so two seeds give different
// files of the same shape. For seed 1 the tail starts 254, 237, 220.
Bytes makeWad(int numTextures, int rows, std::size_t tailBytes, int seed) {
    WadFields fields;
    fields.version = 3 + seed;
    fields.numTextures = numTextures;
    for (int i = 0; i < numTextures; ++i) {
        fields.textures.push_back({std::uint8_t(i * 7 + seed), std::uint8_t(i * 3),
                                   std::int16_t(i % 5), std::uint8_t(i % 2 ? 255 : 0),
                                   std::uint8_t(i % 64), std::uint8_t(i % 3 ? 255 : 0),
                                   std::uint8_t(i % 32)});
    }
    fields.mapBytes = rows * TextureMap::kRowBytes;
    fields.map.resize(std::size_t(fields.mapBytes));
    for (std::size_t i = 0; i < fields.map.size(); ++i) {
        // The i / 768 term changes the pattern every 768 bytes, so equal positions in different
        // rows differ.
        fields.map[i] = std::uint8_t(i * 31 + i / 768 * 7 + std::size_t(seed) * 13);
    }
    fields.tail.resize(tailBytes);
    for (std::size_t i = 0; i < tailBytes; ++i) fields.tail[i] = std::uint8_t(255 - i * 17 - seed);
    return wadBytes(fields);
}

// For example, (5, 300) gives red 5, green 300 & 255 = 44 and blue 64 + 1 = 65. Red keeps only x's
// low byte.
RgbTriple codedColour(int x, int y) {
    return {std::uint8_t(x), std::uint8_t(y & 255), std::uint8_t(64 + (y >> 8))};
}

// The map is written row by row, kWidth pixels a row, in R, G, B byte order; the version keeps its
// default.
Bytes codedWad(int rows, const std::vector<TextureRecord>& textures) {
    WadFields fields;
    fields.numTextures = std::int32_t(textures.size());
    fields.textures = textures;
    fields.mapBytes = rows * TextureMap::kRowBytes;
    fields.map.reserve(std::size_t(fields.mapBytes));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < TextureMap::kWidth; ++x) {
            const RgbTriple c = codedColour(x, y);
            fields.map.insert(fields.map.end(), {c.R, c.G, c.B});
        }
    }
    return wadBytes(fields);
}

}  // namespace vellumor::testing
