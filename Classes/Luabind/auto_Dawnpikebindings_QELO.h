#pragma once
// The class bindings: every native class scripts can see, registered with its bases, its
// script-visible operations, a finalizer for script-owned instances and its native type name
// (so that pushed objects get their most derived class). One registration function per class,
// called in a fixed order by register_all_auto_Dawnpikebindings_QELO after every script type has
// been declared.

struct lua_State;

int register_all_auto_Dawnpikebindings_QELO(lua_State* L);

int lua_register_auto_Dawnpikebindings_QELO_ZRLuaHandler(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_InterfacePreload(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRLayer(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRUIWindow(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_CConfigData(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_CConfigDataEx(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_CConstConfig(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_InterfaceBaseCharacter(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_InterfaceGameMap(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_Magic_Show_s(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRFileUtils(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRLayout(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRNode(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRUtil(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ZRWidget(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_ServerStringUtil(lua_State* L);
