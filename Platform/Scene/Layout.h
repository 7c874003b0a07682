#pragma once
// The stand-in engine's UI layout: a widget container that may clip its children and lays them
// out in a direction.

#include "Widget.h"

namespace platform {

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };

    static Layout* create();
    Layout() = default;

    Type getLayoutType() const { return m_type; }
    void setLayoutType(Type type) { m_type = type; }
    bool isClippingEnabled() const { return m_clipping; }
    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    std::string getDescription() const override;

private:
    Type m_type = Type::ABSOLUTE;
    bool m_clipping = false;
};

} // namespace platform
