// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace vellumor {

// Digits in groups of three, split by spaces, so that a large count reads at a glance
// ("55 377").
std::string groupedDigits(std::int64_t value);

// The count and the word that agrees with it: "1 argument", "0 arguments", "2 arguments".
std::string countOf(std::int64_t value, const char* one, const char* many);

}  // namespace vellumor
