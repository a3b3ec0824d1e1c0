// SPDX-License-Identifier: MIT
#include "support/sample_wad.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace vellumor::testing {
namespace {

// 512 rows make two 256-row pages, and a sample with y of 256 or more lies on page 1.
constexpr int kRows = 512;

// Position and size are in map pixels, and group and name are the text sampleWadNames writes for
// the record.
struct Sample {
    int x, y, width, height;
    const char* group;
    const char* name;
    std::function<RgbTriple(int x, int y)> colour;  // x, y inside the texture
};

// A small, fixed ripple so that surfaces do not look flat; the same on every run.
int grain(int x, int y, int spread) {
    // The same hash for the same inputs, so the result is in -spread to spread. For example,
    // spread 6 gives one of the 13 values from -6 to 6.
    const unsigned h = unsigned(x * 374761393 + y * 668265263) ^ 0x5bd1e995u;
    return int((h ^ (h >> 13)) * 1274126177u >> 24) % (2 * spread + 1) - spread;
}

std::uint8_t level(int value) {
    // Clamps to 0-255 so that shading offsets cannot wrap.
    return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

RgbTriple shade(int r, int g, int b, int by) {
    // Adds the same offset to all three channels, each clamped.
    return {level(r + by), level(g + by), level(b + by)};
}

// Courses are 16 pixels high and odd courses shift by 16. For example, (15, 16) is in course 1,
// shifted to 31, and so falls on mortar.
RgbTriple bricks(int x, int y) {
    const int row = y / 16;
    const int shifted = x + (row % 2) * 16;
    if (y % 16 == 15 || shifted % 32 == 31) return shade(196, 190, 176, grain(x, y, 6));
    return shade(162, 58, 40, grain(x, y, 14) + (row * 7 + shifted / 32 * 11) % 17 - 8);
}

RgbTriple planks(int x, int y) {
    // Every 16th column is a dark seam, and the sine adds bands of up to ±18.
    if (x % 16 == 15) return {64, 38, 20};
    const int ring = int(std::lround(6 * std::sin((y + x * 5) * 0.21)));
    return shade(150, 100, 56, ring * 3 + grain(x, y, 5));
}

RgbTriple tiles(int x, int y) {
    // Grout lies on multiples of 16 in either direction, and the cells between alternate dark and
    // light.
    if (x % 16 == 0 || y % 16 == 0) return {40, 40, 48};
    const bool dark = (x / 16 + y / 16) % 2;
    return dark ? shade(40, 64, 140, grain(x, y, 4)) : shade(226, 226, 214, grain(x, y, 4));
}

RgbTriple grass(int x, int y) {
    const int blade = grain(x, y / 3, 30);
    return shade(58, 142, 46, blade);
}

RgbTriple water(int x, int y) {
    const double wave = std::sin(x * 0.2 + std::sin(y * 0.3) * 2) + std::sin(y * 0.25);
    return shade(30, 96, 186, int(wave * 18));
}

RgbTriple stone(int x, int y) {
    // Cells are 21 x 19 with seam lines on their left and top edges. `cell` varies the base colour
    // between 5 tints.
    const int cell = (x / 21 * 7 + y / 19 * 13) % 5;
    const bool seam = x % 21 == 0 || y % 19 == 0;
    return seam ? shade(70, 70, 74, 0)
                : shade(128 + cell * 9, 126 + cell * 8, 120 + cell * 7, grain(x, y, 10));
}

RgbTriple sky(int x, int y) {
    const double cloud = std::sin(x * 0.05) * std::sin(y * 0.18 + x * 0.02);
    const int white = cloud > 0.55 ? int((cloud - 0.55) * 400) : 0;
    return {level(96 + y + white), level(150 + y / 2 + white), level(230 + white / 4)};
}

RgbTriple door(int x, int y) {
    // The frame is 4 pixels on the left and top, and columns 60-63 on the right of the 64-wide
    // door.
    if (x < 4 || x > 59 || y < 4) return {90, 92, 98};                        // frame
    if (std::abs(x - 50) < 3 && std::abs(y - 70) < 3) return {230, 196, 60};  // handle
    if ((y - 4) % 30 < 2 || x % 20 < 2) return {96, 56, 28};
    return shade(134, 84, 44, grain(x, y, 6));
}

RgbTriple lamp(int x, int y) {
    const int dx = x - 16, dy = y - 16;
    // Uses the squared distance from (16, 16): below 60 is the bright core, below 200 fades
    // outward, and beyond that is dark.
    const int d = dx * dx + dy * dy;
    if (d < 60) return {255, 250, 200};
    if (d < 200) return {level(255 - d / 2), level(220 - d / 2), 80};
    return {24, 24, 30};
}

// The array order is the record order. The sky spans the full 256-pixel width, and the door starts
// on page 1.
const Sample kSamples[] = {
    {0, 0, 64, 64, "walls", "red bricks", bricks},
    {64, 0, 64, 64, "floors", "oak planks", planks},
    {128, 0, 64, 64, "floors", "kitchen tiles", tiles},
    {192, 0, 64, 64, "outside", "grass", grass},
    {0, 64, 128, 64, "outside", "water", water},
    {128, 64, 64, 64, "walls", "stone", stone},
    {0, 128, 256, 64, "outside", "sky", sky},
    {0, 256, 64, 128, "doors", "front door", door},
    {64, 256, 32, 32, "lights", "lamp", lamp},
};

}  // namespace

Bytes sampleWad() {
    WadFields fields;
    fields.mapBytes = kRows * kMapRowBytes;
    fields.map.assign(std::size_t(fields.mapBytes), 0);
    // Every pixel starts as 255, 0, 255, and the samples overwrite their own areas.
    for (std::size_t i = 0; i < fields.map.size(); i += 3) {  // free space
        fields.map[i] = 255;
        fields.map[i + 2] = 255;
    }
    for (const Sample& s : kSamples) {
        // Flip bytes 255: the corner given is the top-left one.
        fields.textures.push_back({std::uint8_t(s.x), std::uint8_t(s.y % 256),
                                   std::int16_t(s.y / 256), 255, std::uint8_t(s.width - 1), 255,
                                   std::uint8_t(s.height - 1)});
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const RgbTriple c = s.colour(x, y);
                // The pixel's byte offset in the map, written in R, G, B order.
                const std::size_t at = std::size_t((s.y + y) * kMapRowBytes + (s.x + x) * 3);
                fields.map[at] = c.R;
                fields.map[at + 1] = c.G;
                fields.map[at + 2] = c.B;
            }
        }
    }
    // A second record on the bricks' pixels, as levels reuse a wall.
    fields.textures.push_back(fields.textures.front());
    fields.numTextures = std::int32_t(fields.textures.size());
    // Four bytes follow the map.
    fields.tail = {1, 2, 3, 4};
    return wadBytes(fields);
}

// Writes one tab-separated line per record (index, group, name) in record order, ending with the
// duplicate as index 9.
std::string sampleWadNames() {
    std::string text;
    int index = 0;
    for (const Sample& s : kSamples)
        text += std::to_string(index++) + "\t" + s.group + "\t" + s.name + "\n";
    text += std::to_string(index) + "\twalls\tred bricks, again\n";
    return text;
}

}  // namespace vellumor::testing
