#pragma once
// The headless animator of a unit: steps the unit's event timeline (a CServerCharSkeleton) once
// per battle frame and hands the frame events its skills registered to the unit, by the same
// rules the client animator follows. Nothing is drawn: placement, scale, flip, visibility,
// opacity and shakes do nothing.
//
// Units are born throughout a battle (every wave), so an animator costs no allocation once its
// model has been seen: the skeleton lives inside the animator, its path and timeline come from
// the model table, and the memory of a deleted animator waits on a free list for the next one.
// Each animator is still constructed whole, so a reused block starts exactly as a new one.
// The free list, like the model table and the sidecar cache, is used by one battle thread at a
// time; no lock is taken.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CServerCharSkeleton.h"
#include "InterfaceCharAnimator.h"

class CServerCharAnimator : public InterfaceCharAnimator {
public:
    // A new animator for the model (with the unit's dress id), made the unit's animator.
    static CServerCharAnimator* CreateWithName(const std::string& model, InterfaceBaseCharacter* unit);

    CServerCharAnimator(InterfaceBaseCharacter* unit, const std::string& model, int32_t dressId);

    // Blocks of exactly this class come from and go back to the free list; a derived class's
    // go to the global heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    // Blocks waiting on the free list, and handing them all back to the heap.
    static int GetFreeAnimatorCount();
    static void ReleaseFreeAnimators();

    void SetDeadAnimation() override;
    void SetReliveAnimation() override;
    void PauseAnimator() override {}
    void ResumeAnimator() override {}
    // The frame counter steps and due frame events go to the unit, then the timeline steps.
    void UpdateAnimation(int32_t speed, bool skip, int32_t frames) override;
    // An action number outside the action table plays nothing and is refused (0).
    int32_t SetAnimation(int32_t action, bool loop) override;

    CServerCharSkeleton* GetSkeleton() { return &m_skeleton; }
    const CServerCharSkeleton* GetSkeleton() const { return &m_skeleton; }

private:
    CServerCharSkeleton m_skeleton;
};
