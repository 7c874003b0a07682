// The stack of scratch vectors: a nested lease never shares the outer one's vector, every lease
// starts empty, and a vector given back keeps its storage for the next lease.

#include <gtest/gtest.h>

#include <vector>

#include "ScratchVectorStack.h"

namespace {

using Stack = ScratchVectorStack<int>;

// Leases `depth` vectors inside each other, fills each with its depth and checks that every
// outer vector still holds its own values once the inner leases are gone.
void Nest(Stack& stack, int depth, int maxDepth)
{
    Stack::Lease lease(stack);
    EXPECT_TRUE(lease->empty()) << "depth " << depth;
    EXPECT_EQ(stack.GetDepth(), static_cast<size_t>(depth));
    lease->assign(static_cast<size_t>(depth) + 3, depth);
    if (depth < maxDepth)
        Nest(stack, depth + 1, maxDepth);
    EXPECT_EQ(*lease, std::vector<int>(static_cast<size_t>(depth) + 3, depth)) << "depth " << depth;
}

TEST(ScratchVectorStackTest, NestedLeasesHaveTheirOwnVectors)
{
    Stack stack;
    Nest(stack, 1, 6);
    EXPECT_EQ(stack.GetDepth(), 0u);
    // Deeper the second time: the stack grows while outer leases are held.
    Nest(stack, 1, 12);
    EXPECT_EQ(stack.GetDepth(), 0u);
}

TEST(ScratchVectorStackTest, AGivenBackVectorIsReusedEmptyWithItsStorage)
{
    Stack stack;
    const int* storage = nullptr;
    {
        Stack::Lease lease(stack);
        lease->assign(100, 7);
        storage = lease->data();
    }
    Stack::Lease again(stack);
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);
    again->push_back(1);
    EXPECT_EQ(again->data(), storage) << "the lease reuses the vector it gave back";
}

} // namespace
