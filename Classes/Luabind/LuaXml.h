#pragma once
// The `xml` module for scripts, read through XmlLoader: xml.load(file) and xml.eval(text) give a
// document as nested tables (each element a table with its name at [0], its attributes under
// their names, and its text and child elements at 1..n, with the module as metatable), or nil
// when the loader refuses it; xml.encode(text) writes the five XML entities and every registered
// one; xml.registerCode(decoded, encoded) registers an entity, decoded again in loaded texts.
// Bytes are never transcoded: texts come back as the bytes of the document.

#include <string>

struct lua_State;

class LuaXml {
public:
    // Sets the global `xml` and package.preload["xml"].
    static void Register(lua_State* L);
    // Forgets the registered entities (the script engine's destructor does this).
    static void ReleaseEntities();
    static size_t EntityCount();

    static std::string Encode(const std::string& text);
    static std::string DecodeRegistered(const std::string& text);
};
