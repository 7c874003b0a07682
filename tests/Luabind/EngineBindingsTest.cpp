#include "BindingFixture.h"

// The stand-in engine's node operations as scripts call them.
TEST_F(BindingFixture, NodeOperationsFromScripts)
{
    run(R"(
        local root = ZRNode:create()
        local a = ZRNode:create()
        local b = ZRLayer:create()
        local c = ZRWidget:create()
        root:addChild(a)
        root:addChild(b, -1, 42)
        root:addChild(c, 2, "cee")
        assert(root:getChildrenCount() == 3)
        local kids = root:getChildren()
        assert(rawequal(kids[1], b) and rawequal(kids[2], a) and rawequal(kids[3], c))
        assert(rawequal(root:getChildByTag(42), b) and rawequal(root:getChildByName("cee"), c))
        assert(rawequal(c:getParent(), root) and root:getParent() == nil)
        a:setPosition(3, 4)
        local p = a:getPosition()
        assert(p.x == 3 and p.y == 4)
        a:setPosition({x = 5, y = 6})
        assert(a:getPositionX() == 5 and a:getPositionY() == 6)
        c:setContentSize({width = 10, height = 20})
        assert(c:getContentSize().height == 20)
        assert(c:hitTest({x = 2, y = 19}) and not c:hitTest({x = 11, y = 0}))
        root:removeChild(b)
        assert(root:getChildrenCount() == 2 and b:getParent() == nil)
        a:removeFromParent()
        root:removeAllChildren()
        assert(root:getChildrenCount() == 0)
        assert(not pcall(root.addChild, root))
        assert(not pcall(root.addChild, root, a, "z"))
        assert(root:getReferenceCount() == 1)
        root:retain()
        assert(root:getReferenceCount() == 2)
        root:release()
    )");
}
