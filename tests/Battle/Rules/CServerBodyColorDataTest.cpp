// Counted status colours: a colour holds until each of its adds has been removed.

#include <gtest/gtest.h>

#include "CServerBodyColorData.h"

TEST(CServerBodyColorDataTest, ColourHoldsUntilEveryAddIsRemoved)
{
    CServerBodyColorData colors;
    const uint64_t frozen = 0x4;
    EXPECT_TRUE(colors.AddColor(frozen));
    EXPECT_FALSE(colors.AddColor(frozen));
    EXPECT_FALSE(colors.RemoveColor(frozen));
    EXPECT_TRUE(colors.HasColor(frozen));
    EXPECT_TRUE(colors.RemoveColor(frozen));
    EXPECT_FALSE(colors.HasColor(frozen));
    // A count at 0 stays there; adding again sets the bits again.
    EXPECT_FALSE(colors.RemoveColor(frozen));
    EXPECT_TRUE(colors.AddColor(frozen));
    EXPECT_TRUE(colors.HasColor(frozen));
    EXPECT_FALSE(colors.RemoveColor(0x100)); // never added
}

TEST(CServerBodyColorDataTest, HasColorNeedsEveryBit)
{
    CServerBodyColorData colors;
    colors.AddColor(0x1);
    colors.AddColor(0x8);
    EXPECT_TRUE(colors.HasColor(0x9));
    EXPECT_FALSE(colors.HasColor(0x3));
    EXPECT_EQ(colors.GetMask(), 0x9u);
}
