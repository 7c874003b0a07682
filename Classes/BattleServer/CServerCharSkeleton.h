#pragma once
// The headless skeleton of a unit: the timeline of "PXBody/<model>/<model>.skel" (or of the
// dressed model "<model><ddd>"), whose events and completions go to the unit's animator.

#include <cstdint>
#include <memory>
#include <string>

#include "CServerLogicSkeleton.h"

class InterfaceCharAnimator;

class CServerCharSkeleton : public CServerLogicSkeleton {
public:
    // The skeleton file of a model: "PXBody/%s/%s.skel", or "PXBody/%s%03d/%s%03d.skel" with a
    // dress id above 0; the atlas likewise.
    static std::string SkelPathOf(const std::string& model, int32_t dressId);
    static std::string AtlasPathOf(const std::string& model, int32_t dressId);
    static std::unique_ptr<CServerCharSkeleton> createWithName(const std::string& model,
                                                               InterfaceCharAnimator* animator, int32_t dressId);

    CServerCharSkeleton(const std::string& skelPath, const std::string& atlasPath, InterfaceCharAnimator* animator);

    bool setCharAnimation(int32_t track, const std::string& name, bool loop) { return setAnimation(track, name, loop); }
    // "death" once; its completion tells the animator the mound finished dying.
    bool setDeadAnimation();
    // "fuhuo" once; its completion tells the animator the unit is back.
    bool setReliveAnimation();

    void OnTrackComplete(int32_t track, int32_t loopCount) override;
    bool OnTrackEvent(int32_t track, const std::string& name) override;
    bool IsHeiPing() override;

    static constexpr const char* kDeathAnimation = "death";
    static constexpr const char* kReliveAnimation = "fuhuo";

private:
    InterfaceCharAnimator* m_animator; // owns this skeleton
};
