#pragma once
// Drives one node's task: the unit's behaviour slots, and the child slot inside every composite
// task. A behaviour borrows its node; the unit owns the root node of each of its trees.

#include "AnyData.h"
#include "BTNode.h"
#include "Task.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

class Behavior {
public:
    // Status while the installed task has not been started (or has just ended).
    static constexpr int kNotStarted = -1;

    Behavior() = default;
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;

    // Uninstall, then take the node and its (cached) task. A null node leaves the slot empty.
    // Composites install their children every update, so the three steps are inline.
    void Install(BTNode* node)
    {
        Uninstall();
        m_root = node;
        if (node == nullptr) {
            m_task = nullptr;
            return;
        }
        Task* cached = node->GetCachedTask();
        m_task = cached != nullptr ? cached : node->CreateTask();
    }
    // Lets go of the task without terminating it; the task stays cached in its node with
    // whatever state it had.
    void Uninstall()
    {
        if (m_root != nullptr && m_task != nullptr) {
            m_task = nullptr;
            m_status = kNotStarted;
        }
    }
    // Back to the state of a behaviour just made: no node, no task, not started.
    void Reset()
    {
        m_root = nullptr;
        m_task = nullptr;
        m_status = kNotStarted;
    }
    // Starts the task when it has not been started, updates it, and ends it on any result but
    // running. An empty slot reports failure.
    int Update(const AnyData& input, AnyData& output)
    {
        if (m_task == nullptr)
            return kFailure;
        if (m_status == kNotStarted && m_task->HasStartHook())
            m_task->OnInit(input);
        const int result = m_task->OnUpdate(input, output);
        if (result != kRunning) {
            if (m_task->HasEndHook())
                m_task->OnTerminate(input);
            m_status = kNotStarted;
        } else {
            m_status = kRunning;
        }
        return result;
    }

    BTNode* GetRoot() const { return m_root; }
    Task* GetTask() const { return m_task; }
    int GetStatus() const { return m_status; }

private:
    BTNode* m_root = nullptr;
    Task* m_task = nullptr;
    int m_status = kNotStarted;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
