#pragma once
// A node of a unit's behaviour tree: the design of one step. Each node makes its task once and
// keeps it, so a tree's running state lives in the tasks of its own nodes.

#include "Task.h"

#include <memory>
#include <string>

namespace PX {
namespace AI {
namespace BehaviorTree {

class CompositeNode;

class BTNode {
public:
    explicit BTNode(std::string name = std::string()) : m_name(std::move(name)) {}
    virtual ~BTNode();
    BTNode(const BTNode&) = delete;
    BTNode& operator=(const BTNode&) = delete;

    // The node's task: made on the first call, the same object on every later call.
    virtual Task* CreateTask() = 0;
    // Deletes the given task (null is ignored). The node's own cached task is forgotten too, so
    // the next CreateTask makes a fresh one.
    virtual void DestroyTask(Task* task) = 0;

    // The task CreateTask made and the node keeps, or null before the first CreateTask. Lets a
    // behaviour that installs the node again and again skip the virtual call.
    Task* GetCachedTask() const { return m_task.get(); }

    // Puts the task this node keeps, and those of the nodes under it, back into the state they
    // had when they were made: the subtree then runs as a freshly built one. A node that has
    // made no task yet is left so.
    virtual void ResetTasks();

    // The argument text of the design node, usually empty.
    const std::string& GetName() const { return m_name; }
    CompositeNode* GetParent() const { return m_parent; }

protected:
    // Shared by every node kind: make the task with make() once, then hand back the cached one.
    template <typename Make>
    Task* CachedTask(Make make)
    {
        if (!m_task)
            m_task.reset(make());
        return m_task.get();
    }
    void DeleteTask(Task* task);

private:
    friend class CompositeNode; // sets the parent in AddChild

    std::string m_name;
    CompositeNode* m_parent = nullptr;
    std::unique_ptr<Task> m_task;
};

} // namespace BehaviorTree
} // namespace AI
} // namespace PX
