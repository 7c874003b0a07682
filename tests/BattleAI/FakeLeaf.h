#pragma once
// A leaf with a scripted list of results that counts the calls its task receives. The last
// result of the script repeats once the script is used up.

#include "BTNode.h"

#include <memory>
#include <string>
#include <vector>

namespace fakebt {

using namespace PX::AI::BehaviorTree;

struct LeafLog {
    std::vector<int> script;
    int inits = 0;
    int updates = 0;
    int terminates = 0;
    // Every leaf that shares the same trace appends its name on each update.
    std::vector<std::string>* trace = nullptr;
};

class FakeLeafTask : public Task {
public:
    FakeLeafTask(LeafLog& log, const std::string& name) : m_log(log), m_name(name) {}
    void OnInit(const PX::AnyData&) override { ++m_log.inits; }
    int OnUpdate(const PX::AnyData&, PX::AnyData&) override
    {
        const size_t at = size_t(m_log.updates);
        ++m_log.updates;
        if (m_log.trace != nullptr)
            m_log.trace->push_back(m_name);
        if (m_log.script.empty())
            return kSuccess;
        return m_log.script[at < m_log.script.size() ? at : m_log.script.size() - 1];
    }
    void OnTerminate(const PX::AnyData&) override { ++m_log.terminates; }
    void Reset() override {} // the counts belong to the leaf, not to a run

private:
    LeafLog& m_log;
    std::string m_name;
};

class FakeLeaf : public BTNode {
public:
    FakeLeaf(std::string name, std::vector<int> script, std::vector<std::string>* trace = nullptr)
        : BTNode(std::move(name))
    {
        m_log.script = std::move(script);
        m_log.trace = trace;
    }
    Task* CreateTask() override
    {
        return CachedTask([this] { return new FakeLeafTask(m_log, GetName()); });
    }
    void DestroyTask(Task* task) override { DeleteTask(task); }

    const LeafLog& log() const { return m_log; }

private:
    LeafLog m_log;
};

} // namespace fakebt
