// Keeping built trees for reuse: a tree given back is handed out again for its own design only,
// and never once the designs it was built from have changed or its pool is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BehaviorDesigns.h"
#include "BehaviorTreeBuilder.h"
#include "BehaviorTreePool.h"
#include "CompositeNode.h"
#include "PXBehaviorManager.h"

using namespace PX::AI::BehaviorTree;
using namespace testsupport;

namespace {

class BehaviorTreePoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddDesign(designs, "fight", {Selector({Sequence({Action("FindTarget"), Action("Attack")}), Action("Idle")})});
        AddDesign(designs, "walk", {Sequence({Action("FindPath"), Action("MoveTo")})});
    }

    PXBehaviorManager designs;
    std::shared_ptr<BehaviorTreePool> pool = std::make_shared<BehaviorTreePool>();
};

int ChildCount(const BTNode* node)
{
    const auto* composite = dynamic_cast<const CompositeNode*>(node);
    return composite != nullptr ? composite->GetChildCount() : -1;
}

} // namespace

TEST_F(BehaviorTreePoolTest, TreeGivenBackIsHandedOutAgainForItsDesignOnly)
{
    BehaviorTreePool::Lease lease;
    BehaviorTreePool::Tree tree = pool->Take(designs, "fight", lease);
    ASSERT_NE(tree, nullptr);
    const BTNode* first = tree.get();
    EXPECT_EQ(ChildCount(first), 2);

    BehaviorTreePool::GiveBack(std::move(tree), lease);
    EXPECT_EQ(pool->KeptCount("fight"), 1u);
    EXPECT_EQ(pool->KeptCount("walk"), 0u);

    // Another design builds its own tree and leaves the kept one on its shelf.
    BehaviorTreePool::Lease walkLease;
    BehaviorTreePool::Tree walk = pool->Take(designs, "walk", walkLease);
    ASSERT_NE(walk, nullptr);
    EXPECT_NE(walk.get(), first);
    EXPECT_EQ(pool->KeptCount("fight"), 1u);

    BehaviorTreePool::Lease again;
    BehaviorTreePool::Tree reused = pool->Take(designs, "fight", again);
    EXPECT_EQ(reused.get(), first);
    EXPECT_EQ(pool->KeptCount("fight"), 0u);

    // Two out at once: the second is a new build, and both come back.
    BehaviorTreePool::Lease secondLease;
    BehaviorTreePool::Tree second = pool->Take(designs, "fight", secondLease);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), first);
    BehaviorTreePool::GiveBack(std::move(reused), again);
    BehaviorTreePool::GiveBack(std::move(second), secondLease);
    BehaviorTreePool::GiveBack(std::move(walk), walkLease);
    EXPECT_EQ(pool->KeptCount("fight"), 2u);
    EXPECT_EQ(pool->KeptCount("walk"), 1u);
}

TEST_F(BehaviorTreePoolTest, ChangedDesignsEmptyThePoolAndTreesOutOnLeaseAreNotKept)
{
    struct Change {
        const char* name;
        void (*apply)(PXBehaviorManager&);
    };
    const Change changes[] = {
        {"a design added", [](PXBehaviorManager& d) { AddDesign(d, "other", {Action("Idle")}); }},
        {"a design replaced", [](PXBehaviorManager& d) { AddDesign(d, "walk", {Action("Idle")}); }},
        {"the designs cleared", [](PXBehaviorManager& d) { d.Clear(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        SetUp();
        pool = std::make_shared<BehaviorTreePool>();
        BehaviorTreePool::Lease keptLease;
        BehaviorTreePool::Lease outLease;
        BehaviorTreePool::Tree kept = pool->Take(designs, "fight", keptLease);
        BehaviorTreePool::Tree out = pool->Take(designs, "walk", outLease);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(out, nullptr);
        BehaviorTreePool::GiveBack(std::move(kept), keptLease);
        ASSERT_EQ(pool->KeptCount("fight"), 1u);

        change.apply(designs);
        EXPECT_EQ(pool->KeptCount("fight"), 0u);
        BehaviorTreePool::GiveBack(std::move(out), outLease);
        EXPECT_EQ(pool->KeptCount("walk"), 0u);
    }
}

TEST_F(BehaviorTreePoolTest, TakingFromOtherDesignsNeverHandsOutTheFirstOnesTrees)
{
    BehaviorTreePool::Lease lease;
    BehaviorTreePool::Tree tree = pool->Take(designs, "fight", lease);
    BehaviorTreePool::GiveBack(std::move(tree), lease);
    ASSERT_EQ(pool->KeptCount("fight"), 1u);

    PXBehaviorManager others;
    AddDesign(others, "fight", {Sequence({Action("Idle")})});
    BehaviorTreePool::Lease otherLease;
    BehaviorTreePool::Tree other = pool->Take(others, "fight", otherLease);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ChildCount(other.get()), 1);
    EXPECT_EQ(pool->KeptCount("fight"), 0u);
}

TEST_F(BehaviorTreePoolTest, UnknownDesignsAndHandedInTreesAreNotKept)
{
    BehaviorTreePool::Lease lease;
    EXPECT_EQ(pool->Take(designs, "missing", lease), nullptr);
    EXPECT_EQ(lease.shelf, nullptr);
    EXPECT_EQ(pool->KeptCount("missing"), 0u);

    // A tree that came from no pool goes nowhere: the empty lease deletes it.
    BehaviorTreePool::Lease none;
    BehaviorTreePool::GiveBack(BehaviorTreeBuilder::CreateBehaviorNode(designs, "fight"), none);
    EXPECT_EQ(pool->KeptCount("fight"), 0u);
}

TEST_F(BehaviorTreePoolTest, TreeOutlivingItsPoolIsDeletedWhenGivenBack)
{
    BehaviorTreePool::Lease lease;
    BehaviorTreePool::Tree tree = pool->Take(designs, "fight", lease);
    ASSERT_NE(tree, nullptr);
    pool.reset();
    // Under the address sanitizer a give-back into the freed pool would be reported here.
    BehaviorTreePool::GiveBack(std::move(tree), lease);
    EXPECT_EQ(lease.shelf, nullptr);
    // And designs changed after the pool went do not reach it either.
    designs.Clear();
}
