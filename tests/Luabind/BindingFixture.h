#pragma once
// The script side with every binding group installed, started from scratch for each test: a
// package folder with "locate.lua" and "lua/luaInit.lua", a writable folder, the log captured.

#include "Log.h"
#include "ScriptFixture.h"

#include <memory>
#include <string>

struct lua_State;

class BindingFixture : public ScriptFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void installBindings() override;

    // Runs a chunk and fails the test if it does not run.
    static void run(const std::string& chunk);
    // Runs a chunk and returns the error text ("" when it ran).
    static std::string runError(const std::string& chunk);
    static double number(const std::string& name);
    // Pushes a native object as a script global of its most derived class.
    static void setGlobalObject(const char* name, void* object, const char* className);

    std::unique_ptr<platform::ScopedLogCapture> log;
};
