// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace vellumor {

// Digits in groups of three, split by spaces, so that a large count reads at a glance
// ("55 377").
std::string groupedDigits(std::int64_t value);

}  // namespace vellumor
