#pragma once
// The script identity of a non-visual manager (network object, waiting indicator, message-box,
// popup, toast and UI managers, timers, tutorial data, character manager): scripts register
// handlers on it as on any scene object. When it dies its handlers are released and its script
// userdata reads as dead.

class ZRLuaHandler {
public:
    ZRLuaHandler() = default;
    virtual ~ZRLuaHandler();
    ZRLuaHandler(const ZRLuaHandler&) = delete;
    ZRLuaHandler& operator=(const ZRLuaHandler&) = delete;
};
