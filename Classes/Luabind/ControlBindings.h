#pragma once
// The script classes of the script layer's managers: path grids (MapData, MapDataManager,
// CPhysicsLayer), tutorial progress (CGuideData) and the word filter (CDirtyWords). The class
// registrations join the generated group; the hand-written methods (CGuideData:setFlagsData,
// CDirtyWords:GetCommandList) join the hand-written group at their place in its order.

struct lua_State;

// Declares the script types (before any class registers).
void declare_control_types(lua_State* L);

int lua_register_auto_Dawnpikebindings_QELO_MapData(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_MapDataManager(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_CPhysicsLayer(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_CGuideData(lua_State* L);
int lua_register_auto_Dawnpikebindings_QELO_CDirtyWords(lua_State* L);

// Hand-written methods; each adds nothing when its class is not registered.
void register_manual_CGuideData(lua_State* L);
void register_manual_CDirtyWords(lua_State* L);
