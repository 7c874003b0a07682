#pragma once
// The headless battle camera: the camera's centre, valid range and timed moves, carried out
// without a view.

#include "InterfaceCamera.h"

class CServerGameMap;

class CServerCamera : public InterfaceCamera {
public:
    explicit CServerCamera(CServerGameMap* map) : m_map(map) {}

    // Carries out the newest queued move for one step (no zoom: nothing is drawn).
    void Update() override { StepBackMove(false); }
    // With `fixed`, the centre is (x, y) and the valid range CAMERAWIDTH wide around x.
    void SetCameraFix(bool fixed, int x, int y) override;
    InterfaceCharacterMgr* GetFitCharMgr() override;
    InterfaceGameMap* GetFitGameMap() override;

private:
    CServerGameMap* m_map;
};
