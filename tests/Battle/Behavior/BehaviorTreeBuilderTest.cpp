// Building a unit's runtime tree from a loaded design: the node kinds, the sibling rule, the
// references built in place, and the bounds that keep a hostile design from taking the process
// down.

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "BehaviorDesigns.h"
#include "BehaviorTreeBuilder.h"
#include "CompositeNode.h"
#include "CompositeNode_Sequence.h"
#include "Log.h"
#include "PXBehaviorManager.h"

using namespace PX::AI::BehaviorTree;
using namespace testsupport;

namespace {

// The node's class without its namespace and family prefix: "Selector", "negative",
// "FindTarget" and so on.
std::string KindOf(const BTNode& node)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(node).name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos)
        name = name.substr(colon + 2);
    for (const char* prefix : {"CompositeNode_", "BTNode_"})
        if (name.rfind(prefix, 0) == 0)
            name = name.substr(std::string(prefix).size());
    return name;
}

// The runtime tree as text: Kind[argument](child,child...), walked through GetChild.
std::string Shape(const BTNode* node)
{
    if (node == nullptr)
        return "-";
    std::string text = KindOf(*node);
    if (!node->GetName().empty())
        text += "[" + node->GetName() + "]";
    if (const auto* composite = dynamic_cast<const CompositeNode*>(node)) {
        text += "(";
        for (int i = 0; i < composite->GetChildCount(); ++i)
            text += (i > 0 ? "," : "") + Shape(composite->GetChild(i));
        text += ")";
    }
    return text;
}

class BehaviorTreeBuilderTest : public ::testing::Test {
protected:
    std::string Built(const std::string& name)
    {
        std::unique_ptr<BTNode> tree = BehaviorTreeBuilder::CreateBehaviorNode(designs, name);
        return Shape(tree.get());
    }

    PXBehaviorManager designs;
};

TEST_F(BehaviorTreeBuilderTest, EveryKindBuildsItsRuntimeNode)
{
    AddDesign(designs, "fight",
              {Selector({Sequence({Action("FindTarget"), Action("CanDoAttack"), Action("Attack")}),
                         Parallel({Action("IsHited"), Not({Action("DebugOutput", "abc")})}),
                         Action("Idle")})});
    EXPECT_EQ(Built("fight"),
              "Selector(Sequence(FindTarget,CanDoAttack,Attack),Parallel(IsHited,negative(DebugOutput[abc])),Idle)");
}

TEST_F(BehaviorTreeBuilderTest, LaterTopLevelNodesBecomeChildrenOfTheFirst)
{
    AddDesign(designs, "two", {Sequence({Action("FindTarget")}), Action("Idle"), Selector({})});
    EXPECT_EQ(Built("two"), "Sequence(FindTarget,Idle,Selector())");
}

TEST_F(BehaviorTreeBuilderTest, NodesForALeafAreDroppedWithALogLine)
{
    AddDesign(designs, "leaf first", {Action("Idle"), Action("Attack"), Sequence({Action("FindTarget")})});
    platform::ScopedLogCapture log;
    EXPECT_EQ(Built("leaf first"), "Idle");
    EXPECT_TRUE(log.contains("only composites take children"));
}

TEST_F(BehaviorTreeBuilderTest, UnknownClassesAndWordsAreSkippedWithWhatHangsUnderThem)
{
    AddDesign(designs, "odd",
              {Unknown({Action("Attack")}),
               Selector({Action("Atack"), Unknown({Action("Idle")}), Action("IsHited"), Action("DealMoveTo"),
                         Action("")})});
    platform::ScopedLogCapture log;
    // The unknown first node makes nothing, so the selector is the first that builds.
    EXPECT_EQ(Built("odd"), "Selector(IsHited)");
    EXPECT_TRUE(log.contains("action Atack is no leaf word"));
}

TEST_F(BehaviorTreeBuilderTest, UnknownNameOrNothingBuildableGivesNoTree)
{
    AddDesign(designs, "empty", {});
    AddDesign(designs, "nothing", {Unknown(), Action("nope")});
    EXPECT_EQ(Built("missing"), "-");
    EXPECT_EQ(Built("empty"), "-");
    EXPECT_EQ(Built("nothing"), "-");

    // The behaviour of an empty slot fails.
    Behavior behavior;
    std::unique_ptr<BTNode> root(new CompositeNode_Sequence());
    EXPECT_FALSE(BehaviorTreeBuilder::CreateBehaviorTree(designs, "missing", behavior, root));
    EXPECT_EQ(root, nullptr);
    PX::AnyData input;
    PX::AnyData output;
    EXPECT_EQ(behavior.Update(input, output), kFailure);
}

// ---- References ---------------------------------------------------------------------------

TEST_F(BehaviorTreeBuilderTest, ReferenceIsBuiltInPlace)
{
    AddDesign(designs, "attack", {Sequence({Action("FindTarget"), Action("Attack")})});
    AddDesign(designs, "main", {Selector({Action("IsHited"), Reference("attack"), Action("Idle")})});
    EXPECT_EQ(Built("main"), "Selector(IsHited,Sequence(FindTarget,Attack),Idle)");
}

TEST_F(BehaviorTreeBuilderTest, ReferenceAtTheTopBecomesTheRoot)
{
    AddDesign(designs, "attack", {Sequence({Action("FindTarget")}), Action("Attack")});
    AddDesign(designs, "main", {Reference("attack"), Action("Idle")});
    // The referenced design's own extra top-level node joins its root, then main's does.
    EXPECT_EQ(Built("main"), "Sequence(FindTarget,Attack,Idle)");
}

TEST_F(BehaviorTreeBuilderTest, EmptyOrUnknownReferenceBuildsNothing)
{
    AddDesign(designs, "main", {Selector({Reference(""), Reference("nowhere"), Action("Idle")})});
    platform::ScopedLogCapture log;
    EXPECT_EQ(Built("main"), "Selector(Idle)");
    EXPECT_TRUE(log.contains("no design named nowhere"));
}

TEST_F(BehaviorTreeBuilderTest, ReferenceCyclesAreSkippedWithALogLine)
{
    AddDesign(designs, "self", {Selector({Action("IsHited"), Reference("self"), Action("Idle")})});
    AddDesign(designs, "a", {Sequence({Action("FindTarget"), Reference("b")})});
    AddDesign(designs, "b", {Selector({Reference("a"), Action("Attack")})});
    platform::ScopedLogCapture log;
    EXPECT_EQ(Built("self"), "Selector(IsHited,Idle)");
    EXPECT_TRUE(log.contains("reference to self skipped"));
    EXPECT_EQ(Built("a"), "Sequence(FindTarget,Selector(Attack))");
    EXPECT_EQ(Built("b"), "Selector(Sequence(FindTarget),Attack)");
}

TEST_F(BehaviorTreeBuilderTest, ReferringTwiceToOneDesignIsNoCycle)
{
    AddDesign(designs, "hit", {Sequence({Action("IsHited"), Action("DoHited")})});
    AddDesign(designs, "main", {Selector({Reference("hit"), Parallel({Reference("hit")})})});
    EXPECT_EQ(Built("main"), "Selector(Sequence(IsHited,DoHited),Parallel(Sequence(IsHited,DoHited)))");
}

// ---- Bounds -------------------------------------------------------------------------------

TEST_F(BehaviorTreeBuilderTest, DesignsPastTheBoundsBuildNoTree)
{
    // Nested one level deeper than a build allows.
    DesignNode deep = Action("Idle");
    for (int i = 0; i <= BehaviorTreeBuilder::kMaxDepth; ++i)
        deep = Sequence({deep});
    AddDesign(designs, "deep", {deep});
    // Each level refers twice to the next: 2^20 copies of the last one.
    for (int i = 0; i < 20; ++i)
        AddDesign(designs, "fan" + std::to_string(i),
                  {Sequence({Reference("fan" + std::to_string(i + 1)), Reference("fan" + std::to_string(i + 1))})});
    AddDesign(designs, "fan20", {Action("Idle")});
    // A chain of references each one level deeper.
    for (int i = 0; i <= BehaviorTreeBuilder::kMaxDepth; ++i)
        AddDesign(designs, "chain" + std::to_string(i), {Reference("chain" + std::to_string(i + 1))});
    AddDesign(designs, "chain" + std::to_string(BehaviorTreeBuilder::kMaxDepth + 1), {Action("Idle")});

    for (const char* name : {"deep", "fan0", "chain0"}) {
        platform::ScopedLogCapture log;
        EXPECT_EQ(Built(name), "-") << name;
        EXPECT_TRUE(log.contains("not built")) << name;
    }
    // Within the bounds the same shapes build.
    EXPECT_NE(Built("fan10"), "-");
    EXPECT_EQ(Built("chain1"), "Idle");
}

TEST_F(BehaviorTreeBuilderTest, LongSiblingChainIsDestroyedWithoutRecursion)
{
    std::vector<DesignNode> many(200000, Action("Idle"));
    AddDesign(designs, "long", {Sequence(many)});
    EXPECT_EQ(Built("long"), "-"); // more nodes than one build visits
    designs.Clear();               // must not recurse once per sibling
    EXPECT_EQ(designs.GetRootByName("long"), nullptr);
}

} // namespace
