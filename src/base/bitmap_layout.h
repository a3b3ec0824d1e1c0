// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// Where the fields of a Windows bitmap file lie: the 14-byte file header, then the info header
// (40 bytes or longer; the old 12-byte core header has 16-bit fields at other places).
namespace vellumor::bmp {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kCoreHeaderBytes = 12;
constexpr std::size_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;

// File header.
constexpr std::size_t kSignature = 0;  // 'B', 'M'
constexpr std::size_t kFileSize = 2;
constexpr std::size_t kPixelOffset = 10;
// Info header, at its offset in the file.
constexpr std::size_t kInfoSize = 14;
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;  // negative: rows stored top first
constexpr std::size_t kPlanes = 26;
constexpr std::size_t kBitCount = 28;
constexpr std::size_t kCompression = 30;
constexpr std::size_t kImageSize = 34;
constexpr std::size_t kXPixelsPerMetre = 38;
constexpr std::size_t kYPixelsPerMetre = 42;
// The core header's 16-bit fields.
constexpr std::size_t kCoreWidth = 18;
constexpr std::size_t kCoreHeight = 20;
constexpr std::size_t kCoreBitCount = 24;

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::uint32_t kPixelsPerMetreAt72Dpi = 2835;

}  // namespace vellumor::bmp
