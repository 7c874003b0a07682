#pragma once
// The headless animation clock: plays one model's event timeline (SpineMetaData) and fires its
// events through two listeners, the completion listener for the end-of-animation event and the
// event listener for every other one. Timelines are cached per sidecar path for the process.
//
// The cache is touched only by the thread that runs headless battles (the one worker), and
// ClearMetaData runs after that worker has been joined; no lock is taken.

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "SpineMetaData.h"

class CServerProxyAnimation {
public:
    using CompleteListener = std::function<void(int32_t track, int32_t loopCount)>;
    using EventListener = std::function<void(int32_t track, const std::string& name)>;

    static constexpr int32_t kUnitsPerFrame = 10;
    static constexpr const char* kSidecarExtension = ".metadata";

    // The cached timeline of a sidecar, read on first use; null when the file is missing,
    // empty or malformed (then nothing is cached and a later call reads it again).
    static const SpineMetaData* GetMetaData(const std::string& path);
    static void ClearMetaData();
    // Number of cached timelines.
    static size_t GetMetaDataCount();
    // Changes with every ClearMetaData: a table that keeps timelines of the cache (the model
    // table of the character skeletons) drops them when this is no longer the value it saw.
    static uint32_t GetMetaDataGeneration();
    // The sidecar of a skeleton file: the path up to its first ".skel", then ".metadata".
    static std::string SidecarPathOf(const std::string& skelPath);
    // GetMetaData of the skeleton's sidecar (the path is built in a buffer reused by the thread).
    static const SpineMetaData* GetSkeletonMetaData(const std::string& skelPath);

    // A proxy over the skeleton's timeline, or null without one. Atlas and scale are not used:
    // nothing is drawn.
    static std::unique_ptr<CServerProxyAnimation> createWithFile(const std::string& skelPath,
                                                                 const std::string& atlasPath, float scale);

    explicit CServerProxyAnimation(const SpineMetaData* timeline);
    ~CServerProxyAnimation();
    CServerProxyAnimation(const CServerProxyAnimation&) = delete;
    CServerProxyAnimation& operator=(const CServerProxyAnimation&) = delete;

    // Selects the named animation from its frame 0. False when the timeline lacks it; the name
    // is stored either way. Track and loop are not used: a timeline never repeats.
    bool startAnimation(int32_t track, const std::string& name, bool loop);
    // The same start for a caller that has looked the name's frames up in this proxy's timeline
    // already (null when it lacks the name): no search.
    bool startFoundAnimation(const char* name, const SpineMetaData::FrameEvents* frames);
    // One step: fires the events of the frames since the last fired one up to the current frame,
    // then advances the clock by speed / 1000 units (10 to a frame). dt is not used. When a
    // listener starts another animation, this step ends there: the new animation starts from
    // its frame 0 on the next step and none of the old animation's events reach it. Inline:
    // every unit steps its timeline every frame, and most steps fire nothing.
    void UpdateAnimation(float /*dt*/, int32_t speed) { StepByUnits(speed / 1000); }
    // The same step for a caller that has divided the speed by 1000 already.
    void StepByUnits(int32_t units)
    {
        // 1. The events of the frames reached since the last step, in frame and file order.
        if (m_frames != nullptr && m_lastFired < m_currentFrame) {
            const int32_t last = m_currentFrame;
            if (m_nextFrame != m_frames->end() && m_nextFrame->first <= last && !FireFramesUpTo(last))
                return;
            m_lastFired = last;
        }
        // 2. The clock.
        m_accumulated += units;
        if (m_accumulated >= m_unitsPerFrame) {
            if (m_accumulated >= kUnitsPerFrame && m_accumulated < 2 * kUnitsPerFrame) {
                // One frame this step, the case at normal speed: the same as below without the
                // two 64-bit divisions.
                if (m_currentFrame < INT32_MAX)
                    ++m_currentFrame;
                m_accumulated -= kUnitsPerFrame;
            } else {
                const int64_t frame = int64_t(m_currentFrame) + m_accumulated / kUnitsPerFrame;
                m_currentFrame = frame > INT32_MAX ? INT32_MAX : static_cast<int32_t>(frame);
                m_accumulated %= kUnitsPerFrame;
            }
        }
    }

    void setHGEventListener(EventListener listener) { m_eventListener = std::move(listener); }
    void setHGCompleteListener(CompleteListener listener) { m_completeListener = std::move(listener); }
    bool HasListeners() const { return m_eventListener || m_completeListener; }

    const std::string& GetCurrentAnimation() const { return m_currentName; }
    int32_t GetCurrentFrame() const { return m_currentFrame; }
    int32_t GetLastFiredFrame() const { return m_lastFired; }

private:
    // Fires the due events of frames up to `last`; false when a listener destroyed this proxy
    // or started another animation (the step must end there).
    bool FireFramesUpTo(int32_t last);
    // The start proper, from frame 0 of the animation's frames.
    void StartFrames(const SpineMetaData::FrameEvents* frames);

    std::string m_currentName;
    int32_t m_lastFired = -1;
    int32_t m_currentFrame = 0;
    int32_t m_unitsPerFrame = kUnitsPerFrame;
    int64_t m_accumulated = 0;
    const SpineMetaData* m_timeline;                     // owned by the cache
    const SpineMetaData::FrameEvents* m_frames = nullptr; // the current animation's, or null
    bool m_currentIsFrames = false; // m_frames are those of m_currentName (its start succeeded)
    // The first frame of m_frames after m_lastFired, kept so that a step need not search the
    // frames again: most steps fire nothing.
    SpineMetaData::FrameEvents::const_iterator m_nextFrame;
    CompleteListener m_completeListener;
    EventListener m_eventListener;

    // Bumped by every start, so the firing loop notices a restart made by a listener.
    uint32_t m_startCount = 0;
    // Points at a flag of the running UpdateAnimation, which a listener may outlive us by.
    bool* m_destroyed = nullptr;
};
