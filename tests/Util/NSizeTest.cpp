/*
 * Checks NSize's per-component arithmetic, comparison and assignment, and that the global
 * g_WndSize can be set.
 */
#include "NSize.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NSize, Arithmetic)
{
    const NSize s(7, 9);
    struct Case {
        NSize got;
        int w, h;
    };
    // Dividing by zero leaves the size as it was, 9 / -2 drops its fraction to give -4, and
    // INT_MIN / -1 stays INT_MIN.
    const Case cases[] = {
        {s / 2, 3, 4},        {s / 0, 7, 9},         {s / -2, -3, -4},     {s * -1, -7, -9},
        {s * 3, 21, 27},      {s + NSize(1, -2), 8, 7}, {s - NSize(10, 1), -3, 8}, {NSize(), 0, 0},
        {NSize(INT_MIN, 5) / -1, INT_MIN, -5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.width, c.w);
        EXPECT_EQ(c.got.height, c.h);
    }

    NSize t;
    t.setSize(4, 5);
    EXPECT_TRUE(t.equals(NSize(4, 5)));
    EXPECT_FALSE(t.equals(NSize(4, 6)));
    t = s;
    EXPECT_TRUE(t.equals(s));
    g_WndSize.setSize(1280, 720);
    EXPECT_EQ(g_WndSize.width, 1280);
    g_WndSize = NSize();
}
