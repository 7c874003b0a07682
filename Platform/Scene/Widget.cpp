#include "Widget.h"

namespace platform {

Widget* Widget::create()
{
    Widget* widget = new Widget();
    widget->autorelease();
    return widget;
}

bool Widget::hitTest(const Vec2& point) const
{
    const Size& size = getContentSize();
    float width = size.width * getScaleX();
    float height = size.height * getScaleY();
    float left = getPositionX() - getAnchorPoint().x * width;
    float bottom = getPositionY() - getAnchorPoint().y * height;
    return point.x >= left && point.x <= left + width && point.y >= bottom && point.y <= bottom + height;
}

std::string Widget::getDescription() const
{
    return "<Widget | Tag = " + std::to_string(getTag()) + ">";
}

} // namespace platform
