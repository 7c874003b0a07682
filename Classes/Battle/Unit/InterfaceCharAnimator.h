#pragma once
// The adapter between a unit's logic and its skeletal animation; every unit owns one. It holds
// the frame events the unit's skills register per action, queues them when an action starts,
// and turns the named track events of the animation into calls on its owner (attack and hit
// frames, knock-ups, blinks, screen shakes). The client plays skeletons, the headless runner
// steps event timelines; both start actions and step frames through the helpers below, so that
// they queue and fire frame events by the same rules.

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NPoint.h"

class InterfaceBaseCharacter;

// One frame event of an action: it fires when the animator's frame counter reaches `frame`.
struct EventData {
    int32_t frame = 0;
    int32_t kind = 0;
    std::string name;
    bool marked = false; // set by an earlier event of the action (see the unit's OnNotifyBaseEvent)
};

// A screen rectangle of a skeleton's drawing.
struct SpineBoundingBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class InterfaceCharAnimator {
public:
    // Action number -> the animation it plays.
    static constexpr int32_t kActionCount = 16;
    static const char* const s_mapActSpine[kActionCount];
    // The animation of an action, or null for a number outside the table: such an action plays
    // nothing.
    static const char* GetActionAnimationName(int32_t action);

    explicit InterfaceCharAnimator(InterfaceBaseCharacter* owner) : m_pOwner(owner) {}
    InterfaceCharAnimator(const InterfaceCharAnimator&) = delete;
    InterfaceCharAnimator& operator=(const InterfaceCharAnimator&) = delete;

    // ---- Virtual operations, in slot order ------------------------------------------------
    virtual ~InterfaceCharAnimator();
    virtual void SetPosition(NPoint /*position*/) {}
    virtual void SetLocalZOrder(int32_t /*zorder*/) {}
    virtual void SetScale(float /*scale*/) {}
    virtual void SetDeadAnimation() = 0;
    virtual void SetReliveAnimation() = 0;
    virtual void SetFlipX(bool /*flip*/) {}
    virtual void SetVisible(bool /*visible*/) {}
    virtual void setOpacity(uint8_t /*opacity*/) {}
    virtual SpineBoundingBox GetSpineBoundingBox() { return SpineBoundingBox(); }
    virtual void PauseAnimator() = 0;
    virtual void ResumeAnimator() = 0;
    virtual NPoint GetScreenPos() { return NPoint(); }
    // One animation step: speed is the deviation from normal in ten-thousandths; skip marks a
    // thinned idle frame; frames is how many logic frames this step stands for. Implementations
    // call StepFrameEvents once per step, before their skeleton steps.
    virtual void UpdateAnimation(int32_t speed, bool skip, int32_t frames) = 0;
    // Starts the action's animation; 0 when it could not (the action then does not start and
    // the queued frame events stay). Implementations refuse an action without an animation
    // (GetActionAnimationName null) and call StartActionEvents when they accept one.
    virtual int32_t SetAnimation(int32_t action, bool loop) = 0;
    // A screen shake asked for by the animation.
    virtual void DealShock(int32_t /*strength*/, int32_t /*time*/) {}

    // ---- Frame events ---------------------------------------------------------------------
    // Registers a frame event of an action (kept in registration order).
    void AddEvent(int32_t action, int32_t frame, int32_t kind, const std::string& name);
    // Hands the marked queued events to the owner (their end must still happen although the
    // action that queued them stops), then empties the queue.
    void clearEventData();
    const std::vector<EventData>& GetPendingEvents() const { return m_vecPendingEvents; }
    const std::map<int32_t, std::vector<EventData>>& GetEventTable() const { return m_mapEvents; }
    int32_t GetCurAction() const { return m_nCurAction; }
    int32_t GetFrameCounter() const { return m_nFrameCounter; }

    // ---- Named track events of the animation ----------------------------------------------
    // Matched by substring in a fixed order, the first match acting; true when one acted.
    bool OnTrackEvent(int32_t track, const std::string& name);

    // ---- The owner's operations the animation reaches -------------------------------------
    bool IsHeiPing() const;
    void OnFinishCurAction();
    void OnReliveFinish();
    void OnMoundFinishDead();
    NPoint GetBattelPosition() const;
    void ClearLastAttackTargets();

    InterfaceBaseCharacter* GetOwner() const { return m_pOwner; }

protected:
    // An accepted action starts: the counter restarts and the action's registered events are
    // queued. The events of the action being left are handed over (clearEventData) whether or
    // not the new action has events of its own: a hit frame of an interrupted attack must not
    // fire during the hit or idle that replaced it.
    void StartActionEvents(int32_t action);
    // One step: the counter goes up by 1 and every queued event of that frame goes to the
    // owner, in queue order. An event frame of 0 therefore never fires. When a handler starts
    // another action (which queues its own events) the rest of the old action's events are
    // dropped. Inline: most steps have nothing queued.
    void StepFrameEvents()
    {
        if (m_nFrameCounter < INT32_MAX)
            ++m_nFrameCounter;
        if (!m_vecPendingEvents.empty())
            FireDueFrameEvents();
    }

private:
    // The queued events of the frame the counter has reached go to the owner.
    void FireDueFrameEvents();
    static void ParseShake(const std::string& text, int32_t& a, int32_t& b);

    int32_t m_nCurAction = 0;
    int32_t m_nFrameCounter = 0;
    std::vector<EventData> m_vecPendingEvents;
    std::map<int32_t, std::vector<EventData>> m_mapEvents; // action -> events
    InterfaceBaseCharacter* m_pOwner;                       // not owned
    // Bumped whenever the queue is replaced, so a walk over it notices.
    uint32_t m_queueGeneration = 0;
    // Reused buffers of clearEventData and StepFrameEvents (their capacity outlives a step), and
    // whether a call up the stack holds them.
    std::vector<EventData> m_handoverSpare;
    std::vector<EventData> m_dueSpare;
    bool m_handoverInUse = false;
    bool m_dueInUse = false;
};
