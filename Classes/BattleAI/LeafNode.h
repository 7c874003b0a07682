#pragma once
// The leaf family of behaviour trees: a leaf node makes one task, and the task asks the acting
// unit one question or makes it do one thing. Each vocabulary word is a pair of classes,
// BTNode_<word> and TASK_<word>, declared with PX_BT_DECLARE_LEAF(word); the word's own code is
// the body of Word_<word>::Run, written where the unit's class is known, so that the whole
// vocabulary can be listed once (an X-macro of words) and the runtime never needs the unit.

#include "BTNode.h"
#include "Log.h"

#include <string>

class InterfaceBaseCharacter;

namespace PX {
namespace AI {
namespace BehaviorTree {

// The unit of a tree update: the input holds a pointer to the unit's self slot.
inline InterfaceBaseCharacter* UnitOf(const AnyData& input)
{
    InterfaceBaseCharacter** slot = input.Get<InterfaceBaseCharacter*>();
    return slot != nullptr ? *slot : nullptr;
}

// The rule for most words: the unit's true is success, false is failure.
inline int ResultOf(bool answer)
{
    return answer ? kSuccess : kFailure;
}

// Word is a type with `static constexpr const char* kWord` and
// `static int Run(InterfaceBaseCharacter& unit)` answering a result code. Leaves never run on.
template <typename Word>
class LeafTask : public Task {
public:
    // The empty hooks below are final, so no word task can give them a body the behaviour
    // would skip.
    explicit LeafTask(BTNode* node) : Task(false, false), m_node(node) {}

    void OnInit(const AnyData&) final {}
    int OnUpdate(const AnyData& input, AnyData&) override
    {
        InterfaceBaseCharacter* unit = UnitOf(input);
        if (unit == nullptr) {
            platform::log("behaviour leaf %s updated without a unit\n", Word::kWord);
            return kFailure;
        }
        return Word::Run(*unit);
    }
    void OnTerminate(const AnyData&) final {}
    void Reset() override {} // a leaf keeps no state between updates

    BTNode* GetNode() const { return m_node; }

private:
    BTNode* m_node;
};

template <typename Word, typename TaskType>
class LeafNode : public BTNode {
public:
    using BTNode::BTNode;
    Task* CreateTask() override
    {
        return CachedTask([this] { return new TaskType(this); });
    }
    void DestroyTask(Task* task) override { DeleteTask(task); }

    static const char* GetWord() { return Word::kWord; }
};

// How a tree builder makes the leaf of one word, named with the design node's argument text.
using LeafFactory = BTNode* (*)(const std::string& name);
template <typename Node>
BTNode* MakeLeaf(const std::string& name)
{
    return new Node(name);
}

} // namespace BehaviorTree
} // namespace AI
} // namespace PX

// Declares Word_<word> (whose Run the vocabulary defines), TASK_<word> and BTNode_<word>.
// Use inside namespace PX::AI::BehaviorTree.
#define PX_BT_DECLARE_LEAF(word)                                                           \
    struct Word_##word {                                                                   \
        static constexpr const char* kWord = #word;                                        \
        static int Run(InterfaceBaseCharacter& unit);                                      \
    };                                                                                     \
    class TASK_##word final : public LeafTask<Word_##word> {                               \
    public:                                                                                \
        using LeafTask<Word_##word>::LeafTask;                                             \
    };                                                                                     \
    class BTNode_##word final : public LeafNode<Word_##word, TASK_##word> {                \
    public:                                                                                \
        using LeafNode<Word_##word, TASK_##word>::LeafNode;                                \
    };
