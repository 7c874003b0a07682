#pragma once
// The visual of one magic show: a skeleton on the client, an event timeline in the headless map.
// The show owns it and deletes it with itself. Its animation events raise the show's hits.

#include <cstdint>
#include <string>

#include "NPoint.h"

class InterfaceBaseMagicSprite {
public:
    InterfaceBaseMagicSprite() = default;
    InterfaceBaseMagicSprite(const InterfaceBaseMagicSprite&) = delete;
    InterfaceBaseMagicSprite& operator=(const InterfaceBaseMagicSprite&) = delete;

    // ---- Virtual operations, in slot order; the base versions do nothing.
    virtual ~InterfaceBaseMagicSprite();
    virtual void setFlippedX(bool /*flipped*/) {}
    virtual bool IsFilppedX() { return true; }
    virtual void setScale(float /*scale*/) {}
    virtual int retainCount() { return 0; }
    virtual int releaseCount() { return 0; }
    virtual void SetZorder(int /*zorder*/) {}
    virtual bool setAnimation(const std::string& name, bool loop) = 0;
    // One step of the animation at a speed given as a deviation from normal (ten-thousandths).
    virtual void UpdateAnimation(int speed) = 0;
    virtual void UpdateSecondary() {}
    virtual void StopParticleSystem() {}
    virtual void SetVisible(bool /*visible*/) {}
    virtual void SetRotation(int /*degrees*/) {}
    virtual void SetPosition(NPoint /*position*/) {}
    virtual void DisableLoop() {}
    // True when the visual is not placed on the map, so flights arrive by frame count alone.
    virtual bool IgnorePosition() { return true; }

    // The black-screen marks, one per black-screen kind (ultimate, link); the headless layers
    // keep them here.
    uint8_t m_byHeiPing[2] = {0, 0};
};
