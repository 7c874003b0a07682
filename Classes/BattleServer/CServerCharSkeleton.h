#pragma once
// The headless skeleton of a unit: the timeline of "PXBody/<model>/<model>.skel" (or of the
// dressed model "<model><ddd>"), whose events and completions go to the unit's animator.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "CServerLogicSkeleton.h"
#include "InterfaceCharAnimator.h"

class CServerCharSkeleton final : public CServerLogicSkeleton {
public:
    // What a model's skeleton needs, looked up once per model and dress id: its skeleton path
    // and its timeline (null when the sidecar is missing or refused; that answer is kept too).
    struct ModelFiles {
        std::string skelPath;
        const SpineMetaData* timeline = nullptr;
        // Per action number, the frames of its animation in the timeline (null without).
        std::array<const SpineMetaData::FrameEvents*, InterfaceCharAnimator::kActionCount> actionFrames{};
    };

    // The skeleton file of a model: "PXBody/%s/%s.skel", or "PXBody/%s%03d/%s%03d.skel" with a
    // dress id above 0; the atlas likewise.
    static std::string SkelPathOf(const std::string& model, int32_t dressId);
    static std::string AtlasPathOf(const std::string& model, int32_t dressId);
    // The model's entry of the process-wide model table, made (path built, sidecar read) on its
    // first use. Units are born during battles: a model seen once costs no path and no file
    // again. The table follows the sidecar cache: it empties when the cache is cleared, the
    // only time an entry (and the references to it) may go. Same thread rule as that cache.
    static const ModelFiles& FilesOf(const std::string& model, int32_t dressId);
    // Number of entries in the model table.
    static size_t GetModelCount();

    static std::unique_ptr<CServerCharSkeleton> createWithName(const std::string& model,
                                                               InterfaceCharAnimator* animator, int32_t dressId);

    CServerCharSkeleton(const std::string& skelPath, const std::string& atlasPath, InterfaceCharAnimator* animator);
    // A skeleton of a model-table entry (which it refers to, not copies).
    CServerCharSkeleton(const ModelFiles& files, InterfaceCharAnimator* animator);

    bool setCharAnimation(int32_t track, const std::string& name, bool loop) { return setAnimation(track, name, loop); }
    // setCharAnimation of an action's animation (InterfaceCharAnimator::GetActionAnimationName,
    // which must be non-null), its frames taken from the model table when this skeleton is of
    // a model-table entry.
    bool setActionAnimation(int32_t action, bool loop);
    // "death" once; its completion tells the animator the mound finished dying.
    bool setDeadAnimation();
    // "fuhuo" once; its completion tells the animator the unit is back.
    bool setReliveAnimation();

    // UpdateAnimation without its virtual call (every unit steps every frame): update is final
    // here and does what the base's does, which is StepTimeline at the step's speed.
    void StepAnimation(int32_t speed)
    {
        PrepareStep(speed);
        StepTimelineAtStepSpeed();
    }
    void update(float dt, int32_t speed) final { StepTimeline(dt, speed); }

    void OnTrackComplete(int32_t track, int32_t loopCount) override;
    bool OnTrackEvent(int32_t track, const std::string& name) override;
    bool IsHeiPing() override;

    static constexpr const char* kDeathAnimation = "death";
    static constexpr const char* kReliveAnimation = "fuhuo";

private:
    // The animation once on track 0; its completion calls `onComplete` on the animator.
    bool setOnceAnimation(const char* name, void (InterfaceCharAnimator::*onComplete)());

    InterfaceCharAnimator* m_animator; // owns this skeleton
    const ModelFiles* m_files = nullptr; // the model-table entry, when made from one
};
