#include "BattleHelpers.h"

#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>

TEST(BattleHelpers, LogicFrameCounter)
{
    g_dwCurLogicFrames = 0;
    AddLogicFrames();
    AddLogicFrames();
    EXPECT_EQ(GetLogicFrames(), 2u);
    g_dwCurLogicFrames = 0;
}

TEST(BattleHelpers, DistanceTests)
{
    struct Case {
        int x1, y1, x2, y2;
        bool nearly, exact;
    };
    const Case cases[] = {
        {0, 0, 4, -4, true, false}, {0, 0, 5, 0, false, false}, {0, 0, 3, 4, true, false},
        {0, 0, 3, 3, true, true},   {10, 10, 10, 10, true, true}, {-4, 0, 0, 0, true, true},
        {0, 0, 0, 5, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNearly(c.x1, c.y1, c.x2, c.y2), c.nearly) << c.x2 << "," << c.y2;
        EXPECT_EQ(IsExactNearly(c.x1, c.y1, c.x2, c.y2), c.exact) << c.x2 << "," << c.y2;
    }
    EXPECT_FALSE(IsExactNearly(0, 0, 3, 4, 5));
    EXPECT_TRUE(IsExactNearly(0, 0, 3, 4, 6));
    EXPECT_FALSE(IsExactNearly(0, 0, 0, 0, 0));
}

TEST(BattleHelpers, IsLeftOfLine)
{
    const NPoint a(0, 0), b(0, 10);
    struct Case {
        NPoint p;
        bool preset, left, onLine;
    };
    const Case cases[] = {
        {NPoint(-1, 5), false, true, false}, {NPoint(1, 5), false, false, false},
        {NPoint(0, 5), false, false, true},  {NPoint(0, 50), false, false, true},
        {NPoint(1, 5), true, false, true},   {NPoint(-1, 5), true, true, true},
    };
    for (const Case& c : cases) {
        bool onLine = c.preset;
        EXPECT_EQ(IsLeftOfLine(c.p, a, b, onLine), c.left) << c.p.x << "," << c.p.y;
        EXPECT_EQ(onLine, c.onLine) << c.p.x << "," << c.p.y;
    }

    // Coordinates at the ends of the 32-bit range: the cross term needs more than 64 bits.
    const NPoint lo(INT32_MIN, INT32_MIN), hi(INT32_MAX, INT32_MAX);
    bool onLine = false;
    EXPECT_TRUE(IsLeftOfLine(NPoint(INT32_MIN, INT32_MAX), lo, hi, onLine));
    EXPECT_FALSE(IsLeftOfLine(NPoint(INT32_MAX, INT32_MIN), lo, hi, onLine));
    EXPECT_FALSE(onLine);
}

TEST(BattleHelpers, EffectVolumeByDistance)
{
    struct Case {
        int x1, y1, x2, y2;
        float volume;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1.0f},  {0, 0, 10, 0, 0.6f}, {0, 0, 0, 10, 0.8f}, {0, 0, 20, 0, 0.5f},
        {10, 0, 0, 0, 0.6f}, {0, 0, 1, 0, 0.96f}, {0, 0, 5, 5, 0.7f},  {0, 0, 1000, 1000, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetEffectVolumeByDistance(c.x1, c.y1, c.x2, c.y2), c.volume) << c.x2 << "," << c.y2;
}

TEST(BattleHelpers, ComboMaxByGrade)
{
    const int cases[][2] = {{-1, 2}, {-100, 2}, {0, 1}, {1, 1}, {2, 2}, {4, 2}, {5, 3},
                            {8, 3},  {9, 4},    {13, 4}, {14, 5}, {1000, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(GetComboMaxByGrade(c[0]), c[1]) << c[0];
}

TEST(BattleHelpers, SquareRootTable)
{
    for (int i = 0; i <= 500; ++i) {
        int64_t e = square100[size_t(i)];
        EXPECT_LE(e * e, 10000LL * i) << i;
        EXPECT_GT((e + 1) * (e + 1), 10000LL * i) << i;
    }
    EXPECT_EQ(square100[0], 0);
    EXPECT_EQ(square100[2], 141);
    EXPECT_EQ(square100[500], 2236);

    const int cases[][2] = {{0, 0}, {-7, 0}, {1, 100}, {2, 141}, {500, 2236}, {501, 2236}, {2000, 4472}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSquare_100(c[0]), c[1]) << c[0];
    for (int n : {1000000000, 2147483647, 123457}) {
        double exact = 100.0 * std::sqrt(double(n));
        EXPECT_NEAR(GetSquare_100(n), exact, exact * 0.01) << n;
    }
}

TEST(BattleHelpers, ClampToInt32Saturates)
{
    const struct {
        int64_t in;
        int32_t out;
    } cases[] = {
        {0, 0}, {-5, -5}, {INT32_MAX, INT32_MAX}, {int64_t(INT32_MAX) + 1, INT32_MAX},
        {INT32_MIN, INT32_MIN}, {int64_t(INT32_MIN) - 1, INT32_MIN}, {INT64_MAX, INT32_MAX}, {INT64_MIN, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampToInt32(c.in), c.out) << c.in;
}

TEST(BattleHelpers, WideArithmeticSaturatesAndNeverDividesByZero)
{
    const struct {
        int64_t a, b, d;
        int64_t mulDiv;
    } cases[] = {
        {7, 3, 2, 10},           {-7, 3, 2, -10},                 {INT64_MAX, 10000, 10000, INT64_MAX},
        {INT64_MAX, 2, 1, INT64_MAX}, {INT64_MIN, 2, 1, INT64_MIN}, {INT64_MIN, -1, 1, INT64_MAX},
        {5, 5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatedMulDiv(c.a, c.b, c.d), c.mulDiv) << c.a << " " << c.b << " " << c.d;
    EXPECT_EQ(SaturatedAdd(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(SaturatedAdd(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(SaturatedAdd(-3, 5), 2);
}
