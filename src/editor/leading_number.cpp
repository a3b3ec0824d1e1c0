// SPDX-License-Identifier: MIT
#include "editor/leading_number.h"

#include "base/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vellumor {

namespace {

// Accepts only ASCII '0' to '9', whatever the locale.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the first index at or after `at` that is not a digit, or `at` itself when there is none.
std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// Whether a number that from_chars found out of range overflowed (rather than underflowed):
// its order of magnitude, from the first nonzero mantissa digit and the exponent, is positive.
bool overflows(std::string_view mantissa, long exponent) {
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    // This is the place of the first significant digit relative to the point: "123.4" gives 3,
    // "0.00012" gives -3 and ".5" gives 0. With exponent 400, "123.4" reaches 403 and overflows.
    // With exponent -400, "0.00012" underflows. An all-zero mantissa returns false above.
    const long order = first < point ? long(point - first) : long(point) - long(first) + 1;
    return order + exponent > 0;
}

}  // namespace

double LeadingNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t mantissaStart = at;

    std::size_t end = skipDigits(text, at);
    bool anyDigit = end > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = skipDigits(text, end + 1);
        // A point counts with digits on either side of it, so "5." and ".5" both read. A bare "."
        // does not, and end stays before it.
        if (fraction > end + 1 || anyDigit) {
            anyDigit = anyDigit || fraction > end + 1;
            end = fraction;
        }
    }
    // Nothing readable, as in "abc" or "-.e5", gives 0.
    if (!anyDigit) return 0.0;
    const std::size_t mantissaEnd = end;

    // An exponent counts only with at least one digit after its letter and optional sign.
    long exponent = 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t digits = end + 1;
        bool exponentNegative = false;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) {
            exponentNegative = text[digits] == '-';
            ++digits;
        }
        const std::size_t last = skipDigits(text, digits);
        // "1e" and "1e+" leave end just after the mantissa, so only "1" is parsed.
        if (last > digits) {
            // The value stops growing at 100000, so a long run of exponent digits cannot overflow
            // the long. It only feeds overflows(); from_chars reads the exponent text itself.
            for (std::size_t i = digits; i < last && exponent < 100000; ++i) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            if (exponentNegative) exponent = -exponent;
            end = last;
        }
    }

    // from_chars takes no leading '+': parse the unsigned part and apply the sign here.
    const std::string_view unsignedPart = text.substr(mantissaStart, end - mantissaStart);
    double value = 0.0;
    const auto result =
        std::from_chars(unsignedPart.data(), unsignedPart.data() + unsignedPart.size(), value,
                        std::chars_format::general);
    // from_chars leaves `value` untouched when out of range, so the magnitude is decided here:
    // infinity when too large, 0 when too small.
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
        value = overflows(mantissa, exponent) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    // The sign is applied last, so "-1e999" gives minus infinity and "-0" gives negative zero.
    return negative ? -value : value;
}

bool startsWithNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (at < text.size() && isDigit(text[at])) return true;
    // Mirrors the start that LeadingNumber accepts: a digit, or a point followed by a digit. "."
    // and "+." fail.
    return at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1]);
}

std::optional<std::int32_t> wholeNumberWithin(double value, std::int32_t low, std::int32_t high) {
    const double whole = roundHalfEven(value);
    // The comparison is done on the double before the cast, so values beyond the int32 range never
    // reach the conversion.
    if (!(whole >= low && whole <= high)) return std::nullopt;  // NaN fails too
    return std::int32_t(whole);
}

}  // namespace vellumor
