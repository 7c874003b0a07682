#pragma once
// A headless skeleton: the skeleton's file path and the event timeline that stands in for its
// animation (a CServerProxyAnimation, null when the model has no sidecar). The character and
// magic skeletons derive from it and answer its track events.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CServerProxyAnimation.h"
#include "ConstConfig.h"

class CServerLogicSkeleton {
public:
    static std::unique_ptr<CServerLogicSkeleton> createWithFile(const std::string& skelPath,
                                                                const std::string& atlasPath, float scale);
    CServerLogicSkeleton(const std::string& skelPath, const std::string& atlasPath, float scale);
    // The same, keeping a path built for it (a magic skeleton's) without a copy.
    CServerLogicSkeleton(std::string&& skelPath, const std::string& atlasPath, float scale);
    CServerLogicSkeleton(const CServerLogicSkeleton&) = delete;
    CServerLogicSkeleton& operator=(const CServerLogicSkeleton&) = delete;

    // ---- Virtual operations, in slot order.
    virtual ~CServerLogicSkeleton();
    // Nothing without a timeline or with a negative dt.
    virtual void update(float dt, int32_t speed);
    // Starts the animation; on success its completion and events reach OnTrackComplete and
    // OnTrackEvent. False (listeners untouched) without a timeline or when it lacks the name.
    virtual bool setAnimation(int32_t track, const std::string& name, bool loop);
    virtual bool IsLevelSpeedControl() { return true; }
    virtual bool IsBaseOnBattel() { return true; }
    virtual bool IsHeiPing() { return false; }
    virtual void delayExit() {}
    virtual void OnTrackEnd(int32_t /*track*/) {}
    virtual void OnTrackComplete(int32_t /*track*/, int32_t /*loopCount*/) {}
    virtual bool OnTrackEvent(int32_t /*track*/, const std::string& /*name*/) { return false; }
    virtual void DoAudioShock() {}

    // One battle step at a speed given as a deviation from normal in ten-thousandths: the speed
    // is rounded down to a multiple of 1000 (toward negative infinity), and the timeline gets
    // speed + 10000, i.e. (speed + 10000) / 1000 units.
    void UpdateAnimation(int32_t speed)
    {
        PrepareStep(speed);
        update(m_dt, m_dtTimelineSpeed);
    }

    void setTrackCompleteListener(CServerProxyAnimation::CompleteListener listener);
    void setTrackEventListener(CServerProxyAnimation::EventListener listener);

    const std::string& GetSkelPath() const { return *m_skelPath; }
    CServerProxyAnimation* GetProxy() { return m_proxy ? &*m_proxy : nullptr; }
    const CServerProxyAnimation* GetProxy() const { return m_proxy ? &*m_proxy : nullptr; }

protected:
    // A skeleton whose path and timeline were looked up already: the path is not copied and
    // must outlive the skeleton (the model table keeps it as long as the sidecar cache keeps
    // the timeline); a null timeline gives no proxy.
    CServerLogicSkeleton(const std::string& sharedSkelPath, const SpineMetaData* timeline);

    // What a successful start does besides starting: completion and events of the timeline
    // reach OnTrackComplete and OnTrackEvent.
    void ListenToTimeline();
    // The first half of UpdateAnimation: the step's time and timeline speed for this speed. A
    // unit's speed and the frame rate rarely change between steps, so they are worked out
    // again only when either does.
    void PrepareStep(int32_t speed)
    {
        const uint8_t fps = GCONST.CURRENTFRAMEPERSECOND;
        if (!m_dtValid || speed != m_dtSpeedIn || fps != m_dtFps)
            WorkOutStep(speed, fps);
    }
    float GetStepTime() const { return m_dt; }
    int32_t GetStepSpeed() const { return m_dtTimelineSpeed; }
    // StepTimeline(GetStepTime(), GetStepSpeed()) with the speed's division done once per
    // change of speed instead of every step.
    void StepTimelineAtStepSpeed()
    {
        if (!m_proxy || m_dt < 0)
            return;
        m_proxy->StepByUnits(m_dtUnits);
    }
    // What update does here (for a derived class whose update is final).
    void StepTimeline(float dt, int32_t speed)
    {
        if (!m_proxy || dt < 0)
            return;
        m_proxy->UpdateAnimation(dt, speed);
    }

    // Held in place (skeletons come and go with every cast): empty without a timeline.
    std::optional<CServerProxyAnimation> m_proxy;

private:
    void WorkOutStep(int32_t speed, uint8_t fps);

    // Our own copy of the path, or empty when the path is shared.
    std::string m_ownSkelPath;
    const std::string* m_skelPath; // m_ownSkelPath or the shared path

    // The last step's time and timeline speed, for the speed and frame rate they were worked
    // out for.
    float m_dt = 0.0f;
    int32_t m_dtTimelineSpeed = 0;
    int32_t m_dtUnits = 0; // m_dtTimelineSpeed / 1000
    int32_t m_dtSpeedIn = 0;
    uint8_t m_dtFps = 0;
    bool m_dtValid = false;
};
