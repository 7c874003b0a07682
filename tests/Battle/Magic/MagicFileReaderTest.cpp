// The "magicfile.xml" reader through the magic sprite manager's loader: fields and their number
// bases, defaults, tree links, replacement by id, refusal of bad numbers, long texts, and the
// reload rule while shows are live.

#include <gtest/gtest.h>

#include <string>

#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "MagicWorld.h"
#include "Magic_Show_s.h"

using testsupport::MagicWorld;

namespace {

const char* const kFile = R"(<?xml version="1.0"?>
<magic>
  <MagicTree>
    <m magic_id="7" attr="1000" d1="1"><n unit_idx="1"/></m>
    <m magic_id="7" attr="0x20" d1="2" d2="-3" d3="4" d4="5">
      <n unit_idx="1" attr="256" offx="12" offy="-4" scale="8" hit="True" follow="true" sound="77"
         cycle="3" turnback="2" hitframe="9" hitformula="11" flytofoot="True" nohitdamage="False">
        <c unit_idx="2" speed="0" flyspeed="6" bezierframes="20"><g unit_idx="3" attr="2048"/></c>
        <c unit_idx="3"/>
      </n>
      <n unit_idx="2"/>
    </m>
  </MagicTree>
  <Other><m magic_id="99"/></Other>
  <MagicList>
    <u unit_id="1" tex="5" frames="12" package="-1" alpha="200" unity_type="3" spine_id="Effect_a" spine_action="play" dresstype="1"/>
    <u unit_id="2" frames="4"/>
  </MagicList>
  <MagicList><u unit_id="3" frames="8"/><u unit_id="2" frames="6"/></MagicList>
</magic>
)";

TEST(MagicFileReaderTest, ReadsDefinitionsAndUnitsWithTheirBasesDefaultsAndLinks)
{
    MagicWorld world;
    ASSERT_EQ(world.LoadMagicText(kFile), 1);

    // The second definition of id 7 replaced the first; an unknown group is ignored.
    Magic_Root_s* root = InterfaceMagicSpriteMgr::GetMagicRoot(7);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->d1, 2);
    EXPECT_EQ(root->d2, -3);
    EXPECT_EQ(root->d4, 5);
    EXPECT_EQ(root->attr, 0x20u); // hexadecimal, "0x" accepted
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicRoot(99), nullptr);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicRoots().size(), 1u);

    Magic_Node_s* first = root->tree->child;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent, root->tree);
    EXPECT_EQ(first->attr, 0x100u); // decimal on nodes
    EXPECT_EQ(first->offsetX, 12);
    EXPECT_EQ(first->offsetY, -4);
    EXPECT_EQ(first->scale, 8);
    EXPECT_EQ(first->sound, 77);
    EXPECT_EQ(first->cycle, 3);
    EXPECT_EQ(first->turnBack, 2);
    EXPECT_EQ(first->hitFrame, 9);
    EXPECT_EQ(first->hitFormula, 11);
    EXPECT_TRUE(first->hit);
    EXPECT_FALSE(first->follow); // only the exact text "True" is true
    EXPECT_TRUE(first->flyToFoot);
    EXPECT_FALSE(first->noHitDamage);
    EXPECT_EQ(first->speed, 1);
    EXPECT_EQ(first->flySpeed, 1);
    EXPECT_EQ(first->flightFrames, 1);

    // Children under the node, following elements as its siblings, each with its parent.
    Magic_Node_s* child = first->child;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, first);
    EXPECT_EQ(child->unitIdx, 2);
    EXPECT_EQ(child->speed, 0);
    EXPECT_EQ(child->flySpeed, 6);
    EXPECT_EQ(child->flightFrames, 20);
    ASSERT_NE(child->child, nullptr);
    EXPECT_EQ(child->child->parent, child);
    ASSERT_NE(child->next, nullptr);
    EXPECT_EQ(child->next->parent, first);
    EXPECT_EQ(child->next->next, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->parent, root->tree);
    EXPECT_EQ(first->next->unitIdx, 2);

    // Tree helpers.
    EXPECT_EQ(InterfaceMagicSpriteMgr::FindNodeByAttr(first, 0x800), child->child);
    EXPECT_EQ(InterfaceMagicSpriteMgr::FindNodeByAttr(first, 0x4), nullptr);
    EXPECT_EQ(InterfaceMagicSpriteMgr::MagicNode2Root(child->child), root);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnitByRoot(7), InterfaceMagicSpriteMgr::GetMagicUnit(1));

    // Units, the later unit 2 replacing the earlier one.
    const Magic_Unit_s* unit = InterfaceMagicSpriteMgr::GetMagicUnit(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->tex, 5);
    EXPECT_EQ(unit->frames, 12);
    EXPECT_EQ(unit->package, -1);
    EXPECT_EQ(unit->alpha, 200);
    EXPECT_EQ(unit->unityType, 3);
    EXPECT_EQ(unit->spineId, "Effect_a");
    EXPECT_EQ(unit->spineAction, "play");
    EXPECT_EQ(unit->dressType, 1);
    ASSERT_NE(InterfaceMagicSpriteMgr::GetMagicUnit(2), nullptr);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnit(2)->frames, 6);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnits().size(), 3u);
}

TEST(MagicFileReaderTest, FilesWithoutARootReadNothing)
{
    for (const char* text : {"", "not xml at all", "<?xml version=\"1.0\"?>", "<magic><MagicTree>"}) {
        SCOPED_TRACE(text);
        MagicWorld world;
        ASSERT_EQ(world.LoadMagicText(kFile), 1);
        platform::ScopedLogCapture log;
        EXPECT_EQ(world.LoadMagicText(text), 0);
        EXPECT_TRUE(InterfaceMagicSpriteMgr::GetMagicRoots().empty());
        EXPECT_TRUE(InterfaceMagicSpriteMgr::GetMagicUnits().empty());
        EXPECT_GE(log.lines(), 1);
    }
}

// A record with a number that is malformed or does not fit its field is refused whole with one
// line naming it; the records around it load.
TEST(MagicFileReaderTest, BadNumbersRefuseTheirRecordWithALogLine)
{
    struct Case {
        const char* definition;
        const char* unit;
        const char* logged;
    };
    const Case cases[] = {
        {R"(<m magic_id="70000"><n unit_idx="1"/></m>)", "", R"("magic_id"="70000")"},
        {R"(<m magic_id="5"><n unit_idx="1" cycle="65536"/></m>)", "", R"("cycle"="65536")"},
        {R"(<m magic_id="5"><n unit_idx="1"><c unit_idx="-1"/></n></m>)", "", R"("unit_idx"="-1")"},
        {R"(<m magic_id="5"><n offx="40000"/></m>)", "", R"("offx"="40000")"},
        {R"(<m magic_id="5" attr="12xyz"><n/></m>)", "", R"("attr"="12xyz")"},
        {R"(<m magic_id="5" attr="100000000"><n/></m>)", "", "hexadecimal"},
        {R"(<m magic_id="5"><n attr="0x10"/></m>)", "", R"("attr"="0x10")"},
        {R"(<m magic_id="5"><n speed=""/></m>)", "", R"("speed"="")"},
        {R"(<m magic_id="5" d1="99999999999"><n/></m>)", "", R"("d1"="99999999999")"},
        {"", R"(<u unit_id="9" alpha="256"/>)", R"("alpha"="256")"},
        {"", R"(<u unit_id="65536"/>)", R"("unit_id"="65536")"},
        {"", R"(<u unit_id="9" frames="4 5"/>)", R"("frames"="4 5")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.definition) + c.unit);
        MagicWorld world;
        const std::string text = std::string("<magic><MagicTree><m magic_id=\"1\"><n unit_idx=\"1\"/></m>") +
                                 c.definition + "<m magic_id=\"2\"/></MagicTree><MagicList><u unit_id=\"1\"/>" + c.unit +
                                 "<u unit_id=\"2\"/></MagicList></magic>";
        platform::ScopedLogCapture log;
        ASSERT_EQ(world.LoadMagicText(text), 1);
        EXPECT_EQ(log.lines(), 1);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_TRUE(log.contains("refused")) << log.text();
        EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicRoots().size(), 2u);
        EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnits().size(), 2u);
        EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicRoot(5), nullptr);
        EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnit(9), nullptr);
    }
}

TEST(MagicFileReaderTest, NumbersAtTheEdgesOfTheirFieldsAreKept)
{
    MagicWorld world;
    ASSERT_EQ(world.LoadMagicText(R"(<magic><MagicTree>
        <m magic_id="65535" attr="FFFFFFFF" d1="-2147483648"><n unit_idx=" 65535 " offx="-32768" attr="4294967295"/></m>
      </MagicTree><MagicList><u unit_id="0" alpha="255"/></MagicList></magic>)"),
              1);
    Magic_Root_s* root = InterfaceMagicSpriteMgr::GetMagicRoot(65535);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->attr, 0xFFFFFFFFu);
    EXPECT_EQ(root->d1, INT32_MIN);
    EXPECT_EQ(root->tree->child->unitIdx, 65535);
    EXPECT_EQ(root->tree->child->offsetX, -32768);
    EXPECT_EQ(root->tree->child->attr, 0xFFFFFFFFu);
    ASSERT_NE(InterfaceMagicSpriteMgr::GetMagicUnit(0), nullptr);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnit(0)->alpha, 255);
}

TEST(MagicFileReaderTest, LongTextsAreKeptWhole)
{
    MagicWorld world;
    const std::string longId(100, 'k');
    const std::string longAction(300, 'a');
    ASSERT_EQ(world.LoadMagicText("<magic><MagicList><u unit_id=\"4\" spine_id=\"" + longId + "\" spine_action=\"" +
                                  longAction + "\"/></MagicList></magic>"),
              1);
    ASSERT_NE(InterfaceMagicSpriteMgr::GetMagicUnit(4), nullptr);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnit(4)->spineId, longId);
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicUnit(4)->spineAction, longAction);
}

// Live shows point into the definitions: a reload (or a clear) waits until none is left.
TEST(MagicFileReaderTest, NoReloadWhileShowsAreLive)
{
    MagicWorld world;
    ASSERT_EQ(world.LoadMagicText(kFile), 1);
    world.AddUnit(1, 0, 0, 0);
    Magic_Show_s* show = world.Cast(7, 1, 0, 0);
    ASSERT_NE(show, nullptr);
    Magic_Node_s* node = show->node;
    {
        platform::ScopedLogCapture log;
        EXPECT_EQ(world.LoadMagicText("<magic/>"), 0);
        EXPECT_TRUE(log.contains("not reloaded while 2 magic shows are live")) << log.text();
        InterfaceMagicSpriteMgr::Clear();
    }
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetMagicRoot(7)->tree->child, node);
    world.sprites.FinishAllMagic();
    EXPECT_EQ(InterfaceMagicSpriteMgr::GetLiveShowCount(), 0);
    EXPECT_EQ(world.LoadMagicText("<magic/>"), 1);
    EXPECT_TRUE(InterfaceMagicSpriteMgr::GetMagicRoots().empty());
}

} // namespace
