#include "CompositeNode_Parallel.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

Task* CompositeNode_Parallel::CreateTask()
{
    return CachedTask([this] { return new ParallelTask(this); });
}

// OnTerminate is empty: the behaviour skips it.
ParallelTask::ParallelTask(CompositeNode* node) : Task(true, false), m_node(node)
{
    const int count = node->GetChildCount();
    m_behaviors.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_behaviors.emplace_back(new Behavior());
}

void ParallelTask::OnInit(const AnyData&)
{
    // A child added after the task was made has no behaviour, and so takes no part.
    for (size_t i = 0; i < m_behaviors.size(); ++i)
        m_behaviors[i]->Install(m_node->GetChild(int(i)));
}

int ParallelTask::OnUpdate(const AnyData& input, AnyData& output)
{
    if (m_behaviors.empty())
        return kFailure;
    for (const std::unique_ptr<Behavior>& behavior : m_behaviors) {
        const int result = behavior->Update(input, output);
        if (result != kRunning)
            return result;
    }
    return kRunning;
}

void ParallelTask::OnTerminate(const AnyData&)
{
}

void ParallelTask::Reset()
{
    for (const std::unique_ptr<Behavior>& behavior : m_behaviors)
        behavior->Reset();
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
