#include "Behavior.h"

#include "BTNode.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

void Behavior::Install(BTNode* node)
{
    Uninstall();
    m_root = node;
    m_task = node != nullptr ? node->CreateTask() : nullptr;
}

void Behavior::Uninstall()
{
    if (m_root != nullptr && m_task != nullptr) {
        m_task = nullptr;
        m_status = kNotStarted;
    }
}

int Behavior::Update(const AnyData& input, AnyData& output)
{
    if (m_task == nullptr)
        return kFailure;
    if (m_status == kNotStarted)
        m_task->OnInit(input);
    const int result = m_task->OnUpdate(input, output);
    if (result != kRunning) {
        m_task->OnTerminate(input);
        m_status = kNotStarted;
    } else {
        m_status = kRunning;
    }
    return result;
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
