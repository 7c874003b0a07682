#include "CompositeNode_Sequence.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

Task* CompositeNode_Sequence::CreateTask()
{
    return CachedTask([this] { return new SequenceTask(this); });
}

void SequenceTask::OnInit(const AnyData&)
{
}

int SequenceTask::OnUpdate(const AnyData& input, AnyData& output)
{
    const int count = m_node->GetChildCount();
    if (count == 0)
        return kFailure;
    if (m_behavior.GetTask() == nullptr) {
        m_index = 0;
        m_behavior.Install(m_node->GetChild(0));
    }
    for (;;) {
        const int result = m_behavior.Update(input, output);
        if (result != kSuccess)
            return result;
        ++m_index;
        if (m_index >= count)
            return kSuccess;
        m_behavior.Install(m_node->GetChild(m_index));
    }
}

void SequenceTask::OnTerminate(const AnyData&)
{
    m_behavior.Uninstall();
}

void SequenceTask::Reset()
{
    m_index = 0;
    m_behavior.Reset();
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
