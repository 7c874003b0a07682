// Reading the behaviour editor's export: the "Method" text, the connector and sibling rules, and
// which attribute names a node's word.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BehaviorDesignReader.h"
#include "BehaviorDesigns.h"
#include "Behavior_Tree_Root.h"
#include "Log.h"
#include "XmlElementWriter.h"
#include "XmlLoader.h"

using namespace testsupport;

namespace {

TEST(BehaviorDesignReader, MethodText)
{
    struct Case {
        const char* value;
        bool wellFormed;
        const char* name;
        const char* argument;
    };
    const Case cases[] = {
        {"Self.CharAgent::Attack()", true, "Attack", ""},
        {"Self.CharAgent::DebugOutput(\"abc\")", true, "DebugOutput", "abc"},
        {"X::A(ab)", true, "A", ""},     // one or two characters give no argument
        {"X::A(a)", true, "A", ""},
        {"X::A(abc)", true, "A", "b"},   // first and last character go, quotes or not
        {"X::A(\"a)b\")", true, "A", "a)b"},
        {"Attack()", true, "ttack", ""}, // without "::" the name starts at the second character
        {"A::B::C(x)", true, "B::C", ""},
        {"X::(abc)", true, "", "b"},
        {"X::A", false, "", ""},
        {"X::A)(", false, "", ""},
        {"X::A(abc", false, "", ""},
        {"", false, "", ""},
        {"(", false, "", ""},
        {"X::", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string name = "stale";
        std::string argument = "stale";
        EXPECT_EQ(BehaviorDesignReader::ParseMethod(c.value, name, argument), c.wellFormed) << c.value;
        EXPECT_EQ(name, c.name) << c.value;
        EXPECT_EQ(argument, c.argument) << c.value;
    }
}

class BehaviorDesignReaderTest : public ::testing::Test {
protected:
    // The design of the document's first root child, as text; "-" when it is none.
    std::string Read(const std::string& text)
    {
        XmlLoader doc;
        EXPECT_TRUE(doc.LoadFromText(text, "design"));
        m_design = BehaviorDesignReader::ReadBehavior(doc.Root().FirstChild(), "name", "design");
        return m_design ? DesignShape(m_design->GetRoot()->GetFirstChild()) : "-";
    }
    std::string Read(const XmlElementWriter& behavior)
    {
        XmlElementWriter file("Behavior");
        file.add(behavior);
        return Read(file.document());
    }
    static XmlElementWriter Behavior()
    {
        XmlElementWriter behavior("Node");
        behavior.attr("Class", "Behaviac.Design.Nodes.Behavior");
        return behavior;
    }
    static XmlElementWriter Node(const char* className)
    {
        XmlElementWriter node("Node");
        node.attr("Class", className);
        return node;
    }
    static XmlElementWriter Connector() { return XmlElementWriter("Connector"); }

    std::unique_ptr<Behavior_Tree_Root> m_design;
};

TEST_F(BehaviorDesignReaderTest, ExportReadsBackAsItsDesign)
{
    const std::vector<DesignNode> top = {
        Selector({Sequence({Action("FindTarget"), Action("CanDoAttack"), Action("Attack")}),
                  Parallel({Not({Action("DebugOutput", "abc")}), Reference("sub")}), Action("Idle")}),
        Unknown({Action("IsHited")}),
    };
    EXPECT_EQ(Read(DesignFile(top, "CharAgent")),
              "Selector(Sequence(Action:FindTarget,Action:CanDoAttack,Action:Attack),"
              "Parallel(Not(Action:DebugOutput[abc]),Reference:sub),Action:Idle),Unknown:NoneAction(Action:IsHited)");
    ASSERT_NE(m_design, nullptr);
    EXPECT_EQ(m_design->GetName(), "name");
    EXPECT_EQ(m_design->GetAgentType(), "CharAgent");
    EXPECT_EQ(m_design->GetRoot()->GetKind(), BTKIND_BEHAVIOR);

    // Children know their node; siblings share theirs.
    const Behavior_Tree_Node* selector = m_design->GetRoot()->GetFirstChild();
    EXPECT_EQ(selector->GetParent(), m_design->GetRoot());
    EXPECT_EQ(selector->GetNextSibling()->GetParent(), m_design->GetRoot());
    const Behavior_Tree_Node* sequence = selector->GetFirstChild();
    EXPECT_EQ(sequence->GetParent(), selector);
    EXPECT_EQ(sequence->GetNextSibling()->GetParent(), selector);
    EXPECT_EQ(sequence->GetFirstChild()->GetNextSibling()->GetParent(), sequence);
}

TEST_F(BehaviorDesignReaderTest, OnlyTheFirstConnectorIsRead)
{
    XmlElementWriter sequence = Node("PluginBehaviac.Nodes.Sequence");
    sequence.add(XmlElementWriter("Comment"))
        .add(Connector().add(DesignElement(Action("Idle"))))
        .add(Connector().add(DesignElement(Action("Attack"))));
    XmlElementWriter behavior = Behavior();
    behavior.add(Connector().add(sequence)).add(Connector().add(DesignElement(Action("IsHited"))));
    EXPECT_EQ(Read(behavior), "Sequence(Action:Idle)");
}

TEST_F(BehaviorDesignReaderTest, OtherElementsAmongTheNodesAreSkipped)
{
    XmlElementWriter behavior = Behavior();
    behavior.add(XmlElementWriter("DescriptorRefs"))
        .add(Connector()
                 .add(XmlElementWriter("Comment"))
                 .add(DesignElement(Action("Idle")))
                 .add(XmlElementWriter("Attachment"))
                 .add(DesignElement(Action("Attack"))));
    EXPECT_EQ(Read(behavior), "Action:Idle,Action:Attack");

    // A node without a connector has no children, whatever else it holds.
    XmlElementWriter bare = Behavior();
    bare.add(XmlElementWriter("Comment").add(DesignElement(Action("Idle"))));
    EXPECT_EQ(Read(bare), "");
}

TEST_F(BehaviorDesignReaderTest, TheFirstOfMethodAndReferenceFilenameDecides)
{
    XmlElementWriter methodFirst = Node("PluginBehaviac.Nodes.Action");
    methodFirst.attr("Id", 3).attr("Method", "Self.CharAgent::Idle()").attr("ReferenceFilename", "sub");
    XmlElementWriter referenceFirst = Node("Behaviac.Design.Nodes.ReferencedBehavior");
    referenceFirst.attr("ReferenceFilename", "sub").attr("Method", "Self.CharAgent::Idle()");
    XmlElementWriter neither = Node("PluginBehaviac.Nodes.Action");
    neither.attr("Id", 4);
    XmlElementWriter behavior = Behavior();
    behavior.add(Connector().add(methodFirst).add(referenceFirst).add(neither));
    EXPECT_EQ(Read(behavior), "Action:Idle,Reference:sub,Action:NoneAction");
}

TEST_F(BehaviorDesignReaderTest, MalformedMethodIsSkippedAndReadingGoesOn)
{
    XmlElementWriter bad = Node("PluginBehaviac.Nodes.Action");
    bad.attr("Method", "Self.CharAgent::Attack");
    XmlElementWriter behavior = Behavior();
    behavior.add(Connector().add(bad).add(DesignElement(Action("Idle"))));
    platform::ScopedLogCapture log;
    EXPECT_EQ(Read(behavior), "Action:,Action:Idle");
    EXPECT_TRUE(log.contains("Method \"Self.CharAgent::Attack\" is not of the form name(arguments)"));
}

TEST_F(BehaviorDesignReaderTest, OnlyABehaviourNodeIsADesign)
{
    EXPECT_EQ(Read(XmlElementWriter("Behavior").add(Node("PluginBehaviac.Nodes.Sequence")).document()), "-");
    EXPECT_EQ(Read(XmlElementWriter("Behavior").add(XmlElementWriter("Tree").attr("Class", "Behaviac.Design.Nodes.Behavior")).document()),
              "-");
    // A behaviour node without an agent type has an empty one.
    EXPECT_EQ(Read(Behavior()), "");
    ASSERT_NE(m_design, nullptr);
    EXPECT_EQ(m_design->GetAgentType(), "");
}

} // namespace
