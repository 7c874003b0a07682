#pragma once
// The running state one behaviour-tree node makes for itself. A task is owned by the node that
// made it and lives as long as that node.

#include "AnyData.h"

namespace PX {
namespace AI {
namespace BehaviorTree {

// Result of every task update.
enum : int {
    kRunning = 0,
    kSuccess = 1,
    kFailure = 2,
};

class Task {
public:
    virtual ~Task() = default;
    virtual void OnInit(const AnyData& input) = 0;
    virtual int OnUpdate(const AnyData& input, AnyData& output) = 0;
    virtual void OnTerminate(const AnyData& input) = 0;
    // Back to the state its node gave it when it made it, so that a kept tree can run again as
    // a freshly built one.
    virtual void Reset() = 0;

    // False for a task whose OnInit (or OnTerminate) does nothing, so that the behaviour
    // driving it can skip a virtual call on every update.
    bool HasStartHook() const { return m_hasStartHook; }
    bool HasEndHook() const { return m_hasEndHook; }

protected:
    Task() = default;
    // For a task kind whose OnInit or OnTerminate is empty and declared final, so that no
    // subclass can give it a body the behaviour would skip.
    Task(bool hasStartHook, bool hasEndHook) : m_hasStartHook(hasStartHook), m_hasEndHook(hasEndHook) {}

private:
    bool m_hasStartHook = true;
    bool m_hasEndHook = true;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
