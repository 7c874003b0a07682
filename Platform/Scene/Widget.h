#pragma once
// The stand-in engine's UI widget: a node that can be touched, enabled, highlighted and sized
// independently of its renderer.

#include "Node.h"

namespace platform {

class Widget : public Node {
public:
    static Widget* create();
    Widget() = default;

    bool isTouchEnabled() const { return m_touchEnabled; }
    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool isSwallowTouches() const { return m_swallowTouches; }
    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    virtual void ignoreContentAdaptWithSize(bool ignore) { m_ignoreSize = ignore; }
    // Whether a point in parent space falls inside the widget's content rectangle.
    virtual bool hitTest(const Vec2& point) const;
    std::string getDescription() const override;

private:
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_swallowTouches = true;
    bool m_ignoreSize = false;
};

} // namespace platform
