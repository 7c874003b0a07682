#pragma once
// One loaded behaviour design: its tree name (the file's base name), the agent type its editor
// recorded, and its root design node (kind 1), whose first child chain holds the top-level
// nodes.

#include "Behavior_Tree_Node.h"

#include <memory>
#include <string>

class Behavior_Tree_Root {
public:
    Behavior_Tree_Root(std::string name, std::string agentType)
        : m_strName(std::move(name)), m_strAgentType(std::move(agentType)),
          m_pRoot(new Behavior_Tree_Node())
    {
        m_pRoot->SetKind(BTKIND_BEHAVIOR);
    }

    const std::string& GetName() const { return m_strName; }
    const std::string& GetAgentType() const { return m_strAgentType; }
    Behavior_Tree_Node* GetRoot() const { return m_pRoot.get(); }

private:
    std::string m_strName;
    std::string m_strAgentType;
    std::unique_ptr<Behavior_Tree_Node> m_pRoot;
};
