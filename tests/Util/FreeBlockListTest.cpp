// The free list behind the headless battle's class-own operator new: blocks of its size are
// handed back last in, first out; other sizes never enter it; a waiting block is poisoned for
// the address sanitizer and handed out clean again.

#include <gtest/gtest.h>

#include <cstring>

#include "FreeBlockList.h"

namespace {

constexpr std::size_t kBlock = 48;

TEST(FreeBlockListTest, ReusesItsOwnSizeLastInFirstOutAndSendsOtherSizesToTheHeap)
{
    FreeBlockList<kBlock> list;
    void* a = list.Allocate(kBlock);
    void* b = list.Allocate(kBlock);
    void* other = list.Allocate(kBlock + 16);
    list.Deallocate(a, kBlock);
    list.Deallocate(b, kBlock);
    list.Deallocate(other, kBlock + 16); // a derived class's block: straight to the heap
    list.Deallocate(nullptr, kBlock);
    EXPECT_EQ(list.Count(), 2);

    void* first = list.Allocate(kBlock);
    void* second = list.Allocate(kBlock);
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_EQ(list.Count(), 0);

    // A block handed out again is whole: all of it can be written, the link's bytes included.
    std::memset(first, 0x5a, kBlock);
    std::memset(second, 0xa5, kBlock);
    list.Deallocate(first, kBlock);
    list.Deallocate(second, kBlock);
    list.Release();
    EXPECT_EQ(list.Count(), 0);
    void* fresh = list.Allocate(kBlock); // from the heap again: the list is empty
    EXPECT_EQ(list.Count(), 0);
    list.Deallocate(fresh, kBlock);
    list.Release();
}

#if defined(__SANITIZE_ADDRESS__)
#define FREE_BLOCK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FREE_BLOCK_TEST_ASAN 1
#endif
#endif

#if defined(DAWNPIKE_HAVE_ASAN_INTERFACE) && defined(FREE_BLOCK_TEST_ASAN)
TEST(FreeBlockListTest, AWaitingBlockIsPoisonedAndAHandedOutOneIsNot)
{
    FreeBlockList<kBlock> list;
    void* block = list.Allocate(kBlock);
    list.Deallocate(block, kBlock);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_EQ(__asan_region_is_poisoned(block, kBlock), block);
    void* again = list.Allocate(kBlock);
    ASSERT_EQ(again, block);
    EXPECT_EQ(__asan_region_is_poisoned(again, kBlock), nullptr);
    list.Deallocate(again, kBlock);
    list.Release();
}
#endif

} // namespace
