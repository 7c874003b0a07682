#include "BTNode.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

BTNode::~BTNode() = default;

void BTNode::ResetTasks()
{
    if (m_task)
        m_task->Reset();
}

void BTNode::DeleteTask(Task* task)
{
    if (task == nullptr)
        return;
    if (task == m_task.get())
        m_task.reset();
    else
        delete task;
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
