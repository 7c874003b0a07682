#include "CServerCharAnimator.h"

#include "InterfaceBaseCharacter.h"

CServerCharAnimator* CServerCharAnimator::CreateWithName(const std::string& model, InterfaceBaseCharacter* unit)
{
    if (unit == nullptr)
        return nullptr;
    auto animator = std::make_unique<CServerCharAnimator>(unit, model, unit->GetDressID());
    CServerCharAnimator* raw = animator.get();
    unit->SetAnimator(std::move(animator));
    return raw;
}

CServerCharAnimator::CServerCharAnimator(InterfaceBaseCharacter* unit, const std::string& model, int32_t dressId)
    : InterfaceCharAnimator(unit), m_skeleton(CServerCharSkeleton::createWithName(model, this, dressId))
{
}

void CServerCharAnimator::SetDeadAnimation()
{
    m_skeleton->setDeadAnimation();
}

void CServerCharAnimator::SetReliveAnimation()
{
    m_skeleton->setReliveAnimation();
}

void CServerCharAnimator::UpdateAnimation(int32_t speed, bool, int32_t)
{
    StepFrameEvents();
    m_skeleton->UpdateAnimation(speed);
}

int32_t CServerCharAnimator::SetAnimation(int32_t action, bool loop)
{
    const char* animation = GetActionAnimationName(action);
    if (animation == nullptr)
        return 0;
    StartActionEvents(action);
    m_skeleton->setCharAnimation(0, animation, loop);
    return 1;
}
