// SPDX-License-Identifier: MIT
// The tally of polygons per record: each group's uses come out lowest record first with their
// sums, whichever way the group is gathered (marks or a sort), and the next group starts clean.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "document/record_tally.h"

namespace vellumor {
namespace {

constexpr std::size_t kRecords = 70000;

// The uses a group should give: its records' sums, lowest first.
std::vector<RecordUse> expected(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& adds) {
    std::map<std::uint32_t, std::uint32_t> sums;
    for (const auto& [record, polygons] : adds) sums[record] += polygons;
    std::vector<RecordUse> uses;
    for (const auto& [record, polygons] : sums) uses.push_back({std::int32_t(record), polygons});
    return uses;
}

TEST(RecordTally, EachGroupComesOutLowestRecordFirstWithItsSums) {
    using Adds = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Records spread by `step` over the table from `first`, `count` of them, each added twice.
    const auto spread = [](std::uint32_t first, std::uint32_t step, std::uint32_t count) {
        Adds adds;
        for (std::uint32_t i = count; i-- > 0;) adds.push_back({first + i * step, i + 1});
        for (std::uint32_t i = 0; i < count; ++i) adds.push_back({first + i * step, 1});
        return adds;
    };
    struct Case {
        const char* name;
        Adds adds;
    };
    const Case cases[] = {
        {"one record, the table's first", {{0, 3}}},
        {"one record, the table's last", {{kRecords - 1, 2}}},
        {"a mesh's short stretch, in no order", {{40, 1}, {33, 1}, {47, 2}, {33, 1}, {35, 5}}},
        {"two records over a word's edge", {{1087, 4}, {1088, 1}}},
        {"records over many words, marked", spread(5, 9, 200)},
        {"few records far apart, sorted", {{69999, 1}, {3, 2}, {35000, 1}, {64, 7}}},
        {"a stretch to the table's end", spread(kRecords - 40, 1, 40)},
    };
    RecordTally tally;
    tally.reset(kRecords);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The group's uses go after what the list holds, which stays.
        std::vector<RecordUse> out = {{7, 7}};
        out.shrink_to_fit();  // so that taking must grow the list
        {
            RecordTally::Run run(tally);
            for (const auto& [record, polygons] : c.adds) run.add(record, polygons);
        }
        tally.take(out);
        std::vector<RecordUse> want = {{7, 7}};
        for (const RecordUse& use : expected(c.adds)) want.push_back(use);
        EXPECT_EQ(out, want);
    }
    // Nothing of the groups before is left in the counts.
    std::vector<RecordUse> out;
    {
        RecordTally::Run run(tally);
        run.add(1071, 1);
        run.add(1000, 1);
        run.add(kRecords - 1, 1);
    }
    tally.take(out);
    EXPECT_EQ(out, (std::vector<RecordUse>{{1000, 1}, {1071, 1}, {std::int32_t(kRecords - 1), 1}}));
}

}  // namespace
}  // namespace vellumor
