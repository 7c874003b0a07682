#include "ControlBindings.h"

#include "DirtyWords.h"
#include "GuideData.h"
#include "Log.h"
#include "LuaBinder.h"
#include "MapData.h"
#include "MapDataManager.h"
#include "PhysicsLayer.h"
#include "ZRLuaHandler.h"

#include <string>
#include <vector>

using luabind::Class;

namespace {

// ---- values --------------------------------------------------------------------------------

// A point argument: a table with numeric x and y.
int absolute(lua_State* L, int index)
{
    return index > 0 ? index : lua_gettop(L) + index + 1;
}

bool isPoint(lua_State* L, int index)
{
    index = absolute(L, index);
    if (!lua_istable(L, index))
        return false;
    lua_getfield(L, index, "x");
    lua_getfield(L, index, "y");
    const bool numbers = lua_isnumber(L, -2) && lua_isnumber(L, -1);
    lua_pop(L, 2);
    return numbers;
}

// A rectangle argument: a point that also has numeric width and height.
bool isRect(lua_State* L, int index)
{
    index = absolute(L, index);
    if (!isPoint(L, index))
        return false;
    lua_getfield(L, index, "width");
    lua_getfield(L, index, "height");
    const bool numbers = lua_isnumber(L, -2) && lua_isnumber(L, -1);
    lua_pop(L, 2);
    return numbers;
}

platform::Rect toRect(lua_State* L, int index)
{
    platform::Rect r;
    lua_getfield(L, index, "x");
    lua_getfield(L, index, "y");
    lua_getfield(L, index, "width");
    lua_getfield(L, index, "height");
    r.x = static_cast<float>(lua_tonumber(L, -4));
    r.y = static_cast<float>(lua_tonumber(L, -3));
    r.width = static_cast<float>(lua_tonumber(L, -2));
    r.height = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 4);
    return r;
}

// The points of a list, in order, up to the first entry that is missing or not a point (the
// engine array the operations were written for ends there too).
std::vector<platform::Vec2> toPoints(lua_State* L, int index)
{
    std::vector<platform::Vec2> points;
    for (int k = 1;; ++k) {
        lua_rawgeti(L, index, k);
        const bool point = isPoint(L, -1);
        if (point)
            points.push_back(luabind::Value<platform::Vec2>::get(L, lua_gettop(L)));
        lua_pop(L, 1);
        if (!point)
            break;
    }
    return points;
}

int wrongCount(lua_State* L, int argc, int expected)
{
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luabind::functionName(L), argc,
                      expected);
}

using luabind::addMethod;

// ---- MapData: the cell bytes travel as one string -----------------------------------------

int mapData_getCur(lua_State* L)
{
    MapData* map = luabind::liveSelf<MapData>(L);
    if (luabind::argumentCount(L) != 0)
        return wrongCount(L, luabind::argumentCount(L), 0);
    const std::vector<unsigned char>& cur = map->getCur();
    lua_pushlstring(L, reinterpret_cast<const char*>(cur.data()), cur.size());
    return 1;
}

int mapData_setCur(lua_State* L)
{
    MapData* map = luabind::liveSelf<MapData>(L);
    if (luabind::argumentCount(L) != 1)
        return wrongCount(L, luabind::argumentCount(L), 1);
    if (!lua_isstring(L, 2))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    size_t length = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(lua_tolstring(L, 2, &length));
    map->setCur(std::vector<unsigned char>(bytes, bytes + length));
    return 0;
}

// ---- CPhysicsLayer: overloads and point lists ----------------------------------------------

// isPointReachable(x, y), isPointReachable(point) or isPointReachable(rect).
int physics_isPointReachable(lua_State* L)
{
    CPhysicsLayer* layer = luabind::liveSelf<CPhysicsLayer>(L);
    const int argc = luabind::argumentCount(L);
    bool reachable = false;
    if (argc == 2 && lua_isnumber(L, 2) && lua_isnumber(L, 3))
        reachable = layer->isPointReachable(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    else if (argc == 1 && isRect(L, 2))
        reachable = layer->isPointReachable(toRect(L, 2));
    else if (argc == 1 && isPoint(L, 2))
        reachable = layer->isPointReachable(luabind::Value<platform::Vec2>::get(L, 2));
    else if (argc != 1 && argc != 2)
        return wrongCount(L, argc, 1);
    else
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    lua_pushboolean(L, reachable ? 1 : 0);
    return 1;
}

int physics_updatePhysicsLayer(lua_State* L)
{
    CPhysicsLayer* layer = luabind::liveSelf<CPhysicsLayer>(L);
    if (luabind::argumentCount(L) != 2)
        return wrongCount(L, luabind::argumentCount(L), 2);
    if (!lua_istable(L, 2) || !lua_isnumber(L, 3))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    layer->updatePhysicsLayer(toPoints(L, 2), luabind::Value<int>::get(L, 3));
    return 0;
}

int physics_updatePath(lua_State* L)
{
    CPhysicsLayer* layer = luabind::liveSelf<CPhysicsLayer>(L);
    if (luabind::argumentCount(L) != 1)
        return wrongCount(L, luabind::argumentCount(L), 1);
    if (!lua_istable(L, 2))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    layer->updatePath(toPoints(L, 2));
    return 0;
}

// ---- CDirtyWords: the in-and-out texts are copies on the script side -----------------------

// ClearWords(text) -> the filtered text.
int dirtyWords_ClearWords(lua_State* L)
{
    CDirtyWords* words = luabind::liveSelf<CDirtyWords>(L);
    if (luabind::argumentCount(L) != 1)
        return wrongCount(L, luabind::argumentCount(L), 1);
    if (!lua_isstring(L, 2))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    std::string text = luabind::Value<std::string>::get(L, 2);
    luabind::Value<std::string>::push(L, words->ClearWords(text));
    return 1;
}

// GetName(name, text) -> whether a prefix was found.
int dirtyWords_GetName(lua_State* L)
{
    CDirtyWords* words = luabind::liveSelf<CDirtyWords>(L);
    if (luabind::argumentCount(L) != 2)
        return wrongCount(L, luabind::argumentCount(L), 2);
    if (!lua_isstring(L, 2) || !lua_isstring(L, 3))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    std::string name = luabind::Value<std::string>::get(L, 2);
    std::string text = luabind::Value<std::string>::get(L, 3);
    lua_pushboolean(L, words->GetName(name, text) ? 1 : 0);
    return 1;
}

// dealSpecialAction(command, message) -> whether a command ran.
int dirtyWords_dealSpecialAction(lua_State* L)
{
    CDirtyWords* words = luabind::liveSelf<CDirtyWords>(L);
    if (luabind::argumentCount(L) != 2)
        return wrongCount(L, luabind::argumentCount(L), 2);
    if (!lua_isstring(L, 2) || !lua_isstring(L, 3))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    std::string message = luabind::Value<std::string>::get(L, 3);
    lua_pushboolean(L, words->dealSpecialAction(luabind::Value<std::string>::get(L, 2), message) ? 1 : 0);
    return 1;
}

// ---- hand-written ---------------------------------------------------------------------------

// CGuideData:setFlagsData(open, finished, critical): three lists of unsigned words.
int lua_manual_CGuideData_setFlagsData(lua_State* L)
{
    CGuideData* guide = luabind::self<CGuideData>(L);
    const int argc = luabind::argumentCount(L);
    if (guide == nullptr || argc != 3) {
        platform::log("'setFlagsData' has wrong number of arguments: %d, was expecting %d\n", argc, 3);
        return 0;
    }
    using List = luabind::Value<std::vector<uint32_t>>;
    for (int i = 2; i <= 4; ++i)
        if (!List::check(L, i))
            return 0;
    guide->setFlagsData(List::get(L, 2), List::get(L, 3), List::get(L, 4));
    return 0;
}

// CDirtyWords:GetCommandList(n): the commands as a list from 1.
int lua_manual_CDirtyWords_GetCommandList(lua_State* L)
{
    CDirtyWords* words = luabind::self<CDirtyWords>(L);
    const int argc = luabind::argumentCount(L);
    if (words == nullptr)
        return luaL_error(L, "invalid 'cobj' in function '%s'", "lua_manual_Dawnpikebindings_CDirtyWords_GetCommandList");
    if (argc != 1)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                          "lua_manual_Dawnpikebindings_CDirtyWords_GetCommandList", argc, 1);
    if (!lua_isnumber(L, 2))
        return luaL_error(L, "invalid arguments in function '%s'", "lua_manual_Dawnpikebindings_CDirtyWords_GetCommandList");
    luabind::Value<std::vector<std::string>>::push(L, words->GetCommandList(luabind::Value<int>::get(L, 2)));
    return 1;
}

} // namespace

void declare_control_types(lua_State* L)
{
    luabind::declareType<MapData>(L, "MapData");
    luabind::declareType<MapDataManager>(L, "MapDataManager");
    luabind::declareType<CPhysicsLayer>(L, "CPhysicsLayer");
    luabind::declareType<CGuideData>(L, "CGuideData");
    luabind::declareType<CDirtyWords>(L, "CDirtyWords");
}

int lua_register_auto_Dawnpikebindings_QELO_MapData(lua_State* L)
{
    Class<MapData, ZRLuaHandler>(L, "MapData")
        .ctor<>()
        .def<&MapData::getCellSize>("getCellSize")
        .def<&MapData::getRow>("getRow")
        .def<&MapData::getCol>("getCol")
        .def("getCur", mapData_getCur)
        .def<&MapData::setCellSize>("setCellSize")
        .def<&MapData::setRow>("setRow")
        .def<&MapData::setCol>("setCol")
        .def("setCur", mapData_setCur);
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_MapDataManager(lua_State* L)
{
    Class<MapDataManager, ZRLuaHandler>(L, "MapDataManager")
        .def<&MapDataManager::sharedManager>("sharedManager")
        .def<&MapDataManager::Destroy>("Destroy")
        .def<&MapDataManager::getMapDataByMapID>("getMapDataByMapID");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_CPhysicsLayer(lua_State* L)
{
    using Self = CPhysicsLayer;
    Class<CPhysicsLayer>(L, "CPhysicsLayer")
        .ctor<>()
        .def<&Self::init>("init")
        .def<&Self::readMapInfo>("readMapInfo")
        .def<&Self::createMapNavigationInfo>("createMapNavigationInfo")
        .def<&Self::getMapNavigationInfo>("getMapNavigationInfo")
        .def<&Self::setStart>("setStart")
        .def<&Self::setEnd>("setEnd")
        .def<&Self::astarSearch>("astarSearch")
        .def<static_cast<platform::Vec2 (Self::*)(int) const>(&Self::getPathPos)>("getPathPos")
        .def<&Self::getPathLength>("getPathLength")
        .def<&Self::getIterationCount>("getIterationCount")
        .def<&Self::pointCellToPixel>("pointCellToPixel")
        .def<&Self::pointPixelToCell>("pointPixelToCell")
        .def("isPointReachable", physics_isPointReachable)
        .def<&Self::getRandomPoint>("getRandomPoint")
        .def("updatePhysicsLayer", physics_updatePhysicsLayer)
        .def("updatePath", physics_updatePath)
        .def<&Self::diff>("diff")
        .def<&Self::inside>("inside");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_CGuideData(lua_State* L)
{
    using Self = CGuideData;
    Class<CGuideData, ZRLuaHandler>(L, "CGuideData")
        .def<&Self::getInstance>("getInstance")
        .def<&Self::convertToBitNo>("convertToBitNo")
        .def<&Self::convertToGroupNo>("convertToGroupNo")
        .def<&Self::checkGroupHaveException>("checkGroupHaveException")
        .def<&Self::setGroupOpen>("setGroupOpen")
        .def<&Self::setGroupFinish>("setGroupFinish")
        .def<&Self::setCriticalStepFinish>("setCriticalStepFinish")
        .def<&Self::isGroupFinish>("isGroupFinish")
        .def<&Self::isGroupOpen>("isGroupOpen")
        .def<&Self::IsCriticalStepFinish>("IsCriticalStepFinish")
        .def<&Self::isGroupDoing>("isGroupDoing")
        .def<&Self::isStepOpen>("isStepOpen")
        .def<&Self::IsStepFinish>("IsStepFinish")
        .def<&Self::isStepAllFinished>("isStepAllFinished")
        .def<&Self::GetCurGroupNo>("GetCurGroupNo")
        .def<&Self::GetCurStepNo>("GetCurStepNo")
        .def<&Self::GetCurOpenGroup>("GetCurOpenGroup")
        .def<&Self::GetLastDoGroup>("GetLastDoGroup")
        .def<&Self::SetCurOpenGroupNo>("SetCurOpenGroupNo")
        .def<&Self::SetQueueSize>("SetQueueSize")
        .def<&Self::checkFinish_CriticalStepFinished_Group>("checkFinish_CriticalStepFinished_Group")
        .def<&Self::CheckCurOpenGroup>("CheckCurOpenGroup")
        .def<&Self::OpenGroup>("OpenGroup")
        .def<&Self::openNextGroup>("openNextGroup")
        .def<&Self::DoGroup>("DoGroup")
        .def<&Self::TryOpenStep>("TryOpenStep")
        .def<&Self::FinishStep>("FinishStep")
        .def<&Self::FinishGroup>("FinishGroup")
        .def<&Self::CancelDoGroup>("CancelDoGroup")
        .def<&Self::TestSkipGuide>("TestSkipGuide")
        .def<&Self::logFlags>("logFlags")
        .def<&Self::SendGuidData>("SendGuidData")
        .def<&Self::ClearStepData>("ClearStepData")
        .def<&Self::ClearAllData>("ClearAllData")
        .def<&Self::update>("update");
    return 1;
}

int lua_register_auto_Dawnpikebindings_QELO_CDirtyWords(lua_State* L)
{
    Class<CDirtyWords>(L, "CDirtyWords")
        .def<&CDirtyWords::GetInstance>("GetInstance")
        .def("ClearWords", dirtyWords_ClearWords)
        .def("GetName", dirtyWords_GetName)
        .def("dealSpecialAction", dirtyWords_dealSpecialAction);
    return 1;
}

void register_manual_CGuideData(lua_State* L)
{
    addMethod(L, "CGuideData", "setFlagsData", lua_manual_CGuideData_setFlagsData);
}

void register_manual_CDirtyWords(lua_State* L)
{
    addMethod(L, "CDirtyWords", "GetCommandList", lua_manual_CDirtyWords_GetCommandList);
}
