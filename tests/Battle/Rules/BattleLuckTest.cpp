#include "BattleLuck.h"
#include "BattleRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(BattleLuckTest, BonusGoesToTheLargerSide)
{
    struct Case {
        int32_t left, right;
        int32_t leftBonus, rightBonus;
    };
    const Case cases[] = {
        {150, 100, 10, 0},
        {100, 150, 0, 10},
        {300, 100, 20, 0},
        {199, 100, 19, 0},
        {200, 100, 20, 0},
        {104, 100, 0, 0},  // (104 - 100) / 5 rounds down
        {100, 100, 0, 0},  // equal totals: side 1 counts as larger, with bonus 0
        {30000000, 20000000, 10, 0}, // the product 3e9 needs 64 bits
        {2000000000, 1000000000, 20, 0},
    };
    for (const Case& c : cases) {
        BattleLuck luck;
        luck.AddLuckyOfSide(0, c.left);
        luck.AddLuckyOfSide(1, c.right);
        EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, c.leftBonus) << c.left << " vs " << c.right;
        EXPECT_EQ(luck.GetCopySideAttr(1).nLuckyPercent, c.rightBonus) << c.left << " vs " << c.right;
        EXPECT_EQ(luck.GetCopySideAttr(0).nLucky, c.left);
        EXPECT_EQ(luck.GetCopySideAttr(1).nLucky, c.right);
    }
}

TEST(BattleLuckTest, ZeroTotalLeavesBonusesAsTheyWere)
{
    BattleLuck luck;
    luck.AddLuckyOfSide(0, 150);
    luck.AddLuckyOfSide(1, 100);
    ASSERT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 10);
    // Side 1 back to 0: the bonuses are not recomputed.
    luck.AddLuckyOfSide(1, -100);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLucky, 0);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 10);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLuckyPercent, 0);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLastLucky, -100);

    BattleLuck fresh;
    fresh.AddLuckyOfSide(1, 100);
    EXPECT_EQ(fresh.GetCopySideAttr(0).nLuckyPercent, 0);
    EXPECT_EQ(fresh.GetCopySideAttr(1).nLuckyPercent, 0);
}

TEST(BattleLuckTest, AnyNonZeroSideIsSideOneAndTotalsAccumulate)
{
    BattleLuck luck;
    luck.AddLuckyOfSide(7, 40);
    luck.AddLuckyOfSide(-1, 60);
    luck.AddLuckyOfSide(0, 100);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLucky, 100);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLastLucky, 60);
    EXPECT_EQ(luck.GetCopySideAttr(5).nLucky, 100);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLastLucky, 100);

    luck.AddLuckyOfSide(0, 50);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLucky, 150);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 10);

    // Totals stay in range instead of wrapping to the other sign.
    luck.AddLuckyOfSide(0, INT32_MAX);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLucky, INT32_MAX);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 20);
}

TEST(BattleLuckTest, NegativeTotalsGiveNoBonus)
{
    BattleLuck luck;
    luck.AddLuckyOfSide(0, -50);
    luck.AddLuckyOfSide(1, 100);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 0);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLuckyPercent, 0);
}

TEST(BattleLuckTest, CopyLuckJoinsSideOneWithoutRecomputing)
{
    BattleLuck luck;
    luck.AddLuckyOfSide(0, 150);
    luck.AddLuckyOfSide(1, 100);
    luck.AddCopyLucky(200);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLucky, 300);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLastLucky, 100);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 10);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLuckyPercent, 0);
    EXPECT_TRUE(luck.IsMoreLucky(1));

    // The next AddLuckyOfSide sees the copy luck: 300 / 150.
    luck.AddLuckyOfSide(0, 0);
    EXPECT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 0);
    EXPECT_EQ(luck.GetCopySideAttr(1).nLuckyPercent, 20);
}

TEST(BattleLuckTest, IsMoreLuckyIsStrict)
{
    BattleLuck luck;
    EXPECT_FALSE(luck.IsMoreLucky(0));
    EXPECT_FALSE(luck.IsMoreLucky(1));
    luck.AddLuckyOfSide(0, 5);
    EXPECT_TRUE(luck.IsMoreLucky(0));
    EXPECT_FALSE(luck.IsMoreLucky(1));
    luck.AddLuckyOfSide(1, 5);
    EXPECT_FALSE(luck.IsMoreLucky(0));
    EXPECT_FALSE(luck.IsMoreLucky(3));
}

TEST(BattleLuckTest, ResetClearsBothSides)
{
    BattleLuck luck;
    luck.AddLuckyOfSide(0, 300);
    luck.AddLuckyOfSide(1, 100);
    luck.Reset();
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(luck.GetCopySideAttr(side).nLucky, 0);
        EXPECT_EQ(luck.GetCopySideAttr(side).nLuckyPercent, 0);
        EXPECT_EQ(luck.GetCopySideAttr(side).nLastLucky, 0);
    }
}

TEST(BattleLuckTest, NoBonusMeansNoDraw)
{
    BattleLuck luck;
    luck.AddLuckyOfSide(0, 100);
    luck.AddLuckyOfSide(1, 100);
    BattleRandom random, reference;
    random.SetMapRandSeed("[5]");
    reference.SetMapRandSeed("[5]");
    EXPECT_FALSE(luck.CanLuckyHappen(0, random));
    EXPECT_FALSE(luck.CanLuckyHappen(1, random));
    EXPECT_EQ(random.GetDrawCount(), 0u);
    EXPECT_EQ(random.NextWord(), reference.NextWord());
}

TEST(BattleLuckTest, BonusIsComparedWithOneDrawTimesHundred)
{
    // Side 0 has bonus 10. Word 16 of seed [15773] has top bits 0x199999 (r just below 0.1),
    // word 315 of seed [9678] has 0x19999A (r just above 0.1).
    BattleLuck luck;
    luck.AddLuckyOfSide(0, 150);
    luck.AddLuckyOfSide(1, 100);
    ASSERT_EQ(luck.GetCopySideAttr(0).nLuckyPercent, 10);
    struct Case {
        uint32_t seed;
        int skip;
        uint32_t top24;
        bool happens;
    };
    const Case cases[] = {{15773, 16, 0x199999u, true}, {9678, 315, 0x19999Au, false}};
    for (const Case& c : cases) {
        BattleRandom random;
        random.Reseed({c.seed});
        for (int i = 0; i < c.skip; ++i)
            random.NextWord();
        BattleRandom peek = random;
        ASSERT_EQ(peek.NextWord() >> 8, c.top24);
        EXPECT_EQ(luck.CanLuckyHappen(0, random), c.happens) << c.seed;
        EXPECT_EQ(random.GetDrawCount(), uint64_t(c.skip) + 1);
    }

    EXPECT_TRUE(BattleLuck::LuckyHappens(10, 0.05f));
    EXPECT_TRUE(BattleLuck::LuckyHappens(20, 0.0f));
    EXPECT_FALSE(BattleLuck::LuckyHappens(20, 0.2f));
    EXPECT_FALSE(BattleLuck::LuckyHappens(0, 0.0f));
}
