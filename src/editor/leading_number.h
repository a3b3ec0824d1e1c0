// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumor {

// The number at the start of a text: leading blanks skipped, then an optional sign, digits, an
// optional decimal point with more digits and an optional exponent, read up to the first
// character that cannot continue it. A text that does not start with a number gives 0. The
// decimal point is always '.', whatever the user's locale. Too large a magnitude gives infinity.
double LeadingNumber(std::string_view text);

// Whether a text starts with a number LeadingNumber reads, rather than giving 0 for none.
bool startsWithNumber(std::string_view text);

// `value` taken to the nearest whole number, if that lies within low..high.
std::optional<std::int32_t> wholeNumberWithin(double value, std::int32_t low, std::int32_t high);

}  // namespace vellumor
