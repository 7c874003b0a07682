// Movement of a battle unit: walking in tenths of a pixel, lane points, the supply cart's cycle,
// fear and chaos, block occupancy and the outside-the-battle test.

#include <gtest/gtest.h>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"

using namespace testsupport;

namespace {

class CharacterMovementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        world.OpenField("7");
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    FakeCharacter& Unit(uint32_t id, int32_t speed)
    {
        FakeCharacter& unit = world.AddUnit(id);
        unit.realActions = true;
        unit.SetMoveSpeed(speed);
        return unit;
    }
    // Three vertical cross lines x = 300, 600, 900 from y 100 to y 660.
    void ThreeLines()
    {
        for (int i = 0; i < 3; ++i) {
            RoadLineNode line;
            line.id = i + 2;
            line.a = NPoint(300 * (i + 1), 100);
            line.b = NPoint(300 * (i + 1), 660);
            world.map.road.push_back(line);
        }
    }

    FakeCharacterWorld world;
};

TEST_F(CharacterMovementTest, ArrivalTolerance)
{
    struct Case {
        int32_t speed;
        NPoint offset;
        bool arrives;
    };
    const Case cases[] = {
        {25, {1, 1}, true}, {25, {2, 0}, false}, {60, {5, 3}, true}, {60, {6, 0}, false},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        FakeCharacter& unit = Unit(id++, c.speed);
        unit.SetXY(500, 300);
        unit.SetNeedDealAi(false);
        unit.SetMoveTo(500 + c.offset.x, 300 + c.offset.y);
        unit.DealMoveTo();
        // Only an arrival asks for a decision (a walking step may still land on the target).
        EXPECT_EQ(unit.IsNeedDealAi(), c.arrives) << c.speed << " " << c.offset.x;
    }
}

TEST_F(CharacterMovementTest, RemaindersCarryOverAndKeepTheirSign)
{
    for (int sign : {1, -1}) {
        FakeCharacter& unit = Unit(sign > 0 ? 1 : 2, 10);
        unit.SetXY(0, 0);
        unit.SetMoveTo(100 * sign, 100 * sign);
        const int32_t offsets[5] = {0, 1, 2, 2, 3};
        const int32_t remainders[5] = {7, 4, 1, 8, 5};
        for (int frame = 0; frame < 5; ++frame) {
            unit.DealMoveTo();
            EXPECT_EQ(unit.GetX(), sign * offsets[frame]) << frame;
            EXPECT_EQ(unit.GetY(), sign * offsets[frame]) << frame;
            EXPECT_EQ(unit.GetMoveRemainder(), NPoint(sign * remainders[frame], sign * remainders[frame])) << frame;
        }
    }
}

TEST_F(CharacterMovementTest, FullSlowdownStopsButStillTurnsAndSpeedIsNeverNegative)
{
    FakeCharacter& unit = Unit(1, 50);
    unit.SetXY(500, 300);
    unit.SetMoveTo(200, 300);
    unit.DoAction(2, false, false);
    unit.SetFacing(0);
    world.map.State().m_slowSpeed = 10000;
    unit.DealMoveTo();
    EXPECT_EQ(unit.GetX(), 500);
    EXPECT_EQ(unit.GetCurAction().m_byDir, 1);
    EXPECT_EQ(unit.GetMoveSpeed(), 0);
    world.map.State().m_slowSpeed = 20000;
    EXPECT_EQ(unit.GetMoveSpeed(), 0);
    unit.DealMoveTo();
    EXPECT_EQ(unit.GetX(), 500);
    world.map.State().m_slowSpeed = 5000;
    EXPECT_EQ(unit.GetMoveSpeed(), 25);
}

TEST_F(CharacterMovementTest, FindPathResetsTheLaneStepsTowardTheOriginalAndTargetsTheNextLine)
{
    ThreeLines();
    FakeCharacter& unit = Unit(1, 30);
    unit.SetXY(350, 130);      // nearest lane point of x = 600: lane 2 (y 140)
    unit.SetPosLine(9);
    unit.SetOriginalPosLine(5);
    unit.SetNeedResetLine(true);
    ASSERT_TRUE(unit.FindPath());
    EXPECT_EQ(unit.GetPosLine(), 3);
    EXPECT_FALSE(unit.IsNeedResetLine());
    EXPECT_EQ(unit.GetRoadZone(), 3);
    EXPECT_EQ(unit.GetMoveToX(), 600);
    EXPECT_EQ(unit.GetMoveToY(), 100 + 2 * 560 / 14);
    EXPECT_TRUE(unit.IsRunning());
}

TEST_F(CharacterMovementTest, FindPathFailures)
{
    ThreeLines();
    GCONST.OUTOFBATTLEWIDTH = 100;   // valid battle range 100 .. 1900
    // Side 1 toward a line left of the valid left bound: no move, target kept.
    world.map.camera.SetValidRange(250, 2000, 1000);
    FakeCharacter& right = Unit(1, 30);
    right.SetSide(1);
    right.SetOriginalSide(1);
    right.SetPosLine(3);
    right.SetOriginalPosLine(3);
    right.SetXY(320, 300);
    right.SetMoveTo(77, 88);
    EXPECT_FALSE(right.FindPath());
    EXPECT_EQ(right.GetMoveToX(), 77);
    // No line ahead: the unit does not turn back.
    FakeCharacter& past = Unit(2, 30);
    past.SetXY(950, 300);
    past.SetMoveTo(77, 88);
    EXPECT_FALSE(past.FindPath());
    EXPECT_EQ(past.GetMoveToX(), 77);
    // A closed line (the road's range line) ends the road.
    world.map.road[1].range = 1;
    FakeCharacter& closed = Unit(3, 30);
    closed.SetXY(400, 300);
    EXPECT_FALSE(closed.FindPath());
}

TEST_F(CharacterMovementTest, SupplyCartMovesThenStays)
{
    GCONST.LIANGCHEMOVEFRAMES = 30;
    GCONST.LIANGCHESTAYFRAMES = 20;
    FakeCharacter& cart = Unit(1, 10);
    cart.SetModelName("liangche");
    cart.SetLiangCheCycleStart(10);
    for (uint32_t frame = 10; frame < 60; ++frame) {
        world.map.State().m_levelFrames = frame;
        EXPECT_EQ(cart.CanDoMove(), frame < 40) << frame;
    }
    cart.SetXY(0, 0);
    cart.SetMoveTo(500, 0);
    world.map.State().m_levelFrames = 59;
    cart.DealMoveTo();
    EXPECT_EQ(cart.GetLiangCheCycleStart(), 10u);
    world.map.State().m_levelFrames = 60;
    cart.DealMoveTo();
    EXPECT_EQ(cart.GetLiangCheCycleStart(), 60u);
    EXPECT_TRUE(cart.CanDoMove());
}

TEST_F(CharacterMovementTest, CanDoMoveRefusals)
{
    FakeCharacter& unit = Unit(1, 10);
    EXPECT_TRUE(unit.CanDoMove());
    unit.SetHitedMarks(true, 2);
    EXPECT_FALSE(unit.CanDoMove());
    unit.SetHitedMarks(false, 0);
    unit.GetBodyColor().AddColor(1ull << 25);   // fights units only, and none lives
    EXPECT_FALSE(unit.CanDoMove());
    FakeCharacter& enemy = Unit(2, 10);
    enemy.SetSide(1);
    EXPECT_TRUE(unit.CanDoMove());
    enemy.SetBuild(true);
    EXPECT_FALSE(unit.CanDoMove());
    FakeCharacter& still = Unit(3, 0);
    EXPECT_FALSE(still.CanDoMove());
}

TEST_F(CharacterMovementTest, StayAttackedAndBlockChanges)
{
    FakeCharacter& unit = Unit(1, 10);
    unit.SetSide(1);
    unit.SetRealBlock(4, 5);
    unit.SetStayAttacked(true);
    unit.SetStayAttacked(true);
    unit.SetStayAttacked(false);
    EXPECT_EQ(countCalls(world.calls, "AddMapBlock(1,0,4,5,1,1)"), 1);
    EXPECT_EQ(countCalls(world.calls, "AddMapBlock(1,0,4,5,-1,1)"), 1);

    world.calls.clear();
    unit.SetMelee(true);
    unit.SetRealBlockXY(4, 5);
    EXPECT_TRUE(world.calls.empty());
    unit.SetRealBlockXY(6, 7);
    EXPECT_EQ(world.calls, (CallLog{"RemoveToNewBlock(0,0,1,4,5)", "AddToNewBlock(0,0,1,6,7,1)",
                                    "AddSACharacter(6,7,1)"}));
}

TEST_F(CharacterMovementTest, FearDrawsTwoWordsAndItsLandingCellStaysOnTheGrid)
{
    // No road: the unit wanders around itself, two draws for each new fear point.
    FakeCharacter& unit = Unit(1, 30);
    unit.SetXY(2110, 1190);   // right at the grid's far corner
    const uint64_t before = world.map.State().m_random.GetDrawCount();
    ASSERT_TRUE(unit.DoKongJu());
    const uint64_t drawn = world.map.State().m_random.GetDrawCount() - before;
    EXPECT_TRUE(drawn == 2 || drawn == 4) << drawn;  // a second point when the first is too near
    const NPoint fear = unit.GetFearPoint();
    EXPECT_LE(std::abs(fear.x - 2110), 30);
    EXPECT_LE(std::abs(fear.y - 1190), 30);
    EXPECT_EQ(NPoint(unit.GetMoveToX(), unit.GetMoveToY()), fear);
    for (int i = 0; i < 40; ++i)
        unit.DealMoveTo();
    EXPECT_LE(unit.GetRealBlockX(), 52);
    EXPECT_LE(unit.GetRealBlockY(), 39);
    unit.SetXY(-500, 99999);
    unit.PostResetPosition();
    EXPECT_EQ(unit.GetRealBlockX(), 0);
    EXPECT_EQ(unit.GetRealBlockY(), 39);
}

TEST_F(CharacterMovementTest, FearFleesAlongTheRoadWhileInsideTheCamera)
{
    ThreeLines();
    FakeCharacter& unit = Unit(1, 30);
    unit.SetPosLine(1);
    unit.SetXY(700, 100);
    const uint64_t before = world.map.State().m_random.GetDrawCount();
    ASSERT_TRUE(unit.DoKongJu());
    EXPECT_EQ(world.map.State().m_random.GetDrawCount(), before);
    EXPECT_EQ(unit.GetMoveToX(), 600);
    EXPECT_EQ(unit.GetRoadZone(), 3);
}

TEST_F(CharacterMovementTest, ChaosStaysInPlace)
{
    FakeCharacter& unit = Unit(1, 30);
    unit.SetXY(400, 300);
    ASSERT_TRUE(unit.DoChaos());
    EXPECT_EQ(unit.GetChaosPoint(), NPoint(400, 300));
    EXPECT_TRUE(unit.IsRunning());
    EXPECT_EQ(unit.GetX(), 400);
}

TEST_F(CharacterMovementTest, OutsideBattleAgainstTheFronts)
{
    GCONST.WARNINGDISTANT = 200;
    world.map.battleFieldFromCamera = false;
    FakeCharacter& left = Unit(1, 10);
    left.SetXY(500, 300);
    // No right-side unit: the front stays at INT32_MAX and every left unit is behind it.
    EXPECT_TRUE(left.OutsideBattle());
    world.map.charMgr.frontX1 = 600;
    EXPECT_FALSE(left.OutsideBattle());
    world.map.charMgr.frontX1 = 800;
    EXPECT_TRUE(left.OutsideBattle());
    left.SetRangeData(1, 0, 350, 0);
    EXPECT_FALSE(left.OutsideBattle());
    EXPECT_TRUE(left.InsideBattle());
    FakeCharacter& right = Unit(2, 10);
    right.SetSide(3);
    right.SetXY(500, 300);
    world.map.charMgr.frontX0 = 250;
    EXPECT_TRUE(right.OutsideBattle());
    world.map.battleFieldFromCamera = true;
    world.map.camera.SetValidRange(600, 2000, 1000);
    left.SetRangeData(0, 0, 0, 0);
    world.map.charMgr.frontX1 = 600;
    EXPECT_TRUE(left.OutsideBattle()); // left of the camera's valid range
}

TEST_F(CharacterMovementTest, RouteArrivesWithinOneStep)
{
    FakeCharacter& unit = Unit(1, 50);
    unit.SetXY(100, 100);
    unit.SetMoveTo(108, 100);
    EXPECT_TRUE(unit.MoveRoute());
    unit.SetXY(104, 100);
    EXPECT_FALSE(unit.MoveRoute());
    EXPECT_EQ(unit.GetX(), 108);
    EXPECT_FALSE(unit.IsOnRoute());
}

} // namespace
