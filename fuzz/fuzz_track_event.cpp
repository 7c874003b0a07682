// Track event names as a skeleton's animation carries them: the animator matches them by
// substring and reads the numbers of "Event_shake" from the rest of the name. The unit has no
// map and no managers, so every hook the name reaches must hold back on its own.
#include "FuzzScratch.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCharAnimator.h"

#include <memory>
#include <string>

namespace {

class LoneUnit : public InterfaceBaseCharacter {
public:
    InterfaceGameMap* GetFitGameMap() override { return nullptr; }
};

class LoneAnimator : public InterfaceCharAnimator {
public:
    explicit LoneAnimator(InterfaceBaseCharacter* owner) : InterfaceCharAnimator(owner) {}
    void SetDeadAnimation() override {}
    void SetReliveAnimation() override {}
    void PauseAnimator() override {}
    void ResumeAnimator() override {}
    void UpdateAnimation(int32_t, bool, int32_t) override { StepFrameEvents(); }
    int32_t SetAnimation(int32_t action, bool) override
    {
        if (!GetActionAnimationName(action))
            return 0;
        StartActionEvents(action);
        return 1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::Prepare();
    LoneUnit unit;
    unit.SetBeHero(size > 0 && (data[0] & 1) != 0);
    unit.SetAnimator(std::make_unique<LoneAnimator>(&unit));
    const std::string name(reinterpret_cast<const char*>(data), size);
    unit.GetAnimator()->OnTrackEvent(0, name);
    return 0;
}
