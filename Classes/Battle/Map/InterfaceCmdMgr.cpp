#include "InterfaceCmdMgr.h"

#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "Log.h"

ClientCmdMgr g_ClientCmdMgr;
ServerCmdMgr g_ServerCmdMgr;

InterfaceCmdMgr::~InterfaceCmdMgr() = default;
ClientCmdMgr::~ClientCmdMgr() = default;
ServerCmdMgr::~ServerCmdMgr() = default;

void InterfaceCmdMgr::addCommand(int32_t frame, int32_t reserved, int32_t type, int32_t parameter)
{
    m_commands.push_back(InputCmd{frame, reserved, type, parameter});
}

InputCmd InterfaceCmdMgr::popupCommad()
{
    if (m_commands.empty())
        return InputCmd{};
    InputCmd cmd = m_commands.front();
    m_commands.pop_front();
    return cmd;
}

bool InterfaceCmdMgr::IsEmpty() const
{
    return m_commands.empty();
}

void InterfaceCmdMgr::Clear()
{
    m_commands.clear();
}

void InterfaceCmdMgr::DealAllCommands(InterfaceGameMap& map)
{
    InterfaceCharacterMgr* charMgr = map.GetFitCharMgr();
    while (!m_commands.empty()) {
        const InputCmd cmd = popupCommad();
        // Producers stamp frame 0; a command stamped for a later frame is not kept for it.
        if (cmd.frame != 0 && static_cast<int64_t>(cmd.frame) > map.GetMapLogicFrames()) {
            platform::log("CmdMgr drop command frame=%d type=%d param=%d: logic frame is %u",
                          cmd.frame, cmd.type, cmd.parameter, map.GetMapLogicFrames());
            continue;
        }
        if (charMgr == nullptr) {
            platform::log("CmdMgr drop command frame=%d type=%d param=%d: no character manager",
                          cmd.frame, cmd.type, cmd.parameter);
            continue;
        }
        switch (cmd.type) {
        case InputCmd::kHeroButton:
            charMgr->DoClickHeroButton(cmd.parameter);
            break;
        case InputCmd::kLinkSkillChoice:
            charMgr->DoStartLinkSkillByUI(cmd.parameter);
            break;
        case InputCmd::kForceAttack:
            charMgr->DoDealForceAttackClick(static_cast<uint32_t>(cmd.parameter));
            break;
        default:
            platform::log("CmdMgr drop command frame=%d type=%d param=%d: unknown type",
                          cmd.frame, cmd.type, cmd.parameter);
            break;
        }
    }
}
