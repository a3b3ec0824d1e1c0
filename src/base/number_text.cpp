// SPDX-License-Identifier: MIT
#include "base/number_text.h"

namespace vellumor {

// The sign is kept apart, and a space goes before each digit whose count of remaining digits is a
// multiple of three: -1234567 gives "-1 234 567".
std::string groupedDigits(std::int64_t value) {
    const std::string digits = std::to_string(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    std::string text = digits.substr(0, sign);
    for (std::size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return text;
}

// Only exactly 1 takes `one`; 0 and -1 take `many`.
std::string countOf(std::int64_t value, const char* one, const char* many) {
    return std::to_string(value) + " " + (value == 1 ? one : many);
}

}  // namespace vellumor
