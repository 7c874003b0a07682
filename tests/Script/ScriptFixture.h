#pragma once
// A script side started from scratch for each test: a package folder with "locate.lua" and
// "lua/luaInit.lua", a writable folder, no script engine installed, no bindings registered
// (unless a suite's fixture installs its own). Scripts are written by the tests into the two
// folders. The script suites of the higher libraries build their fixtures on this one.

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

struct lua_State;

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Registers the binding groups when the script side is reset; by default quiet stand-ins,
    // so that the log keeps to the test's own.
    virtual void installBindings();

    // Writes a script under the package (or the writable) folder.
    void writePackageFile(const std::string& relative, const std::string& text);
    void writeUpdateFile(const std::string& relative, const std::string& text);

    // The current interpreter (starting the script side if needed).
    static lua_State* L();
    static int top();
    // Runs a chunk and fails the test if it does not run.
    static void run(const std::string& chunk);
    // A global as text ("nil" when unset), through tostring.
    static std::string global(const std::string& name);
    // References a global function for calls by reference and for handler registration.
    static int refGlobal(const std::string& name);

    testsupport::TempDir package;
    testsupport::TempDir writable;
};
