// A cast's id marks answer and iterate exactly as the ordered set they replace, inside their
// own room and past it.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "CastIdSet.h"

namespace {

std::vector<uint32_t> Ids(const CastIdSet& set)
{
    return std::vector<uint32_t>(set.begin(), set.end());
}

std::vector<uint32_t> Ids(const std::set<uint32_t>& set)
{
    return std::vector<uint32_t>(set.begin(), set.end());
}

} // namespace

TEST(CastIdSetTest, AnswersAndOrderMatchAnOrderedSet)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> inserts;
    };
    std::vector<uint32_t> many;
    uint32_t value = 7;
    for (int i = 0; i < 3 * int(CastIdSet::kInline); ++i) {
        value = value * 1103515245u + 12345u;
        many.push_back(value % 40u); // repeats included
    }
    std::vector<uint32_t> descending;
    for (uint32_t id = CastIdSet::kInline + 3; id > 0; --id)
        descending.push_back(id);
    const Case cases[] = {
        {"empty", {}},
        {"repeats within the room", {5, 3, 5, 9, 3, 1, 0}},
        {"exactly the room", std::vector<uint32_t>(descending.end() - CastIdSet::kInline, descending.end())},
        {"past the room, descending", descending},
        {"past the room with repeats", many},
        {"extreme ids", {0xffffffffu, 0, 0x80000000u, 0xffffffffu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CastIdSet marks;
        std::set<uint32_t> oracle;
        for (uint32_t id : c.inserts) {
            const auto got = marks.insert(id);
            const auto want = oracle.insert(id);
            ASSERT_EQ(got.second, want.second) << "id " << id;
            ASSERT_EQ(*got.first, id);
        }
        EXPECT_EQ(Ids(marks), Ids(oracle));
        EXPECT_EQ(marks.size(), oracle.size());
        EXPECT_EQ(marks.empty(), oracle.empty());
        for (uint32_t probe : {0u, 1u, 3u, 5u, 17u, 39u, 0xffffffffu})
            EXPECT_EQ(marks.count(probe), oracle.count(probe)) << "probe " << probe;

        // A copy holds the same ids on its own.
        CastIdSet copy = marks;
        copy.insert(1000);
        EXPECT_EQ(Ids(marks), Ids(oracle));
        EXPECT_EQ(copy.count(1000), 1u);

        // Cleared, the set starts over.
        marks.clear();
        EXPECT_TRUE(marks.empty());
        EXPECT_EQ(marks.begin(), marks.end());
        EXPECT_TRUE(marks.insert(4).second);
        EXPECT_EQ(Ids(marks), (std::vector<uint32_t>{4}));
    }
}

TEST(CastIdSetTest, AssignedListReplacesTheIds)
{
    CastIdSet marks{9, 2};
    marks = {5, 6, 5};
    EXPECT_EQ(Ids(marks), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(marks, (CastIdSet{6, 5}));
    EXPECT_NE(marks, (CastIdSet{5}));
}
