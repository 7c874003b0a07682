#include "PhysicsLayer.h"

#include "Log.h"
#include "MapData.h"
#include "MapDataManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

int CPhysicsLayer::row = 0;
int CPhysicsLayer::col = 0;
int CPhysicsLayer::cubeSizeWidth = 0;
int CPhysicsLayer::cubeSizeHeight = 0;

namespace {

// The cell coordinate of a pixel coordinate: the quotient's integer part, with negative (and
// NaN) coordinates giving 0 and huge ones saturating, since a float outside the range of the
// integer type has no defined conversion.
int cellCoordinate(float pixel, int cellSize)
{
    if (cellSize <= 0)
        return 0;
    const float q = pixel / float(cellSize);
    if (!(q > 0.0f))
        return 0;
    if (q >= 2147483520.0f)
        return 2147483520;
    return int(q);
}

int clampInto(int v, int count)
{
    return std::min(std::max(v, 0), count - 1);
}

} // namespace

CPhysicsLayer::CPhysicsLayer()
{
    init(nullptr);
}

bool CPhysicsLayer::init(MapData*)
{
    static const Direction kDirections[8] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    m_start = -1;
    m_end = -1;
    m_iterations = 0;
    m_pathLength = 0;
    m_path.clear();
    std::copy(kDirections, kDirections + 8, m_directions);
    return true;
}

void CPhysicsLayer::createMapNavigationInfo(MapData* map, bool build)
{
    if (!build)
        return;
    if (map == nullptr || !map->isWellFormed()) {
        platform::log("CPhysicsLayer: createMapNavigationInfo refused a %s map", map == nullptr ? "null" : "malformed");
        return;
    }
    const int rows = map->getRow();
    const int cols = map->getCol();
    std::vector<unsigned char> nav(size_t(rows) * size_t(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            nav[size_t(c) + size_t(r) * size_t(cols)] = map->getCellByte(r, c) & 1;
    MapDataManager::s_mapsNavInfo.swap(nav);
    row = rows;
    col = cols;
    cubeSizeWidth = map->getCellSize();
    cubeSizeHeight = map->getCellSize();
}

bool CPhysicsLayer::hasGrid()
{
    return row > 0 && col > 0 && cubeSizeWidth > 0 && cubeSizeHeight > 0 &&
           MapDataManager::s_mapsNavInfo.size() == size_t(row) * size_t(col);
}

bool CPhysicsLayer::inside(int cellRow, int cellCol) const
{
    return hasGrid() && cellRow >= 0 && cellCol >= 0 && cellRow < row && cellCol < col;
}

bool CPhysicsLayer::isFree(int cellRow, int cellCol)
{
    return MapDataManager::s_mapsNavInfo[size_t(cellCol) + size_t(cellRow) * size_t(col)] == 0;
}

int CPhysicsLayer::getMapNavigationInfo(int cellRow, int cellCol) const
{
    if (!inside(cellRow, cellCol)) {
        platform::log("CPhysicsLayer: getMapNavigationInfo(%d, %d) is outside the grid", cellRow, cellCol);
        return -1;
    }
    return MapDataManager::s_mapsNavInfo[size_t(cellCol) + size_t(cellRow) * size_t(col)];
}

int CPhysicsLayer::cellOfPixel(float x, float y) const
{
    if (!hasGrid()) {
        platform::log("CPhysicsLayer: no navigation grid to place (%.1f, %.1f) on", x, y);
        return -1;
    }
    const int c = std::min(cellCoordinate(x, cubeSizeWidth), col - 1);
    const int r = std::min(cellCoordinate(y, cubeSizeHeight), row - 1);
    return c + r * col;
}

void CPhysicsLayer::setStart(float x, float y)
{
    m_start = cellOfPixel(x, y);
}

void CPhysicsLayer::setEnd(float x, float y)
{
    m_end = cellOfPixel(x, y);
}

int CPhysicsLayer::diff(int cellRow, int cellCol) const
{
    const int endRow = m_end >= 0 && col > 0 ? m_end / col : -1;
    const int endCol = m_end >= 0 && col > 0 ? m_end % col : -1;
    // Scripts may ask about any cell, so the distance is taken wide and saturated.
    const int64_t d = std::llabs(int64_t(cellRow) - endRow) + std::llabs(int64_t(cellCol) - endCol);
    return int(std::min<int64_t>(d, std::numeric_limits<int>::max()));
}

void CPhysicsLayer::push_heap(const OpenEntry& entry)
{
    m_open.push_back(entry);
    size_t i = m_open.size() - 1;
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!lessThan(m_open[i], m_open[parent]))
            break;
        std::swap(m_open[i], m_open[parent]);
        i = parent;
    }
}

CPhysicsLayer::OpenEntry CPhysicsLayer::pop_heap()
{
    const OpenEntry top = m_open.front();
    const OpenEntry moved = m_open.back();
    m_open.pop_back();
    if (m_open.empty())
        return top;
    size_t i = 0;
    const size_t n = m_open.size();
    for (;;) {
        const size_t left = 2 * i + 1;
        if (left >= n)
            break;
        size_t child = left;
        if (left + 1 < n && lessThan(m_open[left + 1], m_open[left]))
            child = left + 1;
        if (!lessThan(m_open[child], moved))
            break;
        m_open[i] = m_open[child];
        i = child;
    }
    m_open[i] = moved;
    return top;
}

int CPhysicsLayer::astarSearch()
{
    m_iterations = 0;
    m_pathLength = 0;
    m_path.clear();
    m_open.clear();
    if (!hasGrid()) {
        platform::log("CPhysicsLayer: astarSearch without a navigation grid");
        return 0;
    }
    const int cells = cellCount();
    // Another instance may have built a smaller grid since the endpoints were set.
    if (m_start < 0 || m_start >= cells) {
        platform::log("CPhysicsLayer: astarSearch without a start cell in the grid (%d)", m_start);
        return 0;
    }
    const int end = m_end < cells ? m_end : -1;
    m_parent.assign(size_t(cells), -1);
    m_g.assign(size_t(cells), -1);

    m_g[size_t(m_start)] = 0;
    push_heap(OpenEntry{0, 0, m_start, m_start / col, m_start % col});
    while (!m_open.empty()) {
        ++m_iterations;
        const OpenEntry current = pop_heap();
        if (current.cell == end) {
            getPath();
            return 1;
        }
        if (current.g != m_g[size_t(current.cell)])
            continue;

        // A blocked straight neighbour forbids the two diagonals that share its step, so the
        // path never cuts a corner.
        bool diagonalForbidden[4] = {false, false, false, false};
        for (int k = 0; k < 8; ++k) {
            const bool straight = k < 4;
            if (!straight && diagonalForbidden[k - 4])
                continue;
            const int r = current.row + m_directions[k].dRow;
            const int c = current.col + m_directions[k].dCol;
            if (!inside(r, c) || !isFree(r, c)) {
                if (straight) {
                    diagonalForbidden[k] = true;
                    diagonalForbidden[(k + 1) % 4] = true;
                }
                continue;
            }
            const int n = c + r * col;
            const int cost = current.g + (straight ? kStraightCost : kDiagonalCost);
            if (m_g[size_t(n)] == -1 || cost < m_g[size_t(n)]) {
                m_g[size_t(n)] = cost;
                m_parent[size_t(n)] = current.cell;
                push_heap(OpenEntry{cost + kStraightCost * diff(r, c), cost, n, r, c});
            }
        }
    }
    return 0;
}

void CPhysicsLayer::getPath()
{
    std::vector<PathEntry> reversed;
    const int cells = cellCount();
    // A parent chain visits each cell once; the bound only guards against a corrupt table.
    for (int cell = m_end; cell >= 0 && int(reversed.size()) < cells; cell = m_parent[size_t(cell)]) {
        reversed.push_back(PathEntry{cell / col, cell % col});
        if (cell == m_start)
            break;
    }
    m_path.assign(reversed.rbegin(), reversed.rend());
    m_pathLength = int(m_path.size());
}

platform::Vec2 CPhysicsLayer::getPathPos(int i) const
{
    if (i < 0 || i >= m_pathLength) {
        platform::log("CPhysicsLayer: getPathPos(%d) is outside the path of %d cells", i, m_pathLength);
        return platform::Vec2();
    }
    const PathEntry& entry = m_path[size_t(i)];
    return pointCellToPixel(platform::Vec2(float(entry.col), float(entry.row)));
}

void CPhysicsLayer::getPathPos(int i, float& x, float& y) const
{
    const platform::Vec2 p = getPathPos(i);
    x = p.x;
    y = p.y;
}

platform::Vec2 CPhysicsLayer::pointCellToPixel(const platform::Vec2& cell) const
{
    const int c = cellCoordinate(cell.x, 1);
    const int r = cellCoordinate(cell.y, 1);
    if (c == 0 && r == 0)
        return platform::Vec2();
    const int64_t x = int64_t(c) * cubeSizeWidth + cubeSizeWidth / 2;
    const int64_t y = int64_t(r) * cubeSizeHeight + cubeSizeHeight / 2;
    return platform::Vec2(float(x), float(y));
}

platform::Vec2 CPhysicsLayer::pointPixelToCell(const platform::Vec2& point) const
{
    return platform::Vec2(float(cellCoordinate(point.x, cubeSizeWidth)), float(cellCoordinate(point.y, cubeSizeHeight)));
}

bool CPhysicsLayer::isPointReachable(float x, float y) const
{
    if (!hasGrid())
        return false;
    const int r = cellCoordinate(y, cubeSizeHeight);
    const int c = cellCoordinate(x, cubeSizeWidth);
    if (r == 0 || c == 0 || r >= row || c >= col)
        return false;
    return isFree(r, c);
}

bool CPhysicsLayer::isPointReachable(const platform::Rect& rect) const
{
    if (!hasGrid())
        return false;
    const int c0 = cellCoordinate(rect.x, cubeSizeWidth);
    const int r0 = cellCoordinate(rect.y, cubeSizeHeight);
    const int c1 = clampInto(int(std::min<int64_t>(int64_t(c0) + cellCoordinate(rect.width, cubeSizeWidth), col)), col);
    const int r1 = clampInto(int(std::min<int64_t>(int64_t(r0) + cellCoordinate(rect.height, cubeSizeHeight), row)), row);
    const int cFirst = clampInto(c0, col);
    const int rFirst = clampInto(r0, row);
    const std::vector<unsigned char>& nav = MapDataManager::s_mapsNavInfo;
    auto blocked = [&nav](int r, int c) { return nav[size_t(c) + size_t(r) * size_t(col)] == 1; };
    for (int c = cFirst; c <= c1; ++c)
        if (blocked(rFirst, c) || blocked(r1, c))
            return false;
    for (int r = rFirst; r <= r1; ++r)
        if (blocked(r, cFirst) || blocked(r, c1))
            return false;
    return true;
}

platform::Vec2 CPhysicsLayer::getRandomPoint() const
{
    if (!hasGrid())
        return platform::Vec2();
    const std::vector<unsigned char>& nav = MapDataManager::s_mapsNavInfo;
    if (std::find(nav.begin(), nav.end(), 0) == nav.end())
        return platform::Vec2();
    for (;;) {
        const int c = int(::lrand48() % col);
        const int r = int(::lrand48() % row);
        if (isFree(r, c))
            return pointCellToPixel(platform::Vec2(float(c), float(r)));
    }
}

void CPhysicsLayer::updatePhysicsLayer(const std::vector<platform::Vec2>& points, int value)
{
    if (!hasGrid())
        return;
    for (const platform::Vec2& p : points) {
        // A negative coordinate lies outside the grid rather than in its first row or column.
        if (!(p.x >= 0.0f) || !(p.y >= 0.0f))
            continue;
        const int c = cellCoordinate(p.x, cubeSizeWidth);
        const int r = cellCoordinate(p.y, cubeSizeHeight);
        if (!inside(r, c))
            continue;
        MapDataManager::s_mapsNavInfo[size_t(c) + size_t(r) * size_t(col)] = static_cast<unsigned char>(value);
    }
}

void CPhysicsLayer::updatePath(const std::vector<platform::Vec2>& points)
{
    const size_t count = std::min(points.size(), size_t(kMaxPath));
    if (count < points.size())
        platform::log("CPhysicsLayer: updatePath keeps the first %d of %zu points", kMaxPath, points.size());
    m_path.clear();
    for (size_t i = 0; i < count; ++i)
        m_path.push_back(PathEntry{cellCoordinate(points[i].y, 1), cellCoordinate(points[i].x, 1)});
    m_pathLength = int(m_path.size());
}
