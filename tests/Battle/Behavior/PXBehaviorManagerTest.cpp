// The design registry: the list file and the design files it names, read from a fixture data
// folder, and the trees units build from them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BehaviorDesigns.h"
#include "BehaviorTreeBuilder.h"
#include "CompositeNode.h"
#include "FileUtils.h"
#include "Log.h"
#include "PXBehaviorManager.h"
#include "TempDir.h"
#include "XmlElementWriter.h"

using namespace testsupport;

namespace {

class PXBehaviorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
    }
    void TearDown() override { platform::FileUtils::GetInstance().reset(); }

    void Write(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(writeTextFile(dir.file(relative), text));
    }
    void WriteDesign(const std::string& relative, const std::vector<DesignNode>& top)
    {
        Write(relative, DesignFile(top));
    }
    std::string Top(const std::string& name) const
    {
        const Behavior_Tree_Root* root = designs.GetRootByName(name);
        return root ? DesignShape(root->GetRoot()->GetFirstChild()) : "-";
    }

    TempDir dir;
    PXBehaviorManager designs;
};

TEST_F(PXBehaviorManagerTest, ListLoadsEveryDesignUnderItsBaseName)
{
    WriteDesign("AIBehavior/sanguo_npc.xml", {Sequence({Action("FindTarget"), Action("Attack")})});
    WriteDesign("AIBehavior/sub/sanguo_member.design.xml", {Action("Idle")});
    Write("AIBehavior/filelist.xml", DesignList({"sanguo_npc.xml", "  sub/sanguo_member.design.xml "}));
    EXPECT_EQ(designs.LoadBehaviorFile(), 1);
    EXPECT_EQ(designs.GetRoots().size(), 2u);
    EXPECT_EQ(Top("sanguo_npc"), "Sequence(Action:FindTarget,Action:Attack)");
    EXPECT_EQ(Top("sanguo_member.design"), "Action:Idle");
    EXPECT_EQ(designs.GetRootByName("sanguo_npc")->GetAgentType(), "CharAgent");
    EXPECT_EQ(designs.GetRootByName("sanguo_npc.xml"), nullptr);
}

TEST_F(PXBehaviorManagerTest, EveryEntryOfEveryGroupCounts)
{
    WriteDesign("AIBehavior/a.xml", {Action("Idle")});
    WriteDesign("AIBehavior/b.xml", {Action("Attack")});
    WriteDesign("AIBehavior/c.xml", {Action("IsHited")});
    Write("AIBehavior/filelist.xml",
          "<list><behaviorfile><f>a.xml</f><other>b.xml</other></behaviorfile>"
          "<elsewhere><f>c.xml</f></elsewhere><behaviorfile><f>c.xml</f></behaviorfile></list>");
    EXPECT_EQ(designs.LoadBehaviorFile(), 1);
    EXPECT_EQ(designs.GetRoots().size(), 3u);
}

TEST_F(PXBehaviorManagerTest, TheLaterOfTwoDesignsWithOneBaseNameWins)
{
    WriteDesign("AIBehavior/one/fight.xml", {Action("Idle")});
    WriteDesign("AIBehavior/two/fight.xml", {Action("Attack")});
    Write("AIBehavior/filelist.xml", DesignList({"one/fight.xml", "two/fight.xml"}));
    EXPECT_EQ(designs.LoadBehaviorFile(), 1);
    EXPECT_EQ(Top("fight"), "Action:Attack");
}

TEST_F(PXBehaviorManagerTest, ListLoadStartsFromAnEmptyRegistry)
{
    AddDesign(designs, "old", {Action("Idle")});
    // No list at all: nothing loads, and the old designs are gone too.
    EXPECT_EQ(designs.LoadBehaviorFile(), 0);
    EXPECT_TRUE(designs.GetRoots().empty());

    AddDesign(designs, "old", {Action("Idle")});
    Write("AIBehavior/filelist.xml", "<list><behaviorfile><f>a.xml</f></behaviorfile>");
    EXPECT_EQ(designs.LoadBehaviorFile(), 0);
    EXPECT_TRUE(designs.GetRoots().empty());
}

TEST_F(PXBehaviorManagerTest, EntriesThatLeaveTheDesignFolderAreRefused)
{
    WriteDesign("outside.xml", {Action("Idle")});
    WriteDesign("AIBehavior/inside.xml", {Action("Idle")});
    WriteDesign("AIBehavior/sub/deeper.xml", {Action("Idle")});
    const std::string absolute = dir.file("outside.xml");
    Write("AIBehavior/filelist.xml",
          DesignList({"../outside.xml", "sub/../../outside.xml", absolute, "", "sub\\..\\..\\outside.xml", "inside.xml",
                      "sub/deeper.xml"}));
    platform::ScopedLogCapture log;
    EXPECT_EQ(designs.LoadBehaviorFile(), 1);
    EXPECT_EQ(designs.GetRoots().size(), 2u);
    EXPECT_EQ(designs.GetRootByName("outside"), nullptr);
    EXPECT_TRUE(log.contains("entry \"../outside.xml\" refused"));
    EXPECT_TRUE(log.contains("entry \"" + absolute + "\" refused"));
}

TEST_F(PXBehaviorManagerTest, DesignFileResults)
{
    // No root element: 0. No behaviour node: 1, and nothing added.
    Write("AIBehavior/broken.xml", "<Behavior><Node Class=\"Behaviac.Design.Nodes.Behavior\">");
    Write("AIBehavior/plain.xml",
          XmlElementWriter("Behavior").add(XmlElementWriter("Node").attr("Class", "PluginBehaviac.Nodes.Sequence")).document());
    WriteDesign("AIBehavior/good.xml", {Action("Idle")});
    EXPECT_EQ(designs.LoadBehaviorFile("AIBehavior/missing.xml"), 0);
    EXPECT_EQ(designs.LoadBehaviorFile("AIBehavior/broken.xml"), 0);
    platform::ScopedLogCapture log;
    EXPECT_EQ(designs.LoadBehaviorFile("AIBehavior/plain.xml"), 1);
    EXPECT_TRUE(log.contains("no behaviour node"));
    EXPECT_TRUE(designs.GetRoots().empty());

    // Loading one file adds to what is there and replaces a design of the same name.
    AddDesign(designs, "good", {Action("Attack")});
    AddDesign(designs, "kept", {Action("Attack")});
    EXPECT_EQ(designs.LoadBehaviorFile("AIBehavior/good.xml"), 1);
    EXPECT_EQ(Top("good"), "Action:Idle");
    EXPECT_EQ(Top("kept"), "Action:Attack");
}

TEST_F(PXBehaviorManagerTest, TreeNameIsTheBaseNameEvenWithoutFolderOrExtension)
{
    WriteDesign("bare.xml", {Action("Idle")});
    WriteDesign("AIBehavior/noext", {Action("Idle")});
    WriteDesign("AIBehavior/.xml", {Action("Idle")});
    EXPECT_EQ(designs.LoadBehaviorFile("bare.xml"), 1);
    EXPECT_EQ(designs.LoadBehaviorFile("AIBehavior/noext"), 1);
    EXPECT_EQ(designs.LoadBehaviorFile("AIBehavior/.xml"), 0);
    EXPECT_EQ(Top("bare"), "Action:Idle");
    EXPECT_EQ(Top("noext"), "Action:Idle");
    EXPECT_EQ(designs.GetRoots().size(), 2u);
}

// The whole road: files, registry, builder.
TEST_F(PXBehaviorManagerTest, UnitTreeFromTheFilesAndItsQuirks)
{
    XmlElementWriter leafParent("Node");
    leafParent.attr("Class", "PluginBehaviac.Nodes.Action").attr("Method", "Self.CharAgent::IsHited()");
    XmlElementWriter bareWord("Node");
    bareWord.attr("Class", "PluginBehaviac.Nodes.Action").attr("Method", "Attack()");
    XmlElementWriter selector = DesignElement(
        Selector({Sequence({Action("FindTarget"), Action("CanDoAttack"), Action("Attack")}), Action("Idle"),
                  Reference("hurt"), Reference("fight")}));
    XmlElementWriter behavior("Node");
    behavior.attr("Class", "Behaviac.Design.Nodes.Behavior")
        .add(XmlElementWriter("Connector").add(selector).add(bareWord));
    Write("AIBehavior/fight.xml", XmlElementWriter("Behavior").add(behavior).document());
    WriteDesign("AIBehavior/hurt.xml", {Sequence({Action("IsHited"), Action("DoHited")})});
    Write("AIBehavior/filelist.xml", DesignList({"fight.xml", "hurt.xml"}));
    ASSERT_EQ(designs.LoadBehaviorFile(), 1);

    platform::ScopedLogCapture log;
    std::unique_ptr<PX::AI::BehaviorTree::BTNode> tree = BehaviorTreeBuilder::CreateBehaviorNode(designs, "fight");
    auto* root = dynamic_cast<PX::AI::BehaviorTree::CompositeNode*>(tree.get());
    ASSERT_NE(root, nullptr);
    // Sequence, Idle, the referenced sequence; the self-reference is skipped and "Attack()"
    // names the word "ttack".
    ASSERT_EQ(root->GetChildCount(), 3);
    auto* sequence = dynamic_cast<PX::AI::BehaviorTree::CompositeNode*>(root->GetChild(0));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetChildCount(), 3);
    auto* hurt = dynamic_cast<PX::AI::BehaviorTree::CompositeNode*>(root->GetChild(2));
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->GetChildCount(), 2);
    EXPECT_TRUE(log.contains("reference to fight skipped"));
    EXPECT_TRUE(log.contains("action ttack is no leaf word"));

    // Built trees are the unit's own: clearing the designs leaves them whole.
    designs.Clear();
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(BehaviorTreeBuilder::CreateBehaviorNode(designs, "fight"), nullptr);
}

// The designs the battle host ships with.
TEST(SampleDesigns, EveryMapTreeNameBuilds)
{
    const char* data = std::getenv("DAWNPIKE_SAMPLE_DATA");
    if (data == nullptr)
        GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set";
    platform::FileUtils::GetInstance().reset();
    platform::FileUtils::GetInstance().setSearchPaths({data});
    PXBehaviorManager designs;
    platform::ScopedLogCapture log;
    EXPECT_EQ(designs.LoadBehaviorFile(), 1);
    for (const char* name : {"sanguo_header", "sanguo_member", "sanguo_npc", "sanguo_manual"})
        EXPECT_NE(BehaviorTreeBuilder::CreateBehaviorNode(designs, name), nullptr) << name;
    // Every node of the samples is built: nothing was skipped or refused.
    EXPECT_EQ(log.lines(), 0) << log.text();
    platform::FileUtils::GetInstance().reset();
}

} // namespace
