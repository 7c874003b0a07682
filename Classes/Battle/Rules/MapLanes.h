#pragma once
// The lanes of a battle map: its road cross lines in order (the two range lines first and
// last), each divided into 14 lane points, and the queries that keep a walking unit on its lane
// from one cross line to the next. A view over the map data's road lines; it owns nothing and
// must not outlive them.

#include <vector>

#include "NPoint.h"
#include "RoadLineNode.h"

class MapLanes {
public:
    static constexpr int kLaneCount = 14;

    explicit MapLanes(const std::vector<RoadLineNode>& lines) : m_lines(lines) {}
    MapLanes(std::vector<RoadLineNode>&&) = delete;

    // Lane point `lane` of a line: A + (B - A) x (lane - 1) / 14 per coordinate, truncated toward
    // zero. Lane 1 lies on A, lane 14 at 13/14 of the way to B, lane 0 one step before A.
    static NPoint GetLanePoint(const RoadLineNode& line, int lane);

    // The cross line ahead of a point for the side's walking direction, or null. Sides 0 and 2
    // walk toward larger x: the first line in order whose left side (seen from A, the lower end,
    // toward B: the smaller x) holds the point. Sides 1 and 3 walk toward smaller x: the first
    // line from the last whose right side holds the point. A point on a line has passed it.
    // Other sides have none.
    const RoadLineNode* GetNextRoadZone(int side, const NPoint& point) const;
    // The line after `line` in the side's walking direction: the next one for sides 0 and 2, the
    // previous one for sides 1 and 3; null at the end, for other sides or for a line these lines
    // do not hold (a line from elsewhere is found by its id).
    const RoadLineNode* GetNextRoadZone(const RoadLineNode* line, int side) const;
    // The lane 1 to 14 whose point on the line ahead is nearest to the point (squared distance,
    // the first lane on ties); 0 when no line lies ahead.
    int GetCloseRoadLine(int side, const NPoint& point) const;
    // The point of a lane (clamped to 0 to 14) at map x: along the first pair of consecutive
    // lines whose lane points enclose x (previous x <= x <= current x), the previous point's y
    // when both have the same x. The zero point when no pair encloses x.
    NPoint GetCloseRoadPos(int, int lane, int x) const;

private:
    const std::vector<RoadLineNode>& m_lines;
};
