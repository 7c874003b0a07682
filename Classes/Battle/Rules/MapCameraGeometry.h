#pragma once
// The camera geometry of a battle map: the camera's y along the map's camera route, and which
// map x counts as inside the camera's valid battle range for a side.

#include <vector>

#include "NPoint.h"

class MapCameraGeometry {
public:
    // Camera y for map x along the route: the first point's y when x is not right of it; linear
    // interpolation (integer) on the first pair of consecutive points with increasing x that
    // encloses x; otherwise (right of the last point, or a route that turns back) the last
    // point's y. 0 for an empty route.
    static int CalCameraPos(const std::vector<NPoint>& route, int x);

    // With `both`, validLeft <= x <= validRight; otherwise side 0 needs x >= validLeft, side 1
    // x <= validRight, and every other side is inside.
    static bool IsInBattelField(int side, int x, bool both, int validLeft, int validRight);
};
