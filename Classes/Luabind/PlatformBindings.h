#pragma once
// The stand-in engine's own classes as scripts see them, in the module `platform`: the
// reference-counted base object (platform.Ref), Node, Layer, Widget and Layout, with the child,
// geometry and lifecycle operations scripts use. The framework classes derive from them.

struct lua_State;

// Declares the engine's script types (before any class registers) and registers them.
void declare_platform_types(lua_State* L);
void register_platform_bindings(lua_State* L);
