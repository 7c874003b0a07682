#pragma once
// The hand-written bindings: the five script globals (LOG, LOG_Error, ConsoleColor,
// getTargetQuDao, getTargetState), the xml module, and methods added to classes beyond their
// class bindings. A method is added only when its class table exists, so classes that are not
// bound (yet) are skipped silently.

struct lua_State;

// The publisher channel number scripts ask for; nothing in the library changes it.
extern int g_TargetQuDao;

int register_all_manual_Dawnpikebindings(lua_State* L);
