// The magic's own jitter generator draws what the platform's lrand48 draws, without its shared
// state.

#include <gtest/gtest.h>

#include <cstdlib>

#include "MagicJitterRandom.h"

namespace {

TEST(MagicJitterRandomTest, DrawsWhatLrand48DrawsForTheSameSeed)
{
    for (long seed : {0L, 1L, 12345L, 0x7FFFFFFFL}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        MagicJitterRandom mine;
        mine.Seed(static_cast<uint32_t>(seed));
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(mine.Next(), lrand48()) << i;
    }
    MagicJitterRandom unseeded;
    MagicJitterRandom other;
    other.Seed(9);
    const double r = unseeded.NextUnit();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    EXPECT_NE(other.Next(), MagicJitterRandom().Next());
}

} // namespace
