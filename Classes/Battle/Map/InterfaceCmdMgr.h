#pragma once
// Player input reaches the battle only through this queue of small commands, consumed at one
// defined point of the step, so the headless runner can be fed exactly like the client.

#include <cstdint>
#include <deque>

class InterfaceGameMap;

// One command: the logic frame it applies at (0 = at once), a word producers set to 0 and nothing
// reads, the kind and its parameter.
struct InputCmd {
    // Command types.
    static constexpr int32_t kHeroButton = 0;
    static constexpr int32_t kLinkSkillChoice = 1;
    static constexpr int32_t kForceAttack = 2;

    int32_t frame = 0;
    int32_t reserved = 0;
    int32_t type = 0;      // hero button, link skill chosen on the HUD, or forced attack
    int32_t parameter = 0; // button index, offered link-skill choice, or the attacked unit's id
};

// First in, first out. Not locked: only the thread that steps the battle may touch a queue
// (the client's main thread for g_ClientCmdMgr, the headless worker for g_ServerCmdMgr).
class InterfaceCmdMgr {
public:
    virtual ~InterfaceCmdMgr();

    void addCommand(int32_t frame, int32_t reserved, int32_t type, int32_t parameter);
    // Removes and returns the front command; an empty queue gives a zero command.
    InputCmd popupCommad();
    bool IsEmpty() const;
    void Clear();

    // Pops every queued command and hands each to the map's character manager. A command stamped
    // with a frame later than the map's logic frame, or of an unknown type, is dropped and logged.
    void DealAllCommands(InterfaceGameMap& map);

private:
    std::deque<InputCmd> m_commands;
};

class ClientCmdMgr : public InterfaceCmdMgr {
public:
    ~ClientCmdMgr() override;
};

class ServerCmdMgr : public InterfaceCmdMgr {
public:
    ~ServerCmdMgr() override;
};

extern ClientCmdMgr g_ClientCmdMgr;
extern ServerCmdMgr g_ServerCmdMgr;
