#include "CServerCharAnimator.h"

#include <memory>
#include <new>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "InterfaceBaseCharacter.h"

namespace {

// The memory of a deleted animator, waiting for the next one. The link sits at the end of the
// block and, under the address sanitizer, the rest of the block is poisoned while it waits, so
// a use of a deleted animator is still reported.
struct FreeAnimator {
    FreeAnimator* next;
};

constexpr std::size_t kLinkOffset = sizeof(CServerCharAnimator) - sizeof(FreeAnimator);
static_assert(kLinkOffset % alignof(FreeAnimator) == 0, "the link must be aligned within the block");

FreeAnimator* s_freeAnimators = nullptr;
int s_freeAnimatorCount = 0;

// Takes the first waiting block off the list, unpoisoned.
void* TakeFreeAnimator()
{
    FreeAnimator* link = s_freeAnimators;
    s_freeAnimators = link->next;
    --s_freeAnimatorCount;
    void* block = reinterpret_cast<unsigned char*>(link) - kLinkOffset;
    ASAN_UNPOISON_MEMORY_REGION(block, kLinkOffset);
    return block;
}

} // namespace

void* CServerCharAnimator::operator new(std::size_t size)
{
    if (size == sizeof(CServerCharAnimator) && s_freeAnimators != nullptr)
        return TakeFreeAnimator();
    return ::operator new(size);
}

void CServerCharAnimator::operator delete(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr)
        return;
    if (size != sizeof(CServerCharAnimator)) {
        ::operator delete(memory);
        return;
    }
    s_freeAnimators = new (static_cast<unsigned char*>(memory) + kLinkOffset) FreeAnimator{s_freeAnimators};
    ++s_freeAnimatorCount;
    ASAN_POISON_MEMORY_REGION(memory, kLinkOffset);
}

int CServerCharAnimator::GetFreeAnimatorCount()
{
    return s_freeAnimatorCount;
}

void CServerCharAnimator::ReleaseFreeAnimators()
{
    while (s_freeAnimators != nullptr)
        ::operator delete(TakeFreeAnimator());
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
