#include "Magic_Show_s.h"

#include <deque>
#include <list>
#include <vector>

#include "BattleHelpers.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "MagicFlag.h"
#include "Magic_Ref_s.h"
#include "ObjectDeath.h"
#include "SkillRecords.h"

namespace {

// The copies of casts' target lists that hits walk, one buffer per hit in progress: a hit can
// raise another show's hit before it returns. The buffers are kept and reused (per thread, as
// battles run on their own threads), so a hit copies its list without allocating once they have
// grown; a deque keeps the outer hits' buffers in place when a deeper one is added.
class TargetListCopies {
public:
    const std::vector<uint32_t>& Take(const std::list<uint32_t>& ids)
    {
        if (m_depth == m_buffers.size())
            m_buffers.emplace_back();
        std::vector<uint32_t>& copy = m_buffers[m_depth++];
        copy.assign(ids.begin(), ids.end());
        return copy;
    }
    void Give() { --m_depth; }

private:
    std::deque<std::vector<uint32_t>> m_buffers;
    size_t m_depth = 0;
};

thread_local TargetListCopies t_targetListCopies;

// One hit's copy, given back when the hit returns.
class TargetListCopy {
public:
    explicit TargetListCopy(const std::list<uint32_t>& ids) : m_ids(t_targetListCopies.Take(ids)) {}
    ~TargetListCopy() { t_targetListCopies.Give(); }
    TargetListCopy(const TargetListCopy&) = delete;
    TargetListCopy& operator=(const TargetListCopy&) = delete;
    const std::vector<uint32_t>& Ids() const { return m_ids; }

private:
    const std::vector<uint32_t>& m_ids;
};

} // namespace

Magic_Show_s::~Magic_Show_s()
{
    platform::ObjectDeath::announce(this);
    delete visual;
}

InterfaceBaseCharacter* Magic_Show_s::FindOwner() const
{
    if (!reference || !charMgr)
        return nullptr;
    return charMgr->FindPXCharacterByID(reference->ownerId);
}

InterfaceBaseCharacter* Magic_Show_s::FindTarget() const
{
    if (!reference || !charMgr)
        return nullptr;
    return charMgr->FindPXCharacterByID(reference->targetId);
}

void Magic_Show_s::OnHitOnce(int32_t hitIndex)
{
    InterfaceBaseCharacter* owner = FindOwner();
    if (!owner)
        return;
    DamagetResult result;
    uint32_t mainTarget = 0;
    if (flags & MagicFlag::kFollowOwner) {
        result = owner->OnEffectHitFrame(owner, hitIndex, this);
        mainTarget = reference->targetId;
    } else if (flags & MagicFlag::kFollowTarget) {
        result = owner->OnEffectHitFrame(FindTarget(), hitIndex, this);
        mainTarget = reference->targetId;
    } else if (flags & (MagicFlag::kAtTargetPoint | MagicFlag::kOnScreen)) {
        if (reference->targetIds.empty()) {
            owner->OnEffectHitFrameFromAnimation(hitIndex, this);
            return;
        }
        // A hit may change the list (a unit dies, a buff casts): walk a copy.
        const TargetListCopy ids(reference->targetIds);
        int64_t sum = 0;
        for (uint32_t id : ids.Ids()) {
            const DamagetResult one = owner->OnEffectHitFrame(charMgr->FindPXCharacterByID(id), hitIndex, this);
            sum += one.value;
            result.code = one.code;
            result.killed = result.killed || one.killed;
            result.isCure = one.isCure;
        }
        result.value = ClampToInt32(sum);
    }
    if (InterfaceBuffManager* buffs = charMgr->GetFitBuffMgr())
        buffs->AddSkillBuff(owner, reference->skillId, owner->GetSkillLevel(reference->skillId), mainTarget,
                            hitIndex, result, EffectTrigger::kAfterHits, reference->side);
}

void Magic_Show_s::OnShoeHitOnce(int32_t hitIndex)
{
    if (!reference || !charMgr)
        return;
    if (reference->onLinkHeiPing || reference->linkFlag)
        charMgr->OnLianXieHitHappened(reference->skillId, hitIndex, reference->side, this);
}

void Magic_Show_s::OnFloatHit(int32_t index)
{
    if (reference)
        InterfaceBaseCharacter::OnKnockFloat(charMgr, FindOwner(), reference->skillId, index, this);
}

void Magic_Show_s::OnRepelHit(int32_t index)
{
    if (reference)
        InterfaceBaseCharacter::OnKnockRepel(charMgr, FindOwner(), reference->skillId, index, this);
}

void Magic_Show_s::OnShunYiGo(int32_t)
{
    if (InterfaceBaseCharacter* owner = FindOwner())
        owner->OnShunYiGo();
}

void Magic_Show_s::OnShunYiBack(int32_t)
{
    if (InterfaceBaseCharacter* owner = FindOwner())
        owner->OnShunYiBack();
}

void Magic_Show_s::OnCompleteOnce()
{
    if (completedPlays < UINT16_MAX)
        ++completedPlays;
}

void Magic_Show_s::RemoveFromComboTarget(uint32_t id)
{
    if (!reference)
        return;
    auto it = reference->comboTargets.find(id);
    if (it != reference->comboTargets.end() && it->second == 1)
        it->second = 0;
}

void Magic_Show_s::ClearOwnerLastAttackTarget()
{
    if (reference)
        reference->hitTargets.clear();
}

bool Magic_Show_s::IsCanAct(InterfaceGameMap* map) const
{
    if (!map)
        return true;
    switch (map->GetHeiPingType()) {
    case 0:
        return true;
    case InterfaceGameMap::kHeiPingUltimate:
        return reference && reference->onSuperHeiPing;
    case InterfaceGameMap::kHeiPingLinkSkill:
        return reference && reference->onLinkHeiPing;
    default:
        return false;
    }
}

void Magic_Show_s::SetVisible(bool visible)
{
    if (visual)
        visual->SetVisible(visible);
}

void Magic_Show_s::StopParticleSystem()
{
    if (visual)
        visual->StopParticleSystem();
}

void Magic_Show_s::DisableLoop()
{
    if (visual)
        visual->DisableLoop();
}

void Magic_Show_s::MoveMagicToHeiPing()
{
    if (charMgr)
        charMgr->MoveMagicToHeiPing(this);
}

void Magic_Show_s::MoveMagicToRightLayer()
{
    if (charMgr)
        charMgr->MoveMagicToRightLayer(this);
}
