#pragma once
// The battle camera of one map: its position, the valid battle range and its timed moves.

class InterfaceCamera {
public:
    virtual ~InterfaceCamera();
    // Fixes the view centre at (x, y) when `fixed`; the headless and client cameras carry it out
    // and move the valid range with it. The base changes nothing.
    virtual void SetCameraFix(bool fixed, int x, int y);

    // The valid battle range: the valid range less OUTOFBATTLEWIDTH at both ends.
    int GetValidBattleLeft() const;
    int GetValidBattleRight() const;

protected:
    // The part of the map that counts as inside the camera (0 after construction).
    int m_validLeft = 0;
    int m_validRight = 0;
    int m_validCenter = 0;
};
