#include "AutoreleasePool.h"
#include "SceneHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SceneHelpers, RotationByPoints)
{
    struct Case {
        float x, y, degrees;
    };
    const Case cases[] = {
        {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {0, 1, 0}, {0, 0, 0},
        {1, 1, 45}, {-1, 1, 315}, {1, -1, 135}, {-1, -1, 225}, {0, 5, 0}, {3, 0, 90},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RotationByPoints(platform::Vec2(c.x, c.y)), c.degrees, 1e-3) << c.x << "," << c.y;

    // Near the axes float rounding can push the cosine past 1; the heading stays finite.
    for (platform::Vec2 v : {platform::Vec2(1e-7f, 1.0f), platform::Vec2(-1e-7f, 1.0f), platform::Vec2(1e-7f, -1.0f),
                             platform::Vec2(3e-20f, 7e-20f), platform::Vec2(1e30f, 1e30f)}) {
        float a = RotationByPoints(v);
        EXPECT_TRUE(std::isfinite(a)) << v.x << "," << v.y;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
}

TEST(SceneHelpers, SeekChildByNameSearchesDepthFirst)
{
    platform::Node root("root");
    platform::Node* first = root.addChild(platform::Node::create(), 0, "first");
    platform::Node* grandchild = first->addChild(platform::Node::create(), 0, "x");
    platform::Node* second = root.addChild(platform::Node::create(), 0, "x");
    second->addChild(platform::Node::create(), 0, "deep");

    EXPECT_EQ(seekChildByName(&root, "x"), grandchild);
    EXPECT_EQ(seekChildByName(&root, "root"), &root);
    EXPECT_EQ(seekChildByName(&root, "deep")->getName(), "deep");
    EXPECT_EQ(seekChildByName(second, "x"), second);
    EXPECT_EQ(seekChildByName(&root, "none"), nullptr);
    EXPECT_EQ(seekChildByName(nullptr, "x"), nullptr);
    platform::AutoreleasePool::getInstance().clear();
}
