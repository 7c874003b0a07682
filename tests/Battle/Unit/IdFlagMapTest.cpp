// The per-action id marks: the same answers and the same ascending walk as a std::map of the
// same operations, and a clear that forgets every mark.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "IdFlagMap.h"

namespace {

std::vector<std::pair<uint32_t, uint8_t>> Walk(const IdFlagMap& marks)
{
    return std::vector<std::pair<uint32_t, uint8_t>>(marks.begin(), marks.end());
}

std::vector<std::pair<uint32_t, uint8_t>> Walk(const std::map<uint32_t, uint8_t>& marks)
{
    return std::vector<std::pair<uint32_t, uint8_t>>(marks.begin(), marks.end());
}

TEST(IdFlagMapTest, WalksInAscendingIdOrderWithOneEntryPerId)
{
    IdFlagMap marks;
    for (uint32_t id : {1005u, 7u, 1001u, 7u, 0u, 4000000000u, 1003u})
        marks[id] = 1;
    const std::vector<std::pair<uint32_t, uint8_t>> expected = {
        {0u, 1}, {7u, 1}, {1001u, 1}, {1003u, 1}, {1005u, 1}, {4000000000u, 1}};
    EXPECT_EQ(Walk(marks), expected);
    EXPECT_EQ(marks.size(), expected.size());
}

TEST(IdFlagMapTest, LookupsAnswerAsAMapDoes)
{
    IdFlagMap marks;
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(marks.find(3), marks.end());
    EXPECT_EQ(marks[3], 0) << "a missing id is inserted with mark 0";
    EXPECT_EQ(marks.count(3), 1u);
    marks[3] = 2;
    marks[1] = 1;
    ASSERT_NE(marks.find(3), marks.end());
    EXPECT_EQ(marks.find(3)->second, 2);
    EXPECT_EQ(marks.count(2), 0u);
    marks.find(1)->second = 0;
    EXPECT_EQ(marks.find(1)->second, 0) << "a found mark can be changed in place";

    const IdFlagMap& view = marks;
    EXPECT_EQ(view.find(3)->first, 3u);
    EXPECT_EQ(view.find(4), view.end());

    EXPECT_EQ(marks.erase(2), 0u);
    EXPECT_EQ(marks.erase(3), 1u);
    EXPECT_EQ(marks.count(3), 0u);
    marks.clear();
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(marks.count(1), 0u);
}

// A long mixed run of marks, changes, erases and clears against std::map.
TEST(IdFlagMapTest, FollowsAStdMapThroughAMixedRun)
{
    IdFlagMap marks;
    std::map<uint32_t, uint8_t> reference;
    uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int step = 0; step < 3000; ++step) {
        const uint32_t id = next() % 64;
        switch (next() % 8) {
        case 0:
            EXPECT_EQ(marks.erase(id), reference.erase(id));
            break;
        case 1:
            if (next() % 16 == 0) {
                marks.clear();
                reference.clear();
            }
            break;
        case 2:
            EXPECT_EQ(marks.count(id), reference.count(id));
            break;
        default: {
            const uint8_t mark = static_cast<uint8_t>(next() % 3);
            marks[id] = mark;
            reference[id] = mark;
            break;
        }
        }
        ASSERT_EQ(Walk(marks), Walk(reference)) << "after step " << step;
    }
}

} // namespace
