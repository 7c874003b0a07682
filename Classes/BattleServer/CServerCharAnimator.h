#pragma once
// The headless animator of a unit: steps the unit's event timeline (a CServerCharSkeleton) once
// per battle frame and hands the frame events its skills registered to the unit, by the same
// rules the client animator follows. Nothing is drawn: placement, scale, flip, visibility,
// opacity and shakes do nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "CServerCharSkeleton.h"
#include "InterfaceCharAnimator.h"

class CServerCharAnimator : public InterfaceCharAnimator {
public:
    // A new animator for the model (with the unit's dress id), made the unit's animator.
    static CServerCharAnimator* CreateWithName(const std::string& model, InterfaceBaseCharacter* unit);

    CServerCharAnimator(InterfaceBaseCharacter* unit, const std::string& model, int32_t dressId);

    void SetDeadAnimation() override;
    void SetReliveAnimation() override;
    void PauseAnimator() override {}
    void ResumeAnimator() override {}
    // The frame counter steps and due frame events go to the unit, then the timeline steps.
    void UpdateAnimation(int32_t speed, bool skip, int32_t frames) override;
    // An action number outside the action table plays nothing and is refused (0).
    int32_t SetAnimation(int32_t action, bool loop) override;

    CServerCharSkeleton* GetSkeleton() const { return m_skeleton.get(); }

private:
    std::unique_ptr<CServerCharSkeleton> m_skeleton;
};
