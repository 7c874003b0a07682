#include "BattleHelpers.h"

#include <cstdlib>

uint32_t g_dwCurLogicFrames = 0;

void AddLogicFrames()
{
    ++g_dwCurLogicFrames;
}

uint32_t GetLogicFrames()
{
    return g_dwCurLogicFrames;
}

// Map coordinates are a few thousand pixels, where 32-bit products are exact; the 64-bit
// arithmetic gives the same answers there and stays defined for any input.
bool IsNearly(int x1, int y1, int x2, int y2)
{
    return std::llabs(int64_t(x1) - x2) <= 4 && std::llabs(int64_t(y1) - y2) <= 4;
}

namespace {
int64_t squaredDistance(int x1, int y1, int x2, int y2)
{
    int64_t dx = int64_t(x1) - x2;
    int64_t dy = int64_t(y1) - y2;
    return dx * dx + dy * dy;
}
} // namespace

bool IsExactNearly(int x1, int y1, int x2, int y2)
{
    return squaredDistance(x1, y1, x2, y2) < 25;
}

bool IsExactNearly(int x1, int y1, int x2, int y2, int r)
{
    return squaredDistance(x1, y1, x2, y2) < int64_t(r) * r;
}

bool IsLeftOfLine(const NPoint& p, const NPoint& a, const NPoint& b, bool& onLine)
{
    int64_t c = (int64_t(a.y) - b.y) * (int64_t(p.x) - b.x) + (int64_t(p.y) - b.y) * (int64_t(b.x) - a.x);
    if (c == 0)
        onLine = true;
    return c > 0;
}

float GetEffectVolumeByDistance(int x1, int y1, int x2, int y2)
{
    int64_t far = std::llabs(int64_t(y1) - y2) + 2 * std::llabs(int64_t(x1) - x2);
    // Floating division: an integer one would give full volume for everything under 50.
    float volume = 1.0f - 2.0f * float(far) / 100.0f;
    return volume < 0.5f ? 0.5f : volume;
}

int GetComboMaxByGrade(int grade)
{
    if (grade < 0)
        return 2;
    if (grade <= 1)
        return 1;
    if (grade <= 4)
        return 2;
    if (grade <= 8)
        return 3;
    if (grade <= 13)
        return 4;
    return 5;
}

namespace {
constexpr std::array<int32_t, 501> buildSquare100()
{
    std::array<int32_t, 501> table{};
    int64_t root = 0;
    for (int64_t i = 0; i < 501; ++i) {
        // The largest e with e^2 <= 10000 i; roots only grow with i.
        while ((root + 1) * (root + 1) <= 10000 * i)
            ++root;
        table[size_t(i)] = int32_t(root);
    }
    return table;
}
} // namespace

constexpr std::array<int32_t, 501> kSquare100 = buildSquare100();
static_assert(kSquare100[2] == 141 && kSquare100[125] == 1118 && kSquare100[500] == 2236, "square100");
const std::array<int32_t, 501> square100 = kSquare100;

int GetSquare_100(int n)
{
    if (n < 1)
        return 0;
    int scale = 1;
    while (n > 500) {
        scale *= 2;
        n >>= 2;
    }
    return scale * square100[size_t(n)];
}
