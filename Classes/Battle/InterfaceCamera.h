#pragma once
// The battle camera of one map: its position, the valid battle range and its timed moves.

#include <cstdint>

class InterfaceCamera {
public:
    virtual ~InterfaceCamera();
    // Fixes the view centre at (x, y) when `fixed`; the headless and client cameras carry it out
    // and move the valid range with it. The base changes nothing.
    virtual void SetCameraFix(bool fixed, int x, int y);

    // The valid range shows x (left <= x <= right).
    bool IsInTheCamera(int32_t x) const { return m_nValidLeft <= x && x <= m_nValidRight; }
    // The valid range narrowed by OUTOFBATTLEWIDTH on each side: where units may be pushed.
    int32_t GetValidBattleLeft() const;
    int32_t GetValidBattleRight() const;

protected:
    // The part of the map that counts as inside the camera, set by the map's camera set-up.
    int32_t m_nValidLeft = 0;
    int32_t m_nValidRight = 0;
    int32_t m_nValidCenter = 0;
};
