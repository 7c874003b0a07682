#pragma once
// The script side started from scratch for each test (no binding library: tests reach native
// code through the few C functions they register), the wall clock pinned, the battle at 30
// frames per second, and every timer, clock and UI-queue manager back to its start. A
// recording window can be made the current window.

#include "Log.h"
#include "ScriptFixture.h"
#include "ZRUIWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

// A window that records every sendMsg and may run a hook inside it (as a window's script
// handler would).
class RecordingWindow : public ZRUIWindow {
public:
    struct Message {
        uint32_t id, a, b;
        void* p;
    };
    int sendMsg(uint32_t id, uint32_t a, uint32_t b, void* p) override
    {
        messages.push_back({id, a, b, p});
        if (onMessage)
            onMessage(messages.back());
        return 1;
    }
    std::vector<Message> messages;
    std::function<void(const Message&)> onMessage;
};

// Sets TZ (a POSIX zone string such as "JST-9") for one scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

class ClockFixture : public ScriptFixture {
protected:
    // 2023-11-14 22:13:20 UTC.
    static constexpr int64_t kStart = 1700000000;

    void SetUp() override;
    void TearDown() override;

    static void run(const std::string& chunk);
    // The result of a script expression, through tostring.
    static std::string eval(const std::string& expression);
    // Live function references of the interpreter.
    static int liveRefs();
    // Registers the global function under (object, handler type).
    static void registerHandler(const void* object, int type, const std::string& function);
    // Makes a C function callable from scripts as a global.
    static void defineNative(const char* name, int (*function)(lua_State*));

    RecordingWindow& window();

    std::unique_ptr<platform::ScopedLogCapture> log;

private:
    RecordingWindow* m_window = nullptr;
    int m_savedFps = 0;
};
