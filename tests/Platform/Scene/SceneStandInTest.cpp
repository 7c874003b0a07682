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
