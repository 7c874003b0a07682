#pragma once
// Converts between script tables and dynamic messages, field by field name. Integers stay exact:
// a 64-bit value a Lua number cannot hold (beyond 2^53 either way) decodes to its decimal text,
// and every integer field also accepts decimal text when encoding. Enums decode to their value
// names and encode from a name or a number. The table of a decoded message lists its repeated
// fields (empty or not) and the fields that were set; its metatable answers every other scalar
// field with the field's default.

#include <google/protobuf/message.h>

#include <lua.hpp>

#include <string>

class ProtoLuaCodec {
public:
    // Fills message from the table at index. On a key the type has no field for, a value of the
    // wrong type or range, or nesting past the reader's depth limit: false with the reason.
    static bool Encode(lua_State* L, int index, google::protobuf::Message& message, std::string* error);

    // Pushes message as a table. cacheIndex is a table that keeps one metatable per message type
    // (built on first use) so decoding a list of entries shares them.
    static void Decode(lua_State* L, const google::protobuf::Message& message, int cacheIndex);

    // Pushes the metatable of type (from the cache at cacheIndex): __index is a table of the
    // defaults of every singular scalar field.
    static void PushMetatable(lua_State* L, const google::protobuf::Descriptor* type, int cacheIndex);
};
