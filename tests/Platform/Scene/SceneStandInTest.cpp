#include "Application.h"
#include "Director.h"
#include "Node.h"
#include "Vec2.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SceneStandIn, DirectorCountsDrawnFrames)
{
    platform::Director& director = platform::Director::getInstance();
    director.reset();
    EXPECT_EQ(director.getTotalFrames(), 0u);
    for (int i = 0; i < 3; ++i)
        director.drawFrame();
    EXPECT_EQ(director.getTotalFrames(), 3u);
    director.reset();
    EXPECT_EQ(director.getTotalFrames(), 0u);
}

TEST(SceneStandIn, NodeKeepsChildrenInOrder)
{
    platform::Node root("root");
    platform::Node* a = root.addChild(std::make_unique<platform::Node>("a"));
    platform::Node* b = root.addChild(std::make_unique<platform::Node>("b"));
    EXPECT_EQ(root.addChild(nullptr), nullptr);
    ASSERT_EQ(root.getChildren().size(), 2u);
    EXPECT_EQ(root.getChildren()[0].get(), a);
    EXPECT_EQ(root.getChildren()[1].get(), b);
    EXPECT_EQ(a->getParent(), &root);
    EXPECT_EQ(root.getParent(), nullptr);
    b->setName("renamed");
    EXPECT_EQ(root.getChildren()[1]->getName(), "renamed");
    EXPECT_EQ(platform::Node().getName(), "");
}

TEST(SceneStandIn, ApplicationRecordsTheLastOpenedAddress)
{
    platform::Application& app = platform::Application::getInstance();
    app.reset();
    EXPECT_TRUE(app.openURL("https://a.example/"));
    EXPECT_TRUE(app.openURL("https://b.example/"));
    EXPECT_EQ(app.getLastOpenedURL(), "https://b.example/");
    EXPECT_EQ(app.getOpenedURLCount(), 2);
    app.reset();
    EXPECT_EQ(app.getLastOpenedURL(), "");
}

TEST(SceneStandIn, Vec2Length)
{
    EXPECT_FLOAT_EQ(platform::Vec2(3, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(platform::Vec2().length(), 0.0f);
}
