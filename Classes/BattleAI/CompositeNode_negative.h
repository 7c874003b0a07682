#pragma once
// Negation: its children run exactly as a sequence, then success becomes failure, and running
// and failure both become success. With no children it fails, like every empty composite.

#include "CompositeNode_Sequence.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

class CompositeNode_negative : public CompositeNode_Sequence {
public:
    using CompositeNode_Sequence::CompositeNode_Sequence;
    Task* CreateTask() override;
};

class NegativeTask : public SequenceTask {
public:
    using SequenceTask::SequenceTask;
    int OnUpdate(const AnyData& input, AnyData& output) override;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
