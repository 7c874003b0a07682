#include "CServerCharAnimator.h"

#include <memory>

#include "FreeBlockList.h"
#include "InterfaceBaseCharacter.h"

namespace {

FreeBlockList<sizeof(CServerCharAnimator)> s_freeAnimators;

} // namespace

void* CServerCharAnimator::operator new(std::size_t size)
{
    return s_freeAnimators.Allocate(size);
}

void CServerCharAnimator::operator delete(void* memory, std::size_t size) noexcept
{
    s_freeAnimators.Deallocate(memory, size);
}

int CServerCharAnimator::GetFreeAnimatorCount()
{
    return s_freeAnimators.Count();
}

void CServerCharAnimator::ReleaseFreeAnimators()
{
    s_freeAnimators.Release();
}

CServerCharAnimator* CServerCharAnimator::CreateWithName(const std::string& model, InterfaceBaseCharacter* unit)
{
    if (unit == nullptr)
        return nullptr;
    std::unique_ptr<CServerCharAnimator> animator(new CServerCharAnimator(unit, model, unit->GetDressID()));
    CServerCharAnimator* raw = animator.get();
    unit->SetAnimator(std::move(animator));
    return raw;
}

CServerCharAnimator::CServerCharAnimator(InterfaceBaseCharacter* unit, const std::string& model, int32_t dressId)
    : InterfaceCharAnimator(unit), m_skeleton(CServerCharSkeleton::FilesOf(model, dressId), this)
{
}

void CServerCharAnimator::SetDeadAnimation()
{
    m_skeleton.setDeadAnimation();
}

void CServerCharAnimator::SetReliveAnimation()
{
    m_skeleton.setReliveAnimation();
}

void CServerCharAnimator::UpdateAnimation(int32_t speed, bool, int32_t)
{
    StepFrameEvents();
    m_skeleton.StepAnimation(speed);
}

int32_t CServerCharAnimator::SetAnimation(int32_t action, bool loop)
{
    const char* animation = GetActionAnimationName(action);
    if (animation == nullptr)
        return 0;
    StartActionEvents(action);
    m_skeleton.setActionAnimation(action, loop);
    return 1;
}
