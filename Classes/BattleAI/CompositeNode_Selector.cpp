#include "CompositeNode_Selector.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

Task* CompositeNode_Selector::CreateTask()
{
    return CachedTask([this] { return new SelectorTask(this); });
}

void SelectorTask::OnInit(const AnyData&)
{
}

int SelectorTask::OnUpdate(const AnyData& input, AnyData& output)
{
    const int count = m_node->GetChildCount();
    if (count == 0)
        return kFailure;
    if (m_behavior.GetTask() == nullptr) {
        m_index = 0;
        m_behavior.Install(m_node->GetChild(0));
    }
    int result = m_behavior.Update(input, output);
    if (result != kFailure)
        return result;
    for (int i = 0; i < count; ++i) {
        if (i == m_index)
            continue;
        m_behavior.Install(m_node->GetChild(i));
        result = m_behavior.Update(input, output);
        if (result != kFailure) {
            m_index = i;
            return result;
        }
    }
    return kFailure;
}

void SelectorTask::OnTerminate(const AnyData&)
{
    m_index = -1;
    m_behavior.Uninstall();
}

void SelectorTask::Reset()
{
    m_index = -1;
    m_behavior.Reset();
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
