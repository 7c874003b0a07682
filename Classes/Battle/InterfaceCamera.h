#pragma once
// The battle camera of one map: its position, the valid battle range and its timed moves.

class InterfaceCamera {
public:
    virtual ~InterfaceCamera();
};
