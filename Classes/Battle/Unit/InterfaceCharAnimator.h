#pragma once
// The adapter between a unit's logic and its skeletal animation; every unit owns one. The client
// plays skeletons, the headless runner steps event timelines. This declares the operations the
// unit's own presentation slots and per-frame steps call.

#include <cstdint>

#include "NPoint.h"

class InterfaceBaseCharacter;

class InterfaceCharAnimator {
public:
    explicit InterfaceCharAnimator(InterfaceBaseCharacter* owner) : m_pOwner(owner) {}
    InterfaceCharAnimator(const InterfaceCharAnimator&) = delete;
    InterfaceCharAnimator& operator=(const InterfaceCharAnimator&) = delete;
    virtual ~InterfaceCharAnimator();

    virtual void SetPosition(NPoint /*position*/) {}
    virtual void SetLocalZOrder(int32_t /*zorder*/) {}
    virtual void SetScale(float /*scale*/) {}
    virtual void SetDeadAnimation() = 0;
    virtual void SetReliveAnimation() = 0;
    virtual void SetFlipX(bool /*flip*/) {}
    virtual void SetVisible(bool /*visible*/) {}
    virtual void PauseAnimator() = 0;
    virtual void ResumeAnimator() = 0;
    virtual NPoint GetScreenPos() { return NPoint(); }
    // One animation step: speed is the deviation from normal in ten-thousandths; skip marks a
    // thinned idle frame; frames is how many logic frames this step stands for.
    virtual void UpdateAnimation(int32_t speed, bool skip, int32_t frames) = 0;
    // Starts the action's animation; 0 when it could not (the action then does not start).
    virtual int32_t SetAnimation(int32_t action, bool loop) = 0;

    // Drops the frame events queued for the running action (a new action starts).
    void clearEventData();

    InterfaceBaseCharacter* GetOwner() const { return m_pOwner; }

private:
    InterfaceBaseCharacter* m_pOwner;  // not owned
};
