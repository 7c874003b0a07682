#include "ClassCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

TEST(ClassCache, GrowsByFirstThenGrowthBlocks)
{
    CClassCache pool(24, 64, 16, "PXBaseCharacter");
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    std::vector<void*> taken;
    for (int i = 0; i < 64; ++i)
        taken.push_back(pool.NewEle());
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    taken.push_back(pool.NewEle()); // the 65th
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    for (int i = 0; i < 15; ++i)
        taken.push_back(pool.NewEle());
    EXPECT_EQ(pool.GetBlockCount(), 2u); // the second block held 16
    taken.push_back(pool.NewEle());
    EXPECT_EQ(pool.GetBlockCount(), 3u);

    pool.Clear();
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    EXPECT_EQ(pool.GetAllocSize(), 0u);
    EXPECT_EQ(pool.GetMaxAllocSize(), 0u);
    pool.NewEle();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    for (int i = 0; i < 63; ++i)
        pool.NewEle();
    EXPECT_EQ(pool.GetBlockCount(), 1u); // again a block of 64
    pool.NewEle();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
}

TEST(ClassCache, ReturnedElementIsHandedOutNext)
{
    CClassCache pool(40, 4, 2, "Magic_Ref_s");
    void* a = pool.NewEle();
    void* b = pool.NewEle();
    pool.DelEle(a);
    EXPECT_EQ(pool.NewEle(), a);
    pool.DelEle(b);
    pool.DelEle(a);
    EXPECT_EQ(pool.NewEle(), a);
    EXPECT_EQ(pool.NewEle(), b);
}

TEST(ClassCache, LiveElementsAreDistinctAlignedAndDoNotOverlap)
{
    for (uint32_t size : {1u, 4u, 7u, 24u, 100u}) {
        CClassCache pool(size, 64, 16, "CharFightAttribute");
        std::vector<unsigned char*> live;
        for (int i = 0; i < 200; ++i) {
            auto* p = static_cast<unsigned char*>(pool.NewEle());
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
            std::memset(p, i & 0xff, pool.GetEleSize());
            live.push_back(p);
        }
        EXPECT_EQ(std::set<unsigned char*>(live.begin(), live.end()).size(), live.size());
        for (int i = 0; i < 200; ++i)
            for (uint32_t k = 0; k < pool.GetEleSize(); ++k)
                ASSERT_EQ(live[size_t(i)][k], i & 0xff) << "size " << size << " element " << i;
        // Give back half, take them again: the pattern of the others survives.
        for (int i = 0; i < 200; i += 2)
            pool.DelEle(live[size_t(i)]);
        for (int i = 0; i < 100; ++i)
            std::memset(pool.NewEle(), 0xee, pool.GetEleSize());
        for (int i = 1; i < 200; i += 2)
            ASSERT_EQ(live[size_t(i)][0], i & 0xff);
    }
}

TEST(ClassCache, CountersTrackTheHighWaterMark)
{
    CClassCache pool(16, 64, 16, "Magic_Show_s");
    std::vector<void*> taken;
    for (int i = 0; i < 10; ++i)
        taken.push_back(pool.NewEle());
    for (void* p : taken)
        pool.DelEle(p);
    for (int i = 0; i < 3; ++i)
        pool.NewEle();
    EXPECT_EQ(pool.GetMaxAllocSize(), 10u);
    EXPECT_EQ(pool.GetAllocSize(), 3u);
    pool.DelEle(nullptr);
    EXPECT_EQ(pool.GetAllocSize(), 3u);
    EXPECT_EQ(pool.GetMaxAllocSize(), 10u);
}

TEST(ClassCache, SizeAndName)
{
    struct Case {
        uint32_t size;
        uint32_t reported;
    };
    for (Case c : {Case{0, 4}, Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{5, 5}, Case{24, 24}}) {
        CClassCache pool(c.size, 8, 8, "x");
        EXPECT_EQ(pool.GetEleSize(), c.reported) << c.size;
    }

    std::string longest(255, 'n');
    EXPECT_STREQ(CClassCache(8, 1, 1, longest.c_str()).GetName(), longest.c_str());
    std::string tooLong(256, 'n');
    EXPECT_STREQ(CClassCache(8, 1, 1, tooLong.c_str()).GetName(), "");
    EXPECT_STREQ(CClassCache(8, 1, 1, nullptr).GetName(), "");
    EXPECT_STREQ(CClassCache(8, 1, 1, "PXGroupHeader").GetName(), "PXGroupHeader");
}

TEST(ClassCache, ZeroCountsStillGrow)
{
    CClassCache pool(8, 0, 0, "empty");
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(pool.NewEle(), nullptr);
    EXPECT_EQ(pool.GetAllocSize(), 5u);
}

#ifndef NDEBUG
TEST(ClassCacheDeathTest, DebugBuildRefusesForeignElements)
{
    CClassCache pool(16, 4, 4, "checked");
    CClassCache other(16, 4, 4, "other");
    void* mine = pool.NewEle();
    void* foreign = other.NewEle();
    EXPECT_DEATH(pool.DelEle(foreign), "does not belong");
    EXPECT_DEATH(pool.DelEle(static_cast<char*>(mine) + 1), "does not belong");
    pool.DelEle(mine);
    EXPECT_DEATH(pool.DelEle(mine), "more elements returned");
}
#endif
