// The script layer's managers as scripts use them: path grids, tutorial progress and the word
// filter, driven from Lua on the real interpreter.
#include "BindingFixture.h"

#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "DirtyWords.h"
#include "FileUtils.h"
#include "GridFileWriter.h"
#include "CurrentWindow.h"
#include "GuideData.h"
#include "MapDataManager.h"
#include "TableWriter.h"
#include "TypedTableWriter.h"
#include "ZRUIWindow.h"

#include <lua.hpp>

#include <utility>
#include <vector>

namespace {

class ControlBindings : public BindingFixture {
protected:
    void TearDown() override
    {
        MapDataManager::Destroy();
        g_GuideData.ClearAllData();
        g_GuideData.SetQueueSize(0);
        g_pControl = nullptr;
        g_DirtyWords.reset();
        g_ConfigEx.clear();
        g_Config.Reset();
        BindingFixture::TearDown();
    }
    void writeGrid(int mapId, const testsupport::GridPicture& picture)
    {
        ASSERT_TRUE(testsupport::writeGridFile(package.path(), mapId, 32, picture));
    }
};

// Every script-visible name of the classes.
TEST_F(ControlBindings, TheClassesShowTheirOperations)
{
    const std::pair<const char*, std::vector<const char*>> surfaces[] = {
        {"MapData", {"new", "getCellSize", "getRow", "getCol", "getCur", "setCellSize", "setRow", "setCol", "setCur"}},
        {"MapDataManager", {"sharedManager", "Destroy", "getMapDataByMapID"}},
        {"CPhysicsLayer",
         {"new", "init", "readMapInfo", "createMapNavigationInfo", "getMapNavigationInfo", "setStart", "setEnd",
          "astarSearch", "getPathPos", "getPathLength", "getIterationCount", "pointCellToPixel", "pointPixelToCell",
          "isPointReachable", "getRandomPoint", "updatePhysicsLayer", "updatePath", "diff", "inside"}},
        {"CGuideData",
         {"getInstance", "setFlagsData", "OpenGroup", "DoGroup", "TryOpenStep", "FinishStep", "FinishGroup",
          "CancelDoGroup", "TestSkipGuide", "isGroupFinish", "isGroupOpen", "IsCriticalStepFinish", "isGroupDoing",
          "isStepOpen", "IsStepFinish", "isStepAllFinished", "GetCurGroupNo", "GetCurStepNo", "GetCurOpenGroup",
          "GetLastDoGroup", "SetCurOpenGroupNo", "SetQueueSize", "update", "ClearAllData", "ClearStepData"}},
        {"CDirtyWords", {"GetInstance", "ClearWords", "GetName", "dealSpecialAction", "GetCommandList"}},
    };
    for (const auto& surface : surfaces)
        for (const char* name : surface.second)
            run(std::string("assert(type(") + surface.first + "." + name + ") == 'function', '" + surface.first + "." +
                name + "')");
}

TEST_F(ControlBindings, ScriptsLoadGridsAndSearchPaths)
{
    writeGrid(5, {"....", ".##.", "...."});
    run(R"(
        local manager = MapDataManager:sharedManager()
        map = manager:getMapDataByMapID(5)
        assert(map:getRow() == 3 and map:getCol() == 4 and map:getCellSize() == 32)
        local cur = map:getCur()
        -- column by column: row 1 of column 1 is byte 1 + 1 x 3
        assert(#cur == 12 and cur:byte(1 + 1 * 3 + 1) == 1 and cur:byte(1) == 0)

        layer = CPhysicsLayer:new()
        assert(layer:init(map))
        layer:createMapNavigationInfo(map, true)
        assert(layer:getMapNavigationInfo(1, 1) == 1 and layer:getMapNavigationInfo(0, 0) == 0)
        assert(layer:getMapNavigationInfo(9, 9) == -1)
        layer:setStart(16, 48)
        layer:setEnd(112, 48)
        assert(layer:astarSearch() == 1)
        steps = layer:getPathLength()
        local last = layer:getPathPos(steps - 1)
        assert(last.x == 112 and last.y == 48, last.x .. "," .. last.y)
        local none = layer:getPathPos(steps)
        assert(none.x == 0 and none.y == 0)

        assert(layer:isPointReachable(40, 80))
        assert(not layer:isPointReachable(40, 40))
        assert(layer:isPointReachable({x = 100, y = 80}))
        assert(not layer:isPointReachable({x = 0, y = 0, width = 64, height = 64}))
        assert(layer:isPointReachable({x = 0, y = 0, width = 20, height = 20}))
        local cell = layer:pointPixelToCell({x = 70, y = 40})
        assert(cell.x == 2 and cell.y == 1)
        local centre = layer:pointCellToPixel({x = 2, y = 1})
        assert(centre.x == 80 and centre.y == 48)

        -- The list ends at its first entry that is not a point.
        layer:updatePhysicsLayer({{x = 16, y = 16}, {x = 48, y = 16}, "end", {x = 80, y = 16}}, 2)
        assert(layer:getMapNavigationInfo(0, 0) == 2 and layer:getMapNavigationInfo(0, 1) == 2)
        assert(layer:getMapNavigationInfo(0, 2) == 0)
        layer:updatePath({{x = 1, y = 2}, {x = 3, y = 0}})
        assert(layer:getPathLength() == 2)
        local second = layer:getPathPos(1)
        assert(second.x == 112 and second.y == 16)
    )");
    EXPECT_GE(number("steps"), 4);
    const std::string error = runError("layer:isPointReachable('a')");
    EXPECT_NE(error.find("invalid arguments in function 'CPhysicsLayer:isPointReachable'"), std::string::npos) << error;
}

TEST_F(ControlBindings, ADroppedMapReadsAsDead)
{
    writeGrid(5, {"..", ".."});
    writeGrid(7, {"..."});
    run(R"(
        manager = MapDataManager:sharedManager()
        five = manager:getMapDataByMapID(5)
        seven = manager:getMapDataByMapID(7)
        layer = CPhysicsLayer:new()
        layer:createMapNavigationInfo(seven, true)
    )");
    std::string error = runError("return five:getRow()");
    EXPECT_NE(error.find("invalid 'cobj' in function 'MapData:getRow'"), std::string::npos) << error;
    // A dead map handed to the grid builder is refused; the grid stays map 7's.
    run("layer:createMapNavigationInfo(five, true)");
    EXPECT_TRUE(log->contains("createMapNavigationInfo refused a null map"));
    run("assert(layer:getMapNavigationInfo(0, 2) == 0)");

    // Destroy takes the manager and its map with it.
    run("MapDataManager:Destroy()");
    error = runError("return seven:getCol()");
    EXPECT_NE(error.find("invalid 'cobj'"), std::string::npos) << error;
    error = runError("return manager:getMapDataByMapID(7)");
    EXPECT_NE(error.find("invalid 'cobj'"), std::string::npos) << error;
    run("assert(MapDataManager:sharedManager():getMapDataByMapID(7):getCol() == 3)");

    // A map a script builds by hand belongs to the script.
    run(R"(
        local own = MapData:new()
        own:setCellSize(16)
        own:setRow(2)
        own:setCol(2)
        own:setCur("\0\0\1\0")
        layer:createMapNavigationInfo(own, true)
        assert(layer:getMapNavigationInfo(0, 1) == 1 and layer:getMapNavigationInfo(1, 0) == 0)
        own = nil
        collectgarbage()
        assert(layer:getMapNavigationInfo(0, 1) == 1)
    )");
}

// The current window of the tutorial tests.
class RecordingWindow : public ZRUIWindow {
public:
    int sendMsg(uint32_t id, uint32_t a, uint32_t, void*) override
    {
        messages.emplace_back(id, a);
        return 1;
    }
    std::vector<std::pair<uint32_t, uint32_t>> messages;
};
RecordingWindow* g_window = nullptr;

TEST_F(ControlBindings, ScriptsDriveTheTutorial)
{
    const std::string dbc = package.file("dbc/");
    ASSERT_TRUE(testsupport::guideGroupTable({{2, 0, "11,12", 3}, {3, 0, "21", 0}}).writeFile(dbc + "guidegroup.dbc"));
    ASSERT_TRUE(testsupport::guideSpeakTable({{11, 1}, {12, 0}, {21, 0}}).writeFile(dbc + "guidespeak.dbc"));
    ASSERT_TRUE(testsupport::masterTable({{"guidegroup", "dbc/guidegroup.dbc"}, {"guidespeak", "dbc/guidespeak.dbc"}})
                    .writeFile(dbc + "configfiles.dbc"));
    ASSERT_TRUE(g_ConfigEx.init());
    RecordingWindow* window = new RecordingWindow();
    g_window = window;
    g_pControl = g_window;

    // Lists that do not convert, and a wrong count, change nothing.
    run("guide = CGuideData:getInstance()");
    run("guide:setFlagsData({0x40000000}, {'x'}, {0})");
    run("guide:setFlagsData({0x40000000}, {0})");
    EXPECT_TRUE(log->contains("'setFlagsData' has wrong number of arguments: 2, was expecting 3"));
    EXPECT_FALSE(g_GuideData.IsInitServerData());

    run(R"(
        guide:setFlagsData({0x40000000}, {0}, {0})
        assert(guide:GetCurOpenGroup() == 2)
        assert(guide:DoGroup(2))
        assert(guide:TryOpenStep(2, 11) and guide:FinishStep(2, 11, true))
        assert(guide:IsCriticalStepFinish(2))
        assert(guide:TryOpenStep(2, 12) and guide:FinishStep(2, 12, false))
        assert(guide:isGroupFinish(2) and guide:isGroupOpen(3))
        assert(guide:GetLastDoGroup() == 2 and guide:GetCurGroupNo() == -1)

        ticks = 0
        guide:registerZRScriptHandler(function(dt) ticks = ticks + 1; lastDt = dt end, 74)
        guide:SetQueueSize(1)
        guide:update(0.5)
    )");
    EXPECT_EQ(g_GuideData.GetFinishFlags(), CGuideData::FlagList{0x40000000u});
    EXPECT_EQ(number("ticks"), 1);
    EXPECT_EQ(number("lastDt"), 0.5);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {1879, 0xFFFFFFFFu}, {1875, 0x50000}, {1875, 0x50000}, {1876, 2}, {1877, 0x50000}};
    EXPECT_EQ(window->messages, expected);

    g_pControl = nullptr;
    g_window = nullptr;
    window->release();
}

TEST_F(ControlBindings, ScriptsFilterAndSplitText)
{
    testsupport::TableWriter words(2);
    words.str("badword").str("\xE5\x9D\x8F\xE8\x9B\x8B");
    ASSERT_TRUE(words.writeTo(package.file("dbc/DirtyWords.dbc")));
    g_Config.init();
    ASSERT_TRUE(testsupport::writeFile(package.file("commandlist.xml"),
                                       std::string("<r><l nIndex=\"2\"><c>/gold 5</c><c/><c>/level 9</c></l></r>")));
    run(R"(
        local words = CDirtyWords:GetInstance()
        assert(words:ClearWords("you are b a d w o r d") == "you are *******")
        assert(words:ClearWords("\229\157\143 \232\155\139!") == "**!")
        assert(words:GetName("", "/w bob hi") == true)
        assert(words:GetName("", "word") == false)
        assert(words:dealSpecialAction("commandlist", "") == true)
        assert(words:dealSpecialAction("nothing", "") == false)
        commands = words:GetCommandList(2)
        assert(#commands == 3 and commands[1] == "/gold 5" and commands[2] == "" and commands[3] == "/level 9")
        assert(#words:GetCommandList(1) == 0)
    )");
    const std::string error = runError("CDirtyWords:GetInstance():GetCommandList()");
    EXPECT_NE(error.find("lua_manual_Dawnpikebindings_CDirtyWords_GetCommandList has wrong number of arguments: 0, "
                         "was expecting 1"),
              std::string::npos)
        << error;
}

} // namespace
