// SPDX-License-Identifier: MIT
#include "editor/record_list.h"

#include <algorithm>
#include <cctype>

namespace vellumor {

std::optional<std::vector<int>> parseRecordList(const std::string& text, std::string& why) {
    std::vector<int> records;
    // Accepts only ASCII digits, at most 9 of them, so std::stoi never overflows an int; a sign, a
    // space or an empty part is refused.
    const auto number = [](const std::string& part, int& value) {
        if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            return false;
        }
        value = std::stoi(part);
        return true;
    };
    std::size_t start = 0;
    // The `<=` also visits the empty part after a trailing comma, and the one part of empty text,
    // so "3," and "" are both refused.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        const std::size_t dash = part.find('-');
        int first = 0, last = 0;
        // A part with no dash gives the same number as both ends; "5-" fails on its empty end, and
        // "1-2-3" fails because "2-3" is no number.
        const bool ok = dash == std::string::npos ? number(part, first) && number(part, last)
                                                  : number(part.substr(0, dash), first) &&
                                                        number(part.substr(dash + 1), last);
        if (!ok) {
            why = "\"" + part + "\" is no record number or range (such as 0-99,120)";
            return std::nullopt;
        }
        // No table comes near this; a list of more would only fill memory.
        constexpr int kMostRecords = 1 << 24;
        // Checked before any record is pushed, so "0-999999999" is refused without filling memory.
        if (last >= kMostRecords) {
            why = "record numbers go up to " + std::to_string(kMostRecords - 1);
            return std::nullopt;
        }
        if (last < first) {
            why = "the range " + part + " runs backwards";
            return std::nullopt;
        }
        // "3-5,4" pushes 3, 4, 5, 4, which the sort and unique below reduce to 3, 4, 5.
        for (int r = first; r <= last; ++r) records.push_back(r);
        // After the last part, end equals text.size() and start goes one past it, ending the loop.
        start = end + 1;
    }
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return records;
}

}  // namespace vellumor
