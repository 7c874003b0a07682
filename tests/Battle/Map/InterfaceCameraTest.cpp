// The camera: the clamp to the level's camera range, the valid range, queued moves and the
// headless Update contract, over the fake map's camera.

#include <gtest/gtest.h>

#include "ConstConfig.h"
#include "FakeManagerWorld.h"

using namespace testsupport;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        GCONST.CAMERAHEIGHT = 640; // the headless view height H
        GCONST.GAMESCENELAYERSCALE = 1.0f;
        GCONST.OUTOFBATTLEWIDTH = 50;
        world.map.State().m_superFrames = 1;
        world.map.State().m_logicFrames = 1;
        PXMapTmxData& data = world.map.State().m_mapTmxData;
        data.centerLeft = 480;
        data.centerRight = 1520;
        data.centerBottom = 0;
        data.centerTop = 640;
    }
    void TearDown() override { GCONST.Reset(); }

    InterfaceCamera& camera() { return world.map.camera; }

    ManagerWorld world;
};

TEST_F(CameraTest, ConstructedState)
{
    EXPECT_EQ(camera().GetName(), "main");
    EXPECT_TRUE(camera().IsFollow());
    EXPECT_EQ(camera().GetX(), 0);
    EXPECT_FLOAT_EQ(camera().GetScale(), 1.0f);
    EXPECT_TRUE(camera().GetMoves().empty());
}

TEST_F(CameraTest, GetCameraRightPosClampsToTheCentreRange)
{
    struct Case {
        int top;
        int x, y;
        int outX, outY;
    };
    const Case cases[] = {
        {640, 100, 320, 480, 320},
        {640, 2000, 320, 1520, 320},
        {640, 1000, 320, 1000, 320},
        {640, 1000, 0, 1000, 320},     // lower edge below the bottom: H / 2
        {2000, 1000, 5000, 1000, 1680}, // upper edge above the top: top - H / 2
        {2000, 1000, 900, 1000, 900},
        {300, 1000, 5000, 1000, 320},  // the range is lower than the view: the bottom wins
        {300, 1000, -5000, 1000, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " at (" << c.x << ", " << c.y << ")");
        world.map.State().m_mapTmxData.centerTop = c.top;
        int x = 0;
        int y = 0;
        camera().GetCameraRightPos(c.x, c.y, x, y);
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
    }
}

TEST_F(CameraTest, HeadlessViewHeightComesFromTheConstantsNotAWindow)
{
    GCONST.GAMESCENELAYERSCALE = 2.0f; // H = 640 / 2
    world.map.State().m_mapTmxData.centerTop = 2000;
    int x = 0;
    int y = 0;
    camera().GetCameraRightPos(1000, 0, x, y);
    EXPECT_EQ(y, 160);
    GCONST.GAMESCENELAYERSCALE = 0.0f; // unset: scale 1, no division by zero
    camera().GetCameraRightPos(1000, 0, x, y);
    EXPECT_EQ(y, 320);
}

TEST_F(CameraTest, ValidRangeIsInclusiveAndTheBattleRangeIsNarrower)
{
    camera().SetValidRange(100, 900, 500);
    EXPECT_TRUE(camera().IsInTheCamera(100));
    EXPECT_TRUE(camera().IsInTheCamera(900));
    EXPECT_FALSE(camera().IsInTheCamera(99));
    EXPECT_FALSE(camera().IsInTheCamera(901));
    EXPECT_EQ(camera().GetValidBattleLeft(), 150);
    EXPECT_EQ(camera().GetValidBattleRight(), 850);
}

TEST_F(CameraTest, MoveCameraTargetsTheBlockCentreAndCapsTheZoom)
{
    world.map.State().m_levelFrames = 10;
    camera().MoveCamera(true, 3, 2, false, 1.5f, 20);
    ASSERT_EQ(camera().GetMoves().size(), 1u);
    const CameraMove& move = camera().GetMoves().back();
    EXPECT_EQ(move.endFrame, 30u);
    EXPECT_FLOAT_EQ(move.x, 140.0f);
    EXPECT_FLOAT_EQ(move.y, 75.0f);
    EXPECT_FLOAT_EQ(move.scale, 1.5f);

    // Window 640 at scale 2 shows 320; an area 200 high caps the zoom at 640 / 200.
    world.map.State().m_mapTmxData.cameraHeight = 200;
    camera().MoveCamera(true, 3, 2, true, 2.0f, 20);
    EXPECT_FLOAT_EQ(camera().GetMoves().back().scale, 3.2f);
    world.map.State().m_mapTmxData.cameraHeight = 800; // taller than the view: no cap
    camera().MoveCamera(true, 3, 2, true, 1.0f, 20);
    EXPECT_FLOAT_EQ(camera().GetMoves().back().scale, 1.0f);
    // An area of no height leaves the asked scale.
    world.map.State().m_mapTmxData.cameraHeight = 0;
    camera().MoveCamera(true, 3, 2, true, 2.0f, 20);
    EXPECT_FLOAT_EQ(camera().GetMoves().back().scale, 2.0f);
}

TEST_F(CameraTest, MoveToHeroNeedsAUnitWithThatId)
{
    camera().MoveToHero(123, 10, 5, -5);
    EXPECT_TRUE(camera().GetMoves().empty());
    FakeCharacter& npc = world.AddUnit(1001, 1, 700, 300);
    npc.heroId = 123;
    world.map.State().m_levelFrames = 4;
    camera().MoveToHero(123, 10, 5, -5);
    ASSERT_EQ(camera().GetMoves().size(), 1u);
    const CameraMove& move = camera().GetMoves().back();
    EXPECT_EQ(move.endFrame, 14u);
    EXPECT_TRUE(move.move);
    EXPECT_FALSE(move.zoom);
    EXPECT_FLOAT_EQ(move.x, 705.0f);
    EXPECT_FLOAT_EQ(move.y, 295.0f);
}

TEST_F(CameraTest, UpdateStepsTowardTheNewestMoveAndStaysThere)
{
    camera().SetXY(400, 100);
    CameraMove old;
    old.move = true;
    old.x = 0.0f;
    old.y = 0.0f;
    old.endFrame = 1000;
    camera().AddMoveCamera(old);
    CameraMove move;
    move.move = true;
    move.x = 500.0f;
    move.y = 100.0f;
    move.endFrame = 4;
    camera().AddMoveCamera(move);

    const int expected[] = {425, 450, 475, 500, 500, 500};
    for (int x : expected) {
        camera().Update();
        EXPECT_EQ(camera().GetX(), x);
        EXPECT_EQ(camera().GetY(), 100);
        world.map.State().m_levelFrames += 1;
    }
    EXPECT_EQ(camera().GetMoves().size(), 2u);

    camera().PopTopCameraMove();
    ASSERT_EQ(camera().GetMoves().size(), 1u);
    EXPECT_EQ(camera().GetMoves().back().endFrame, 1000u);
}

TEST_F(CameraTest, UpdateTruncatesEachStepAndJumpsOnceTheEndHasPassed)
{
    camera().SetXY(0, 0);
    CameraMove move;
    move.move = true;
    move.x = 10.0f;
    move.y = -10.0f;
    move.endFrame = 3;
    camera().AddMoveCamera(move);
    camera().Update(); // 10 / 3 truncated
    EXPECT_EQ(camera().GetX(), 3);
    EXPECT_EQ(camera().GetY(), -3);

    world.map.State().m_levelFrames = 50;
    camera().Update();
    EXPECT_EQ(camera().GetX(), 10);
    EXPECT_EQ(camera().GetY(), -10);
}

TEST_F(CameraTest, UpdateIsFrozenDuringABlackScreenAndIgnoresMovesWithoutTheMoveFlag)
{
    camera().SetXY(400, 100);
    CameraMove move;
    move.move = true;
    move.x = 800.0f;
    move.y = 100.0f;
    camera().AddMoveCamera(move);
    world.map.State().m_heiPingFrame[1] = 10;
    camera().Update();
    EXPECT_EQ(camera().GetX(), 400);

    world.map.State().m_heiPingFrame[1] = 0;
    camera().PopTopCameraMove();
    move.move = false;
    camera().AddMoveCamera(move);
    camera().Update();
    EXPECT_EQ(camera().GetX(), 400);
}

TEST_F(CameraTest, ResumeCameraEmptiesTheQueueAndSetsFollow)
{
    camera().AddMoveCamera(CameraMove());
    camera().AddMoveCamera(CameraMove());
    camera().ResumeCamera(false);
    EXPECT_TRUE(camera().GetMoves().empty());
    EXPECT_FALSE(camera().IsFollow());
    camera().ResumeCamera(true);
    EXPECT_TRUE(camera().IsFollow());
    camera().PopTopCameraMove(); // nothing to drop
    EXPECT_TRUE(camera().GetMoves().empty());
}

} // namespace
