#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "MapLanes.h"

namespace {

RoadLineNode crossLine(int id, NPoint a, NPoint b, bool range = false)
{
    RoadLineNode line;
    line.id = id;
    line.a = a;
    line.b = b;
    line.range = range ? 1 : 0;
    return line;
}

// A road as the map reader leaves it: the range line at x = 0, three cross lines (the middle one
// leaning right as it rises: x 700 at y 100, 740 at y 1100), the range line at x = 1695. A is
// the lower end of each.
std::vector<RoadLineNode> road()
{
    return {
        crossLine(0, {0, 100}, {0, 1100}, true),
        crossLine(1, {300, 100}, {300, 1100}),
        crossLine(2, {700, 100}, {740, 1100}),
        crossLine(3, {1000, 100}, {1000, 1100}),
        crossLine(4, {1695, 100}, {1695, 1100}, true),
    };
}

// Id of a found line, -1 for none.
int idOf(const RoadLineNode* line)
{
    return line != nullptr ? line->id : -1;
}

// ---------------------------------------------------------------- lane points

TEST(MapLanesTest, LanePointsStepOneFourteenthFromA)
{
    const RoadLineNode line = crossLine(1, {100, 0}, {100, 1280});
    struct Case {
        int lane;
        NPoint point;
    };
    const std::vector<Case> cases = {
        {1, {100, 0}},     // on A
        {8, {100, 640}},   // 1280 x 7 / 14
        {14, {100, 1188}}, // 13/14 of the way: 1188.57 truncated
        {0, {100, -91}},   // one step before A, truncated toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapLanes::GetLanePoint(line, c.lane), c.point) << "lane " << c.lane;

    // Each coordinate truncates toward zero, negative steps included.
    const RoadLineNode leaning = crossLine(2, {0, 0}, {-30, 30});
    EXPECT_EQ(MapLanes::GetLanePoint(leaning, 2), NPoint(-2, 2));
    EXPECT_EQ(MapLanes::GetLanePoint(leaning, 0), NPoint(2, -2));
}

// ---------------------------------------------------------------- the line ahead

TEST(MapLanesTest, LineAheadFollowsEachSidesWalkingDirection)
{
    const std::vector<RoadLineNode> lines = road();
    const MapLanes lanes(lines);
    struct Case {
        int side;
        NPoint point;
        int ahead; // id, -1 for none
    };
    // Sides 0 and 2 walk toward larger x, sides 1 and 3 toward smaller x; a point on a line has
    // passed it. (Taking the first line in order that a side-0 point is not left of would give
    // the x = 0 range line for every point right of it: a line behind the unit.)
    const std::vector<Case> cases = {
        {0, {-5, 500}, 0},
        {0, {0, 500}, 1},      // on the range line
        {0, {150, 500}, 1},
        {0, {300, 500}, 2},    // on line 1
        {0, {710, 1100}, 2},   // line 2 is at x 740 up here ...
        {0, {710, 100}, 3},    // ... and at 700 down here
        {0, {1200, 500}, 4},
        {0, {1695, 500}, -1},  // past every line
        {0, {2000, 500}, -1},
        {2, {150, 500}, 1},
        {2, {2000, 500}, -1},
        {1, {2000, 500}, 4},
        {1, {1695, 500}, 3},
        {1, {1200, 500}, 3},
        {1, {800, 500}, 2},    // line 2 is at x 716 at this height
        {1, {710, 100}, 2},
        {1, {710, 1100}, 1},
        {1, {150, 500}, 0},
        {1, {0, 500}, -1},
        {1, {-5, 500}, -1},
        {3, {800, 500}, 2},
        {3, {-5, 500}, -1},
        {5, {150, 500}, -1},   // no walking direction
        {-1, {150, 500}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idOf(lanes.GetNextRoadZone(c.side, c.point)), c.ahead)
            << "side " << c.side << " at " << c.point.x << "," << c.point.y;
    }

    const std::vector<RoadLineNode> none;
    EXPECT_EQ(MapLanes(none).GetNextRoadZone(0, NPoint(10, 10)), nullptr);
}

TEST(MapLanesTest, LineAheadIsOneOfTheRoadsOwnLines)
{
    const std::vector<RoadLineNode> lines = road();
    const MapLanes lanes(lines);
    EXPECT_EQ(lanes.GetNextRoadZone(0, NPoint(150, 500)), &lines[1]);
    EXPECT_EQ(lanes.GetNextRoadZone(1, NPoint(150, 500)), &lines[0]);
}

TEST(MapLanesTest, DegenerateRangeLinesOfAMapWithoutRangeAreNeverAhead)
{
    // Without a range group the reader adds both range lines as single points.
    const std::vector<RoadLineNode> lines = {
        crossLine(0, {0, 0}, {0, 0}, true),
        crossLine(1, {300, 100}, {300, 1100}),
        crossLine(2, {1695, 0}, {1695, 0}, true),
    };
    const MapLanes lanes(lines);
    EXPECT_EQ(idOf(lanes.GetNextRoadZone(0, NPoint(-5, 500))), 1);
    EXPECT_EQ(idOf(lanes.GetNextRoadZone(0, NPoint(500, 500))), -1);
    EXPECT_EQ(idOf(lanes.GetNextRoadZone(1, NPoint(2000, 500))), 1);
}

TEST(MapLanesTest, FollowingLineInWalkingDirection)
{
    const std::vector<RoadLineNode> lines = road();
    const MapLanes lanes(lines);
    struct Case {
        int from;
        int side;
        int next;
    };
    const std::vector<Case> cases = {
        {0, 0, 1}, {3, 0, 4}, {4, 0, -1}, {2, 2, 3}, {4, 2, -1},
        {2, 1, 1}, {1, 1, 0}, {0, 1, -1}, {4, 3, 3}, {0, 3, -1},
        {2, 5, -1}, {2, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idOf(lanes.GetNextRoadZone(&lines[c.from], c.side)), c.next)
            << "from " << c.from << " side " << c.side;
    }

    EXPECT_EQ(lanes.GetNextRoadZone(nullptr, 0), nullptr);
    // A line that is not one of these is found by its id.
    const RoadLineNode copy = lines[2];
    EXPECT_EQ(lanes.GetNextRoadZone(&copy, 0), &lines[3]);
    EXPECT_EQ(lanes.GetNextRoadZone(&copy, 1), &lines[1]);
    const RoadLineNode stranger = crossLine(99, {10, 10}, {10, 20});
    EXPECT_EQ(lanes.GetNextRoadZone(&stranger, 0), nullptr);
}

// ---------------------------------------------------------------- nearest lane

TEST(MapLanesTest, NearestLaneOnTheLineAhead)
{
    const std::vector<RoadLineNode> lines = road();
    const MapLanes lanes(lines);
    // Line 1's lane points: y = 100 + 1000 x (k - 1) / 14, lane 8 at 600, lane 14 at 1028.
    struct Case {
        int side;
        NPoint point;
        int lane;
    };
    const std::vector<Case> cases = {
        {0, {150, 600}, 8},
        {0, {150, 2000}, 14},
        {0, {150, -500}, 1},
        {0, {150, 1063}, 14},
        {1, {2000, 170}, 2},   // ahead is the right range line
        {0, {2000, 500}, 0},   // every line lies behind
        {1, {-5, 500}, 0},
        {5, {150, 600}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lanes.GetCloseRoadLine(c.side, c.point), c.lane)
            << "side " << c.side << " at " << c.point.x << "," << c.point.y;
    }

    // Lane points every 100 pixels: a point half-way between lanes 2 and 3 takes lane 2.
    const std::vector<RoadLineNode> even = {crossLine(1, {0, 0}, {0, 1400})};
    EXPECT_EQ(MapLanes(even).GetCloseRoadLine(0, NPoint(-50, 150)), 2);
    EXPECT_EQ(MapLanes(even).GetCloseRoadLine(0, NPoint(-50, 151)), 3);
}

// ---------------------------------------------------------------- lane point at an x

TEST(MapLanesTest, LanePositionInterpolatesBetweenTheEnclosingLines)
{
    // Lane k: (100, 100 (k - 1)) on the first line, (300, 200 + 100 (k - 1)) on the second.
    const std::vector<RoadLineNode> lines = {
        crossLine(0, {100, 0}, {100, 1400}),
        crossLine(1, {300, 200}, {300, 1600}),
    };
    const MapLanes lanes(lines);
    struct Case {
        int lane;
        int x;
        NPoint point;
    };
    const std::vector<Case> cases = {
        {1, 200, {200, 100}},
        {8, 200, {200, 800}},
        {8, 250, {250, 850}},
        {1, 100, {100, 0}},     // on the first line
        {1, 300, {300, 200}},   // on the second
        {14, 200, {200, 1400}},
        {20, 200, {200, 1400}}, // lanes above 14 are lane 14
        {0, 200, {200, 0}},     // lane 0: one step before A on both lines
        {-3, 200, {200, 0}},
        {1, 99, {0, 0}},        // left of every line: the zero point
        {1, 301, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lanes.GetCloseRoadPos(0, c.lane, c.x), c.point) << "lane " << c.lane << " x " << c.x;
        // The first argument is not used.
        EXPECT_EQ(lanes.GetCloseRoadPos(7, c.lane, c.x), c.point);
    }
}

TEST(MapLanesTest, LanePositionEdgeCases)
{
    // Two lines at the same x: the previous line's y, never a division by zero.
    const std::vector<RoadLineNode> same = {
        crossLine(0, {100, 0}, {100, 1400}),
        crossLine(1, {100, 500}, {100, 1900}),
    };
    EXPECT_EQ(MapLanes(same).GetCloseRoadPos(0, 1, 100), NPoint(100, 0));
    EXPECT_EQ(MapLanes(same).GetCloseRoadPos(0, 3, 100), NPoint(100, 200));

    // The lane's own points decide the pair: on a leaning first line lane 14 starts at x 230.
    const std::vector<RoadLineNode> leaning = {
        crossLine(0, {100, 0}, {240, 1400}),
        crossLine(1, {400, 0}, {400, 1400}),
    };
    EXPECT_EQ(MapLanes(leaning).GetCloseRoadPos(0, 1, 150), NPoint(150, 0));
    EXPECT_EQ(MapLanes(leaning).GetCloseRoadPos(0, 14, 150), NPoint(0, 0));

    // The first enclosing pair wins; fewer than two lines never enclose.
    const std::vector<RoadLineNode> lines = road();
    EXPECT_EQ(MapLanes(lines).GetCloseRoadPos(0, 1, 300), NPoint(300, 100));
    const std::vector<RoadLineNode> one = {crossLine(0, {100, 0}, {100, 1400})};
    EXPECT_EQ(MapLanes(one).GetCloseRoadPos(0, 1, 100), NPoint(0, 0));
    const std::vector<RoadLineNode> none;
    EXPECT_EQ(MapLanes(none).GetCloseRoadPos(0, 1, 100), NPoint(0, 0));
}

TEST(MapLanesTest, ExtremeCoordinatesFromAHostileMapStayDefined)
{
    // Points at the ends of the 32-bit range: every query answers without overflow (the
    // sanitizers check the arithmetic).
    const std::vector<RoadLineNode> lines = {
        crossLine(0, {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}),
        crossLine(1, {0, INT_MIN}, {INT_MAX, INT_MAX}),
        crossLine(2, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}),
    };
    const MapLanes lanes(lines);
    for (int side : {0, 1}) {
        for (const NPoint& p : {NPoint(INT_MIN, INT_MAX), NPoint(0, 0), NPoint(INT_MAX, INT_MIN)}) {
            lanes.GetNextRoadZone(side, p);
            const int lane = lanes.GetCloseRoadLine(side, p);
            EXPECT_GE(lane, 0);
            EXPECT_LE(lane, 14);
        }
    }
    for (int lane : {0, 1, 14, INT_MAX, INT_MIN}) {
        for (int x : {INT_MIN, -1, 0, 1, INT_MAX})
            lanes.GetCloseRoadPos(0, lane, x);
        MapLanes::GetLanePoint(lines[1], lane);
    }
    EXPECT_EQ(idOf(lanes.GetNextRoadZone(0, NPoint(-5, 0))), 1);
}

} // namespace
