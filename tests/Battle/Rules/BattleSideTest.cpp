#include <gtest/gtest.h>

#include "BattleSide.h"

namespace {

// Sides 0 and 2 are one camp, 1 and 3 the other; every other side belongs to neither, and only
// the first camp's reverse is 1.
TEST(BattleSideTest, CampsAndTheirWalkingDirections)
{
    struct Case {
        int side;
        int group;
        int reverse;
    };
    const Case cases[] = {{0, 0, 1}, {2, 0, 1}, {1, 1, 0}, {3, 1, 0}, {-1, -1, 0}, {4, -1, 0}, {100, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SideGroup(c.side), c.group) << c.side;
        EXPECT_EQ(ReverseSide(c.side), c.reverse) << c.side;
    }
}

} // namespace
