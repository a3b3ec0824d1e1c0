// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

namespace vellumor {

// Numbers as the files store them, read from any address (the files' fields are not aligned).
template <typename Number>
Number numberAt(const std::uint8_t* bytes) {
    Number value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline std::uint16_t u16At(const std::uint8_t* bytes) {
    return numberAt<std::uint16_t>(bytes);
}
inline std::uint32_t u32At(const std::uint8_t* bytes) {
    return numberAt<std::uint32_t>(bytes);
}
inline std::int32_t i32At(const std::uint8_t* bytes) {
    return numberAt<std::int32_t>(bytes);
}

}  // namespace vellumor
