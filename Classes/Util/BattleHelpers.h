#pragma once
// Free helpers in integer map coordinates shared by the battle logic and its presentation: the
// client's logic-frame counter, distance and side-of-line tests, the volume of an effect by its
// distance, the combo limit by grade and a table-driven 100 x square root. Everything but the
// volume is integer code, so the headless and the client battle agree bit for bit.

#include "NPoint.h"

#include <array>
#include <cstdint>

// Battle logic frames of the client, 0 at start. Main thread only; the headless battle keeps
// its own frame counters and never reads this one.
extern uint32_t g_dwCurLogicFrames;
void AddLogicFrames();
uint32_t GetLogicFrames();

// |x1 - x2| <= 4 and |y1 - y2| <= 4.
bool IsNearly(int x1, int y1, int x2, int y2);
// Squared distance below 25, or below r squared.
bool IsExactNearly(int x1, int y1, int x2, int y2);
bool IsExactNearly(int x1, int y1, int x2, int y2, int r);

// v clamped to the 32-bit range: battle arithmetic saturates instead of wrapping.
inline int32_t ClampToInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The width battle arithmetic is done in: a product or sum of two 64-bit values never overflows it.
__extension__ typedef __int128 WideInt;

// v clamped to the 64-bit range.
inline int64_t SaturateToInt64(WideInt v)
{
    return v > WideInt(INT64_MAX) ? INT64_MAX : v < WideInt(INT64_MIN) ? INT64_MIN : static_cast<int64_t>(v);
}

inline int64_t SaturatedAdd(int64_t a, int64_t b)
{
    return SaturateToInt64(WideInt(a) + WideInt(b));
}

// a x b / d truncated toward zero, the product taken wide so that table values cannot make it
// overflow; 0 when d is 0.
inline int64_t SaturatedMulDiv(int64_t a, int64_t b, int64_t d)
{
    return d == 0 ? 0 : SaturateToInt64(WideInt(a) * WideInt(b) / WideInt(d));
}

// True when p lies left of the line a -> b (the cross term is positive). A point on the line
// returns false and sets onLine; onLine is never cleared here, the caller clears it first.
bool IsLeftOfLine(const NPoint& p, const NPoint& a, const NPoint& b, bool& onLine);

// 1 - 2 x (|dy| + 2 |dx|) / 100, at least 0.5.
float GetEffectVolumeByDistance(int x1, int y1, int x2, int y2);

// Most combo hits for a hero grade: 1, 2, 3, 4 or 5; a negative grade gives 2.
int GetComboMaxByGrade(int grade);

// Entry i is floor(100 x sqrt(i)), built by integer square root so that every platform holds
// the same numbers.
extern const std::array<int32_t, 501> square100;
// About 100 x sqrt(n): 0 for n < 1; above 500, n is quartered and the result doubled until the
// table reaches.
int GetSquare_100(int n);
