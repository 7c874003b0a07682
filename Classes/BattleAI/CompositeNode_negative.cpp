#include "CompositeNode_negative.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

Task* CompositeNode_negative::CreateTask()
{
    return CachedTask([this] { return new NegativeTask(this); });
}

int NegativeTask::OnUpdate(const AnyData& input, AnyData& output)
{
    // Without this check the sequence's failure would turn an empty negation into a success.
    if (GetCompositeNode()->GetChildCount() == 0)
        return kFailure;
    return SequenceTask::OnUpdate(input, output) == kSuccess ? kFailure : kSuccess;
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
