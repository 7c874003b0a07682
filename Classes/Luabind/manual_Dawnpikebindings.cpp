#include "manual_Dawnpikebindings.h"

#include "BindingValues.h"
#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "ControlBindings.h"
#include "FileUtils.h"
#include "Log.h"
#include "LuaBinder.h"
#include "LuaFunctionRefs.h"
#include "LuaJson.h"
#include "LuaLogLine.h"
#include "LuaXml.h"
#include "Ref.h"
#include "ScriptHandlerRegistry.h"
#include "ScriptHandlerType.h"
#include "ScriptObjects.h"
#include "TableData.h"
#include "TimerQueueBindings.h"
#include "WindowMessage.h"
#include "ZRLuaHandler.h"
#include "ZRUIWindow.h"

#include <cmath>
#include <string>
#include <vector>

int g_TargetQuDao = 3;

namespace {

// ---- helpers -------------------------------------------------------------------------------

// An unsigned 32-bit word from a script number: negative values wrap as the words of the
// messages do, out-of-range and non-finite ones are clamped first.
uint32_t toWord(lua_State* L, int index)
{
    return static_cast<uint32_t>(luabind::Value<int64_t>::get(L, index));
}

using luabind::addMethod;

bool hasClass(lua_State* L, const char* className)
{
    luaL_getmetatable(L, className);
    bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

// Arguments after the receiver, or after the class table for static methods called with ":".
int firstArgument(lua_State* L, const char* className)
{
    return luabind::firstStaticArg(L, className);
}

// ---- globals -------------------------------------------------------------------------------

int lua_global_LOG(lua_State* L)
{
    lua_getglobal(L, "g_OpenDebug");
    bool debug = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (!debug)
        return 0;
    std::string line = LuaLogLine::Build(L, 1, lua_gettop(L));
    platform::log("[LUA_LOG] %s", line.c_str());
    return 0;
}

int lua_global_LOG_Error(lua_State* L)
{
    std::string line = LuaLogLine::Build(L, 1, lua_gettop(L));
    platform::log("[LUA_ERROR_LOG] %s", line.c_str());
    return 0;
}

int lua_global_ConsoleColor(lua_State* L)
{
    int argc = lua_gettop(L);
    if (argc != 1)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "ConsoleColor", argc, 1);
    if (!lua_isboolean(L, 1))
        return luaL_error(L, "invalid arguments in function '%s'", "ConsoleColor");
    return 0;
}

int lua_global_getTargetQuDao(lua_State* L)
{
    lua_pushnumber(L, g_TargetQuDao);
    return 1;
}

int lua_global_getTargetState(lua_State* L)
{
    lua_pushnumber(L, 101);
    return 1;
}

// ---- handlers on objects -------------------------------------------------------------------

// False (logged) unless the call has `expected` arguments and a live receiver.
bool checkHandlerCall(lua_State* L, const char* name, int expected, const void* key)
{
    int argc = luabind::argumentCount(L);
    if (argc != expected) {
        platform::log("'%s' has wrong number of arguments: %d, was expecting %d\n", name, argc, expected);
        return false;
    }
    if (key == nullptr) {
        platform::log("%s: Invalid Native Object", name);
        return false;
    }
    return true;
}

// registerZRScriptHandler(function, n) on an object whose handler key is `key`.
int registerHandler(lua_State* L, const void* key)
{
    if (!checkHandlerCall(L, "registerZRScriptHandler", 2, key))
        return 0;
    if (!lua_isfunction(L, 2) || !lua_isnumber(L, 3)) {
        platform::log("registerZRScriptHandler: expects a function and a number");
        return 0;
    }
    int ref = platform::LuaFunctionRefs::ref_function(L, 2);
    int n = luabind::Value<int>::get(L, 3);
    platform::ScriptHandlerRegistry::getInstance().addObjectHandler(key, ref, ScriptHandlerType::kScriptRegisteredBase + n);
    return 0;
}

int unregisterHandler(lua_State* L, const void* key)
{
    if (!checkHandlerCall(L, "unregisterZRScriptHandler", 1, key))
        return 0;
    int n = luabind::Value<int>::get(L, 2);
    platform::ScriptHandlerRegistry::getInstance().removeObjectHandler(key, ScriptHandlerType::kScriptRegisteredBase + n);
    return 0;
}

// Reference-counted objects register under their reference-counted base, which is what their
// death notice and the bridge's clean-up use.
int lua_manual_Ref_registerZRScriptHandler(lua_State* L)
{
    return registerHandler(L, luabind::self<platform::Ref>(L));
}

int lua_manual_Ref_unregisterZRScriptHandler(lua_State* L)
{
    return unregisterHandler(L, luabind::self<platform::Ref>(L));
}

int lua_manual_ZRLuaHandler_registerZRScriptHandler(lua_State* L)
{
    return registerHandler(L, luabind::self<ZRLuaHandler>(L));
}

int lua_manual_ZRLuaHandler_unregisterZRScriptHandler(lua_State* L)
{
    return unregisterHandler(L, luabind::self<ZRLuaHandler>(L));
}

// ---- ZRUIWindow:Msg(id, a [, b [, pointer or table]]) ----------------------------------------

int lua_manual_ZRUIWindow_Msg(lua_State* L)
{
    ZRUIWindow* self = luabind::self<ZRUIWindow>(L);
    if (self == nullptr) {
        platform::log("'Msg': Invalid Native Object");
        return 0;
    }
    int argc = luabind::argumentCount(L);
    if (argc < 2 || argc > 4 || !lua_isnumber(L, 2) || !lua_isnumber(L, 3) || (argc >= 3 && !lua_isnumber(L, 4))) {
        platform::log("'Msg' has wrong number of arguments: %d, was expecting %d\n", argc, 4);
        return 0;
    }
    uint32_t id = toWord(L, 2);
    uint32_t a = toWord(L, 3);
    uint32_t b = argc >= 3 ? toWord(L, 4) : 0;
    void* pointer = nullptr;
    if (argc == 4) {
        if (id >= WM_SCRIPT_FIRST && id <= WM_SCRIPT_LAST) {
            // A script-level message carries a table, which goes straight back to the script.
            if (!lua_istable(L, 5)) {
                platform::log("'Msg': message %u expects a table", id);
                return 0;
            }
            lua_pushvalue(L, 5);
            return 1;
        }
        pointer = luabind::Value<void*>::get(L, 5);
    }
    lua_pushboolean(L, self->Msg(id, a, b, pointer) != 0);
    return 1;
}

// ---- ZRFileUtils:getBinaryFromFile(path) -----------------------------------------------------

int lua_manual_ZRFileUtils_getBinaryFromFile(lua_State* L)
{
    int first = firstArgument(L, "ZRFileUtils");
    int argc = lua_gettop(L) - first + 1;
    if (argc != 1 || !lua_isstring(L, first)) {
        platform::log("%s has wrong number of arguments: %d, was expecting %d\n ", "getBinaryFromFile", argc, 1);
        return 0;
    }
    std::vector<unsigned char> data = platform::FileUtils::GetInstance().getDataFromFile(lua_tostring(L, first));
    lua_pushlstring(L, reinterpret_cast<const char*>(data.data()), data.size());
    return 1;
}

// ---- CConfigData table getters ---------------------------------------------------------------

CConfigData* configData(lua_State* L)
{
    CConfigData* self = luabind::self<CConfigData>(L);
    return self != nullptr ? self : CConfigData::GetInstance();
}

void setField(lua_State* L, const char* key, int value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void setField(lua_State* L, const char* key, const std::string& value)
{
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

// The record of the one id argument, or null (a malformed call logged).
template <class Record, const Record* (CConfigData::*Get)(int) const>
const Record* recordOfIdArgument(lua_State* L, const char* name)
{
    int argc = luabind::argumentCount(L);
    if (argc != 1 || !lua_isnumber(L, 2)) {
        platform::log("'%s' has wrong number of arguments: %d, was expecting %d\n", name, argc, 1);
        return nullptr;
    }
    return (configData(L)->*Get)(luabind::Value<int>::get(L, 2));
}

// One id argument, or the count text; the records of these tables carry only their id today.
template <class Record, const Record* (CConfigData::*Get)(int) const>
int idRecordGetter(lua_State* L, const char* name)
{
    const Record* record = recordOfIdArgument<Record, Get>(L, name);
    if (record == nullptr)
        return 0;
    lua_createtable(L, 0, 1);
    setField(L, "id", record->m_id);
    return 1;
}

int lua_manual_CConfigData_getOpenFuncData(lua_State* L)
{
    return idRecordGetter<OpenFuncData, &CConfigData::getOpenFuncData>(L, "getOpenFuncData");
}

int lua_manual_CConfigData_getHintData(lua_State* L)
{
    return idRecordGetter<HintConfigData, &CConfigData::getHintData>(L, "getHintData");
}

int lua_manual_CConfigData_getDrawData(lua_State* L)
{
    return idRecordGetter<DrawConfigData, &CConfigData::getDrawData>(L, "getDrawData");
}

int lua_manual_CConfigData_GetCommonLanguage(lua_State* L)
{
    const CommonLanguageConfigData* record =
        recordOfIdArgument<CommonLanguageConfigData, &CConfigData::GetCommonLanguage>(L, "GetCommonLanguage");
    if (record == nullptr)
        return 0;
    lua_createtable(L, 0, 3);
    setField(L, "id", record->m_id);
    setField(L, "str1", record->m_text);
    setField(L, "str2", record->m_secondText);
    return 1;
}

int lua_manual_CConfigData_GetLocalServers(lua_State* L)
{
    int argc = luabind::argumentCount(L);
    if (argc != 0) {
        platform::log("'GetLocalServers' has wrong number of arguments: %d, was expecting %d\n", argc, 0);
        return 0;
    }
    const std::vector<LocalServerData>& servers = configData(L)->GetLocalServers();
    if (servers.empty())
        return 0;
    lua_createtable(L, int(servers.size()), 0);
    for (size_t i = 0; i < servers.size(); ++i) {
        const LocalServerData& s = servers[i];
        lua_createtable(L, 0, 6);
        setField(L, "sid", s.sid);
        setField(L, "server_name", s.server_name);
        setField(L, "ip", s.ip);
        setField(L, "port", s.port);
        setField(L, "status", s.status);
        setField(L, "icon", s.icon);
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

// ---- CConfigDataEx typed tables ----------------------------------------------------------------

const char* const kGetValueName = "'lua_manual_Dawnpikebindings_CConfigDataEx_getValue '";

// Pushes a cell as a script value; false for a cell of no script form.
bool pushTableCell(lua_State* L, const CTableCell& cell, int depth);

// A row as a table from column name to cell. False when a cell fails.
bool pushTableRow(lua_State* L, const CTableRow& row, int depth)
{
    const CTableData* table = row.getTable();
    if (table == nullptr || !lua_checkstack(L, 4))
        return false;
    lua_createtable(L, 0, int(row.size()));
    for (size_t i = 0; i < row.size(); ++i) {
        std::string column = table->getColName(int(i));
        lua_pushlstring(L, column.data(), column.size());
        if (!pushTableCell(L, row[i], depth + 1)) {
            platform::log("error in function 'CConfigDataEx_pushTableCell '\n");
            lua_pop(L, 2);
            return false;
        }
        lua_rawset(L, -3);
    }
    return true;
}

// A nested table: keyed by each row's id (by row position), values are rows.
bool pushNestedTable(lua_State* L, const CTableData* table, int depth)
{
    if (table == nullptr) {
        platform::log("table == nullptr in function 'CConfigDataEx_pushTableCellValue '\n");
        return false;
    }
    lua_createtable(L, 0, table->getRows());
    for (int i = 0; i < table->getRows(); ++i) {
        const CTableCell* id = table->getIdByRowIndex(i);
        const CTableRow* row = table->getRowValueByRowIndex(i);
        if (id == nullptr || row == nullptr) {
            platform::log("rowValue == null in function 'CConfigDataEx_pushTableCellValue,row= %d'\n", i);
            continue;
        }
        if (!pushTableCell(L, *id, depth + 1)) {
            lua_pop(L, 1);
            return false;
        }
        if (!pushTableRow(L, *row, depth + 1)) {
            lua_pop(L, 2);
            return false;
        }
        lua_rawset(L, -3);
    }
    return true;
}

bool pushTableCell(lua_State* L, const CTableCell& cell, int depth)
{
    // The reader bounds nesting; the check keeps a hand-built table from exhausting the stack.
    if (depth > 4 * CTableData::kMaxNesting + 8 || !lua_checkstack(L, 4))
        return false;
    switch (cell.getTag()) {
    case CTableCell::TAG_INT:
        lua_pushnumber(L, cell.getInt());
        return true;
    case CTableCell::TAG_FLOAT:
        lua_pushnumber(L, cell.getFloat());
        return true;
    case CTableCell::TAG_STRING:
        lua_pushlstring(L, cell.stringValue().data(), cell.stringValue().size());
        return true;
    case CTableCell::TAG_TABLE:
        return pushNestedTable(L, cell.getTable(), depth);
    default:
        platform::log("invalid 'LuaValueType' in function 'CConfigDataEx_pushTableCellValue '\n");
        return false;
    }
}

// Builds the row key from the arguments at first..first+count-1; false (logged) when they do
// not fit the table.
bool buildKey(lua_State* L, const CTableData& table, int first, int count, CTableCell& key)
{
    const std::vector<int>& keyColumns = table.getKeyColumns();
    if (keyColumns.empty()) {
        if (count < 1)
            return false;
        switch (table.getColType(0)) {
        case 0:
            key = CTableCell(luabind::Value<int>::get(L, first));
            return true;
        case 2:
            key = CTableCell(static_cast<float>(lua_tonumber(L, first)));
            return true;
        case 1:
        case 3:
            key = CTableCell(luabind::Value<std::string>::get(L, first));
            return true;
        default:
            platform::log("invalid 'CTableCell' in function %s\n", kGetValueName);
            return false;
        }
    }
    if (count < int(keyColumns.size())) {
        platform::log("'lua_manual_Dawnpikebindings_CConfigDataEx_getValue' has wrong number of arguments: %d, was expecting %d\n",
                      count, int(keyColumns.size()));
        return false;
    }
    std::vector<CTableCell> keyCells;
    for (size_t k = 0; k < keyColumns.size(); ++k) {
        int index = first + int(k);
        switch (table.getColType(keyColumns[k])) {
        case 0:
            keyCells.emplace_back(luabind::Value<int>::get(L, index));
            break;
        case 2:
            keyCells.emplace_back(static_cast<float>(lua_tonumber(L, index)));
            break;
        default:
            keyCells.emplace_back(luabind::Value<std::string>::get(L, index));
            break;
        }
    }
    key = table.rowKeyFromKeyCells(keyCells);
    return true;
}

CConfigDataEx* configDataEx(lua_State* L)
{
    CConfigDataEx* self = luabind::self<CConfigDataEx>(L);
    return self != nullptr ? self : CConfigDataEx::getInstance();
}

const char* const kTableNotFound = "table [%s] not found in function %s\n";

// The typed table named by argument 2 (its name in name), or null, logged with notFound: a
// format given the table's name and the binding's.
const CTableData* namedTable(lua_State* L, const char* notFound, std::string& name)
{
    name = luabind::Value<std::string>::get(L, 2);
    const CTableData* table = configDataEx(L)->getTableData(name);
    if (table == nullptr)
        platform::log(notFound, name.c_str(), kGetValueName);
    return table;
}

int pushCellOrRaise(lua_State* L, const CTableCell& cell)
{
    if (!pushTableCell(L, cell, 0))
        return luaL_error(L, "error' in function 'getValueByRowIndxColName '\n");
    return 1;
}

// getValue(table, keys..., column)
int lua_manual_CConfigDataEx_getValue(lua_State* L)
{
    int argc = luabind::argumentCount(L);
    if (argc < 2) {
        platform::log("'lua_manual_Dawnpikebindings_CConfigDataEx_getValue' has wrong number of arguments: %d, was expecting %d\n",
                      argc, 2);
        return 0;
    }
    std::string name;
    const CTableData* table = namedTable(L, kTableNotFound, name);
    if (table == nullptr)
        return 0;
    CTableCell key;
    if (!buildKey(L, *table, 3, argc - 2, key))
        return 0;
    std::string column = luabind::Value<std::string>::get(L, argc + 1);
    const CTableCell* cell = table->getValue(key, column);
    if (cell == nullptr) {
        platform::log("'getValue' not find value,return nil");
        return 0;
    }
    return pushCellOrRaise(L, *cell);
}

// getValueByRowIndexColName(table, row index, column)
int lua_manual_CConfigDataEx_getValueByRowIndexColName(lua_State* L)
{
    int argc = luabind::argumentCount(L);
    if (argc != 3) {
        platform::log("'getValueByRowIndexColName' has wrong number of arguments: %d, was expecting %d\n", argc, 3);
        return 0;
    }
    std::string name;
    const CTableData* table = namedTable(L, kTableNotFound, name);
    if (table == nullptr)
        return 0;
    int rowIndex = luabind::Value<int>::get(L, 3);
    std::string column = luabind::Value<std::string>::get(L, 4);
    const CTableCell* cell = table->getValueByRowIndexColName(rowIndex, column);
    if (cell == nullptr) {
        platform::log("'getValueByRowIndexColName' not find value,filename =%s,rowIndex=%d,colName =%s ", name.c_str(),
                      rowIndex, column.c_str());
        return 0;
    }
    return pushCellOrRaise(L, *cell);
}

int pushRowOrRaise(lua_State* L, const CTableRow* row, const char* function)
{
    if (row == nullptr)
        return 0;
    int top = lua_gettop(L);
    if (!pushTableRow(L, *row, 0)) {
        lua_settop(L, top);
        return luaL_error(L, "invalid 'LuaValueType' in function '%s '\n", function);
    }
    return 1;
}

// getRowValue(table, keys...)
int lua_manual_CConfigDataEx_getRowValue(lua_State* L)
{
    int argc = luabind::argumentCount(L);
    if (argc < 2) {
        platform::log("'getRowValue' has wrong number of arguments: %d, was expecting %d\n", argc, 2);
        return 0;
    }
    std::string name;
    const CTableData* table = namedTable(L, "table  not found [%s] in function %s\n", name);
    if (table == nullptr)
        return 0;
    CTableCell key;
    if (!buildKey(L, *table, 3, argc - 1, key))
        return 0;
    return pushRowOrRaise(L, table->getRowValue(key), "lua_manual_Dawnpikebindings_CConfigDataEx_getRowValue");
}

// getRowValueByRowIndex(table, row index)
int lua_manual_CConfigDataEx_getRowValueByRowIndex(lua_State* L)
{
    int argc = luabind::argumentCount(L);
    if (argc != 2) {
        platform::log("'getRowValueByRowIndex' has wrong number of arguments: %d, was expecting %d\n", argc, 2);
        return 0;
    }
    std::string name;
    const CTableData* table = namedTable(L, kTableNotFound, name);
    if (table == nullptr)
        return 0;
    return pushRowOrRaise(L, table->getRowValueByRowIndex(luabind::Value<int>::get(L, 3)),
                          "lua_manual_Dawnpikebindings_CConfigDataEx_getRowValueByRowIndex");
}

// ---- ServerStringUtil:parseJsonForLua(text) ------------------------------------------------

int lua_manual_ServerStringUtil_parseJsonForLua(lua_State* L)
{
    int first = firstArgument(L, "ServerStringUtil");
    int argc = lua_gettop(L) - first + 1;
    if (argc != 1 || !lua_isstring(L, first)) {
        platform::log("'parseJsonForLua' has wrong number of arguments: %d, was expecting %d\n", argc, 1);
        return 0;
    }
    LuaJson::Push(L, luabind::Value<std::string>::get(L, first));
    return 1;
}

} // namespace

int register_all_manual_Dawnpikebindings(lua_State* L)
{
    lua_register(L, "LOG", lua_global_LOG);
    lua_register(L, "LOG_Error", lua_global_LOG_Error);
    lua_register(L, "ConsoleColor", lua_global_ConsoleColor);
    lua_register(L, "getTargetQuDao", lua_global_getTargetQuDao);
    lua_register(L, "getTargetState", lua_global_getTargetState);

    LuaXml::Register(L);

    // Classes in this order; each is skipped when its class table does not exist.
    addMethod(L, "platform.Ref", "registerZRScriptHandler", lua_manual_Ref_registerZRScriptHandler);
    addMethod(L, "platform.Ref", "unregisterZRScriptHandler", lua_manual_Ref_unregisterZRScriptHandler);
    addMethod(L, "ZRFileUtils", "getBinaryFromFile", lua_manual_ZRFileUtils_getBinaryFromFile);
    addMethod(L, "ZRUIWindow", "Msg", lua_manual_ZRUIWindow_Msg);
    addMethod(L, "ZRLuaHandler", "registerZRScriptHandler", lua_manual_ZRLuaHandler_registerZRScriptHandler);
    addMethod(L, "ZRLuaHandler", "unregisterZRScriptHandler", lua_manual_ZRLuaHandler_unregisterZRScriptHandler);
    addMethod(L, "CConfigData", "getOpenFuncData", lua_manual_CConfigData_getOpenFuncData);
    addMethod(L, "CConfigData", "getHintData", lua_manual_CConfigData_getHintData);
    addMethod(L, "CConfigData", "getDrawData", lua_manual_CConfigData_getDrawData);
    addMethod(L, "CConfigData", "GetCommonLanguage", lua_manual_CConfigData_GetCommonLanguage);
    addMethod(L, "CConfigData", "GetLocalServers", lua_manual_CConfigData_GetLocalServers);
    addMethod(L, "CConfigDataEx", "getValue", lua_manual_CConfigDataEx_getValue);
    addMethod(L, "CConfigDataEx", "getValueByRowIndexColName", lua_manual_CConfigDataEx_getValueByRowIndexColName);
    addMethod(L, "CConfigDataEx", "getRowValue", lua_manual_CConfigDataEx_getRowValue);
    addMethod(L, "CConfigDataEx", "getRowValueByRowIndex", lua_manual_CConfigDataEx_getRowValueByRowIndex);
    // Looked up by the hand-written pass; nothing is added to them.
    (void)hasClass(L, "CMonsterAIMgr");
    (void)hasClass(L, "CMapPathFinder");
    register_manual_CGuideData(L);
    register_manual_TimerManager(L);
    addMethod(L, "ServerStringUtil", "parseJsonForLua", lua_manual_ServerStringUtil_parseJsonForLua);
    (void)hasClass(L, "CharacterSpriteMgr");
    register_manual_CDirtyWords(L);
    register_manual_TimeManager(L);
    register_manual_TimePassByManager(L);
    return 1;
}
