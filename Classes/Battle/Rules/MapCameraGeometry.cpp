#include "MapCameraGeometry.h"

#include <cstddef>
#include <cstdint>

namespace {

// dy x t / d truncated toward zero, exactly, for 0 <= t <= d < 2^32 and |dy| < 2^32, where the
// plain product could pass 64 bits: with dy = q x d + r, it is q x t + r x t / d, both parts of
// the same sign and |r| x t below 2^64.
int64_t ScaleExact(int64_t dy, int64_t t, int64_t d)
{
    const int64_t q = dy / d;
    const int64_t r = dy % d;
    const uint64_t magnitude = static_cast<uint64_t>(r < 0 ? -r : r) * static_cast<uint64_t>(t) /
                               static_cast<uint64_t>(d);
    const int64_t part = static_cast<int64_t>(magnitude);
    return q * t + (r < 0 ? -part : part);
}

} // namespace

int MapCameraGeometry::CalCameraPos(const std::vector<NPoint>& route, int x)
{
    if (route.empty())
        return 0;
    if (x <= route.front().x)
        return route.front().y;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const NPoint& from = route[i - 1];
        const NPoint& to = route[i];
        if (from.x < to.x && from.x <= x && x <= to.x) {
            // The result lies between the two points' y.
            return static_cast<int>(from.y + ScaleExact(int64_t{to.y} - from.y,
                                                        int64_t{x} - from.x,
                                                        int64_t{to.x} - from.x));
        }
    }
    return route.back().y;
}

bool MapCameraGeometry::IsInBattelField(int side, int x, bool both, int validLeft, int validRight)
{
    if (both)
        return validLeft <= x && x <= validRight;
    if (side == 0)
        return x >= validLeft;
    if (side == 1)
        return x <= validRight;
    return true;
}
