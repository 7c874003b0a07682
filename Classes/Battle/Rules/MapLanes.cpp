#include "MapLanes.h"

#include "BattleHelpers.h"
#include "BattleSide.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Map files are outside input. Coordinates are taken within +-2^30 so that every difference,
// product and squared distance below fits 64 bits; real maps are a few thousand pixels wide.
constexpr int64_t kCoordLimit = int64_t{1} << 30;

int64_t Coord(int32_t v)
{
    return std::max(-kCoordLimit, std::min(kCoordLimit, int64_t{v}));
}

// The side of the line from a to b that p lies on: 1 left, 0 on the line, -1 right.
int SideOfLine(const NPoint& p, const NPoint& a, const NPoint& b)
{
    bool onLine = false;
    if (IsLeftOfLine(p, a, b, onLine))
        return 1;
    return onLine ? 0 : -1;
}

uint64_t SquaredDistance(const NPoint& p, const NPoint& q)
{
    const int64_t dx = Coord(p.x) - Coord(q.x);
    const int64_t dy = Coord(p.y) - Coord(q.y);
    return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
}

} // namespace

NPoint MapLanes::GetLanePoint(const RoadLineNode& line, int lane)
{
    const int64_t step = int64_t{lane} - 1;
    const int64_t ax = Coord(line.a.x);
    const int64_t ay = Coord(line.a.y);
    return NPoint{ClampToInt32(ax + (Coord(line.b.x) - ax) * step / kLaneCount),
                  ClampToInt32(ay + (Coord(line.b.y) - ay) * step / kLaneCount)};
}

const RoadLineNode* MapLanes::GetNextRoadZone(int side, const NPoint& point) const
{
    if (SideGroup(side) == 0) {
        for (const RoadLineNode& line : m_lines) {
            if (SideOfLine(point, line.a, line.b) > 0)
                return &line;
        }
    } else if (SideGroup(side) == 1) {
        for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
            if (SideOfLine(point, it->a, it->b) < 0)
                return &*it;
        }
    }
    return nullptr;
}

const RoadLineNode* MapLanes::GetNextRoadZone(const RoadLineNode* line, int side) const
{
    if (line == nullptr || m_lines.empty())
        return nullptr;
    size_t index = m_lines.size();
    // Compared by address only as integers: a pointer from elsewhere must not be ordered
    // against this vector's storage.
    const auto begin = reinterpret_cast<uintptr_t>(m_lines.data());
    const auto end = reinterpret_cast<uintptr_t>(m_lines.data() + m_lines.size());
    const auto at = reinterpret_cast<uintptr_t>(line);
    if (at >= begin && at < end && (at - begin) % sizeof(RoadLineNode) == 0) {
        index = (at - begin) / sizeof(RoadLineNode);
    } else {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].id == line->id) {
                index = i;
                break;
            }
        }
    }
    if (index >= m_lines.size())
        return nullptr;
    if (SideGroup(side) == 0)
        return index + 1 < m_lines.size() ? &m_lines[index + 1] : nullptr;
    if (SideGroup(side) == 1)
        return index > 0 ? &m_lines[index - 1] : nullptr;
    return nullptr;
}

int MapLanes::GetCloseRoadLine(int side, const NPoint& point) const
{
    const RoadLineNode* line = GetNextRoadZone(side, point);
    if (line == nullptr)
        return 0;
    int best = 1;
    uint64_t bestDistance = SquaredDistance(point, GetLanePoint(*line, 1));
    for (int lane = 2; lane <= kLaneCount; ++lane) {
        const uint64_t distance = SquaredDistance(point, GetLanePoint(*line, lane));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = lane;
        }
    }
    return best;
}

NPoint MapLanes::GetCloseRoadPos(int, int lane, int x) const
{
    lane = std::max(0, std::min(lane, kLaneCount));
    for (size_t i = 1; i < m_lines.size(); ++i) {
        const NPoint prev = GetLanePoint(m_lines[i - 1], lane);
        const NPoint cur = GetLanePoint(m_lines[i], lane);
        if (prev.x > x || x > cur.x)
            continue;
        if (cur.x == prev.x)
            return NPoint{x, prev.y};
        // prev.x <= x <= cur.x, so the result lies between the two lane points' y.
        const int64_t y = int64_t{prev.y} + (int64_t{x} - prev.x) * (int64_t{cur.y} - prev.y) /
                                                 (int64_t{cur.x} - prev.x);
        return NPoint{x, static_cast<int32_t>(y)};
    }
    return NPoint::ZERO;
}
