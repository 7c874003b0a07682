#include "PlatformBindings.h"

#include "Layer.h"
#include "Layout.h"
#include "LuaBinder.h"
#include "Node.h"
#include "Ref.h"
#include "Widget.h"

namespace {

using luabind::Class;

// addChild(child [, z [, tag or name]])
int nodeAddChild(lua_State* L)
{
    platform::Node* self = luabind::liveSelf<platform::Node>(L);
    int argc = luabind::argumentCount(L);
    if (argc < 1 || argc > 3)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luabind::functionName(L), argc, 1);
    platform::Node* child = luabind::toObject<platform::Node>(L, 2);
    if (child == nullptr || (argc >= 2 && !lua_isnumber(L, 3)) || (argc == 3 && !lua_isstring(L, 4)))
        return luaL_error(L, "invalid arguments in function '%s'", luabind::functionName(L));
    int z = argc >= 2 ? luabind::Value<int>::get(L, 3) : child->getLocalZOrder();
    if (argc == 3 && lua_type(L, 4) == LUA_TSTRING)
        self->addChild(child, z, std::string(lua_tostring(L, 4)));
    else if (argc == 3)
        self->addChild(child, z, luabind::Value<int>::get(L, 4));
    else
        self->addChild(child, z);
    return 0;
}

// setPosition(x, y) or setPosition({x = , y = })
int nodeSetPosition(lua_State* L)
{
    platform::Node* self = luabind::liveSelf<platform::Node>(L);
    int argc = luabind::argumentCount(L);
    if (argc == 1 && lua_istable(L, 2)) {
        self->setPosition(luabind::Value<platform::Vec2>::get(L, 2));
        return 0;
    }
    if (argc == 2 && lua_isnumber(L, 2) && lua_isnumber(L, 3)) {
        self->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
        return 0;
    }
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luabind::functionName(L), argc, 2);
}

// removeChild(child [, cleanup])
int removeChild(lua_State* L)
{
    platform::Node* self = luabind::liveSelf<platform::Node>(L);
    int argc = luabind::argumentCount(L);
    if (argc < 1 || argc > 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", luabind::functionName(L), argc, 1);
    self->removeChild(luabind::toObject<platform::Node>(L, 2), argc == 2 ? lua_toboolean(L, 3) != 0 : true);
    return 0;
}

} // namespace

void declare_platform_types(lua_State* L)
{
    luabind::declareType<platform::Ref>(L, "platform.Ref");
    luabind::declareType<platform::Node>(L, "platform.Node");
    luabind::declareType<platform::Layer>(L, "platform.Layer");
    luabind::declareType<platform::Widget>(L, "platform.Widget");
    luabind::declareType<platform::Layout>(L, "platform.Layout");
}

void register_platform_bindings(lua_State* L)
{
    tolua_module(L, "platform", 0);
    tolua_beginmodule(L, "platform");
    Class<platform::Ref>(L, "platform.Ref", "Ref")
        .def<&platform::Ref::retain>("retain")
        .def<&platform::Ref::release>("release")
        .def<&platform::Ref::getReferenceCount>("getReferenceCount");
    Class<platform::Node, platform::Ref>(L, "platform.Node", "Node")
        .def<&platform::Node::create>("create")
        .def("addChild", nodeAddChild)
        .def("removeChild", removeChild)
        .def<&platform::Node::removeFromParent>("removeFromParent")
        .def<&platform::Node::removeFromParentAndCleanup>("removeFromParentAndCleanup")
        .def<&platform::Node::removeAllChildren>("removeAllChildren")
        .def<&platform::Node::getChildByTag>("getChildByTag")
        .def<&platform::Node::getChildByName>("getChildByName")
        .def<&platform::Node::getChildren>("getChildren")
        .def<&platform::Node::getChildrenCount>("getChildrenCount")
        .def<&platform::Node::getParent>("getParent")
        .def<&platform::Node::getTag>("getTag")
        .def<&platform::Node::setTag>("setTag")
        .def<&platform::Node::getName>("getName")
        .def<&platform::Node::setName>("setName")
        .def<&platform::Node::getLocalZOrder>("getLocalZOrder")
        .def<&platform::Node::setLocalZOrder>("setLocalZOrder")
        .def("setPosition", nodeSetPosition)
        .def<&platform::Node::getPosition>("getPosition")
        .def<&platform::Node::getPositionX>("getPositionX")
        .def<&platform::Node::getPositionY>("getPositionY")
        .def<&platform::Node::setAnchorPoint>("setAnchorPoint")
        .def<&platform::Node::getAnchorPoint>("getAnchorPoint")
        .def<&platform::Node::setContentSize>("setContentSize")
        .def<&platform::Node::getContentSize>("getContentSize")
        .def<&platform::Node::setScale>("setScale")
        .def<&platform::Node::getScale>("getScale")
        .def<&platform::Node::setScaleX>("setScaleX")
        .def<&platform::Node::getScaleX>("getScaleX")
        .def<&platform::Node::setScaleY>("setScaleY")
        .def<&platform::Node::getScaleY>("getScaleY")
        .def<&platform::Node::setRotation>("setRotation")
        .def<&platform::Node::getRotation>("getRotation")
        .def<&platform::Node::setVisible>("setVisible")
        .def<&platform::Node::isVisible>("isVisible")
        .def<&platform::Node::setOpacity>("setOpacity")
        .def<&platform::Node::getOpacity>("getOpacity")
        .def<&platform::Node::isRunning>("isRunning")
        .def<&platform::Node::getDescription>("getDescription");
    Class<platform::Layer, platform::Node>(L, "platform.Layer", "Layer")
        .def<&platform::Layer::create>("create")
        .def<&platform::Layer::setTouchEnabled>("setTouchEnabled")
        .def<&platform::Layer::isTouchEnabled>("isTouchEnabled");
    Class<platform::Widget, platform::Node>(L, "platform.Widget", "Widget")
        .def<&platform::Widget::create>("create")
        .def<&platform::Widget::setTouchEnabled>("setTouchEnabled")
        .def<&platform::Widget::isTouchEnabled>("isTouchEnabled")
        .def<&platform::Widget::setEnabled>("setEnabled")
        .def<&platform::Widget::isEnabled>("isEnabled")
        .def<&platform::Widget::setHighlighted>("setHighlighted")
        .def<&platform::Widget::isHighlighted>("isHighlighted")
        .def<&platform::Widget::setSwallowTouches>("setSwallowTouches")
        .def<&platform::Widget::isSwallowTouches>("isSwallowTouches")
        .def<&platform::Widget::ignoreContentAdaptWithSize>("ignoreContentAdaptWithSize")
        .def<&platform::Widget::isIgnoreContentAdaptWithSize>("isIgnoreContentAdaptWithSize")
        .def<&platform::Widget::hitTest>("hitTest");
    Class<platform::Layout, platform::Widget>(L, "platform.Layout", "Layout")
        .def<&platform::Layout::create>("create")
        .def<&platform::Layout::setClippingEnabled>("setClippingEnabled")
        .def<&platform::Layout::isClippingEnabled>("isClippingEnabled")
        .def<&platform::Layout::getLayoutType>("getLayoutType")
        .def<&platform::Layout::setLayoutType>("setLayoutType");
    tolua_endmodule(L);
}
