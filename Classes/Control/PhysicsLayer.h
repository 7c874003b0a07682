#pragma once
// Path search on the walkability grid of a free-movement map: builds the navigation grid from a
// MapData, converts between pixels and cells, tests points and rectangles, picks a random free
// cell, lets scripts block or free cells and runs an 8-direction A*. Every instance shares the
// grid's shape (the statics below) and the navigation grid of MapDataManager. Main thread only.
//
// Designed behaviour that callers rely on: a point in row 0 or column 0 is never reachable; the
// cell (0, 0) converts to the pixel (0, 0); the heuristic (10 x Manhattan distance against a
// diagonal cost of 14) is not admissible, so a path found need not be a shortest one.

#include "Rect.h"
#include "Vec2.h"

#include <cstdint>
#include <vector>

class MapData;

class CPhysicsLayer {
public:
    static constexpr int kStraightCost = 10;
    static constexpr int kDiagonalCost = 14;
    // The longest path kept (one entry per cell of the largest grid).
    static constexpr int kMaxPath = 65536;

    // The shape of the current navigation grid, shared by every instance.
    static int row;
    static int col;
    static int cubeSizeWidth;
    static int cubeSizeHeight;

    CPhysicsLayer();
    virtual ~CPhysicsLayer() = default;

    // Forgets the endpoints, the last search and the path; true.
    bool init(MapData* map);
    void readMapInfo() {}

    // With build true the navigation grid and the shared shape become the map's (bit 0 of each
    // cell byte). A map that is not well formed is refused with a log line and changes nothing.
    void createMapNavigationInfo(MapData* map, bool build);
    // The navigation byte of the cell (0 free); -1 outside the grid.
    int getMapNavigationInfo(int cellRow, int cellCol) const;

    // Pixel positions; the cell is clamped into the grid (negative coordinates to 0).
    void setStart(float x, float y);
    void setEnd(float x, float y);
    int getStartCell() const { return m_start; }
    int getEndCell() const { return m_end; }

    // 1 when a path from the start cell to the end cell exists (it is then stored), else 0.
    int astarSearch();
    int getIterationCount() const { return m_iterations; }
    int getPathLength() const { return m_pathLength; }
    // The pixel centre of path entry i; the zero point (and a log line) outside the path.
    platform::Vec2 getPathPos(int i) const;
    void getPathPos(int i, float& x, float& y) const;

    // cell.x is the column, cell.y the row.
    platform::Vec2 pointCellToPixel(const platform::Vec2& cell) const;
    platform::Vec2 pointPixelToCell(const platform::Vec2& point) const;

    bool isPointReachable(float x, float y) const;
    bool isPointReachable(const platform::Vec2& point) const { return isPointReachable(point.x, point.y); }
    // False when a cell on the rectangle's border has navigation byte 1 (other values pass).
    bool isPointReachable(const platform::Rect& rect) const;

    // The pixel centre of a random free cell (lrand48: visual variety, never a battle roll);
    // the zero point when no cell is free.
    platform::Vec2 getRandomPoint() const;

    // The navigation byte of each point's cell := value; points outside the grid are ignored.
    void updatePhysicsLayer(const std::vector<platform::Vec2>& points, int value);
    // The path := the points taken as cells (x the column, y the row), at most kMaxPath.
    void updatePath(const std::vector<platform::Vec2>& points);

    // Search helpers.
    static int abs(int v) { return v < 0 ? -v : v; }
    // Manhattan distance of the cell to the end cell.
    int diff(int cellRow, int cellCol) const;
    bool inside(int cellRow, int cellCol) const;

private:
    struct OpenEntry {
        int f;
        int g;
        int cell;
        int row;
        int col;
    };
    struct PathEntry {
        int row;
        int col;
    };
    struct Direction {
        int dRow;
        int dCol;
    };

    // The heap orders by f, then by g; ties keep their place.
    static bool lessThan(const OpenEntry& a, const OpenEntry& b)
    {
        return a.f < b.f || (a.f == b.f && a.g < b.g);
    }
    void push_heap(const OpenEntry& entry);
    OpenEntry pop_heap();
    // Rebuilds the path from the end cell back through the parents.
    void getPath();

    // The grid is usable: a shape and a navigation grid of that many cells.
    static bool hasGrid();
    static int cellCount() { return row * col; }
    static bool isFree(int cellRow, int cellCol);
    int cellOfPixel(float x, float y) const;

    int m_start = -1;
    int m_end = -1;
    int m_iterations = 0;
    int m_pathLength = 0;
    std::vector<PathEntry> m_path;
    std::vector<int> m_parent;
    std::vector<int> m_g;
    std::vector<OpenEntry> m_open;
    Direction m_directions[8] = {};
};
