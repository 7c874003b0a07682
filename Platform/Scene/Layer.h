#pragma once
// The stand-in engine's layer: a node that fills the screen and can take touches.

#include "Node.h"

namespace platform {

class Layer : public Node {
public:
    static Layer* create();
    Layer() = default;

    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    std::string getDescription() const override;

private:
    bool m_touchEnabled = false;
};

} // namespace platform
