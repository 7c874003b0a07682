#pragma once
// Framework base of scene nodes (labels, skeleton wrappers, bubbles, bars, hints, ...).
// Its only addition to its engine base is the live-object counting: see ZRObjectMgr.

#include "Node.h"

class ZRNode : public platform::Node {
public:
    static ZRNode* create();
    ZRNode();
    ~ZRNode() override;
};
