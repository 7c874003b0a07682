#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "MapCameraGeometry.h"

namespace {

TEST(MapCameraGeometryTest, CameraYAlongTheRoute)
{
    const std::vector<NPoint> route = {{0, 100}, {100, 200}, {300, 100}, {400, 100}};
    struct Case {
        int x;
        int y;
    };
    const std::vector<Case> cases = {
        {-5, 100},  // not right of the first point
        {0, 100},
        {50, 150},
        {100, 200},
        {101, 200}, // 200 - 0.5, truncated toward zero
        {102, 199},
        {200, 150},
        {350, 100},
        {400, 100},
        {1000, 100}, // right of the last point
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapCameraGeometry::CalCameraPos(route, c.x), c.y) << "x " << c.x;

    EXPECT_EQ(MapCameraGeometry::CalCameraPos({{0, 100}, {100, 200}}, 200), 200);
    EXPECT_EQ(MapCameraGeometry::CalCameraPos({}, 50), 0);
    EXPECT_EQ(MapCameraGeometry::CalCameraPos({{40, 7}}, 50), 7);
}

TEST(MapCameraGeometryTest, RoutesThatStandStillOrTurnBackNeverDivide)
{
    // Equal x (a vertical step) is skipped: x 100 belongs to the first pair, x 150 to the third.
    const std::vector<NPoint> step = {{0, 0}, {100, 100}, {100, 500}, {200, 600}};
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(step, 100), 100);
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(step, 150), 550);

    // A route that turns back: the first rising pair that encloses x counts.
    const std::vector<NPoint> back = {{0, 0}, {200, 200}, {100, 300}, {300, 500}};
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(back, 150), 150);
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(back, 250), 450);
    // x 400 lies in no rising pair and is not right of the last point: the last point's y.
    const std::vector<NPoint> stuck = {{0, 0}, {300, 200}, {100, 900}};
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(stuck, 400), 900);
}

TEST(MapCameraGeometryTest, ExtremeRoutePointsInterpolateExactly)
{
    const std::vector<NPoint> route = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(route, 0), 0);
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(route, INT_MAX - 1), INT_MAX - 1);
    const std::vector<NPoint> falling = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
    EXPECT_EQ(MapCameraGeometry::CalCameraPos(falling, 0), -1); // 2^32 - 1 steps down by 2^31
}

TEST(MapCameraGeometryTest, BattleFieldBoundsBySide)
{
    // Valid battle range 100 .. 900.
    struct Case {
        int side;
        int x;
        bool both;
        bool inside;
    };
    const std::vector<Case> cases = {
        {0, 99, true, false}, {0, 100, true, true}, {0, 900, true, true}, {0, 901, true, false},
        {7, 901, true, false}, // `both` checks both ends for every side
        {0, 99, false, false}, {0, 100, false, true}, {0, 5000, false, true},
        {1, 901, false, false}, {1, 900, false, true}, {1, -5000, false, true},
        {2, -5000, false, true}, {3, 5000, false, true}, {-1, 99, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapCameraGeometry::IsInBattelField(c.side, c.x, c.both, 100, 900), c.inside)
            << "side " << c.side << " x " << c.x << (c.both ? " both" : "");
    }
}

} // namespace
