#pragma once
// The base of every preload participant (texture manager, audio, preload manager, client battle
// map): its progress as a flag pair, a percent and the device frame at which it started. The
// participants override StartPrepare and UpdatePreload and set the fields themselves.

#include "ZRLuaHandler.h"

#include <cstdint>

class InterfacePreload : public ZRLuaHandler {
public:
    InterfacePreload() = default;
    ~InterfacePreload() override = default;

    // Begins this participant's preloading.
    virtual void StartPrepare() = 0;
    // Advances by one frame; returns the percent (the base returns the stored one).
    virtual int UpdatePreload(float dt);
    virtual bool IsOnPreloading();
    virtual bool IsFinishPreloading();
    virtual void SetFinishPreloading(bool finished);
    virtual int GetPercent();
    virtual void SetPercent(int percent);
    virtual uint32_t GetStartPreloadFrame();
    virtual void SetStartPreloadFrame(uint32_t frame);

protected:
    bool m_bOnPreloading = false;
    bool m_bFinishPreloading = false;
    int32_t m_nPercent = 0;
    uint32_t m_nStartPreloadFrame = 0;
};
