// The link skills ("LianXie"): combined strikes of several heroes of one side. Each side earns
// energy while it is offered link skills, is offered the rules of the link table its living
// heroes meet, and starts one by hand or automatically; the strike's hits deal the combined
// damage of its participants.

#include "InterfaceCharacterMgr.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBuffManager.h"
#include "InterfaceDamageManager.h"
#include "InterfaceGameMap.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Magic_Ref_s.h"
#include "InterfaceBaseMagicSprite.h"
#include "Magic_Show_s.h"
#include "Magic_Unit_s.h"

namespace {

// The copy of the tutorial battle, which offers no link skills.
constexpr int kNoLinkCopy = 1000;

// The visual unit of the link skill's cut-in, whose frames add to the black screen.
constexpr uint16_t kLinkCutInUnit = 50001;
// Draw order of the link show: the left side's above the right side's.
constexpr int kLinkZorderLeft = 15;
constexpr int kLinkZorderRight = 12;

// Every id of the sorted rule occurs among the sorted hero ids (as often as the rule names it).
bool HeroesMeet(const std::vector<int32_t>& rule, const std::vector<int32_t>& heroes)
{
    if (rule.empty())
        return false;
    size_t h = 0;
    for (int32_t id : rule) {
        while (h < heroes.size() && heroes[h] < id)
            ++h;
        if (h == heroes.size() || heroes[h] != id)
            return false;
        ++h;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- energy

void InterfaceCharacterMgr::UpdateCharAutoAdd()
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!map || map->IsHeiPing() || map->IsNpcBornPause() || map->IsEveryoneIdle(false) || map->IsLevelEnd())
        return;
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* hero = FindPXCharacterByID(entry.first);
        if (hero && !hero->IsLogicDead())
            hero->RecoverAnger();
    }

    const int64_t period = int64_t(GCONST.LIANXIEADD) * GCONST.CURRENTFRAMEPERSECOND;
    const int64_t level = map->GetMapLevelFrames();
    const int32_t maximum = GCONST.LINKSKILLMAXENERGE;
    for (SideLinkRecord& record : m_link) {
        if (!record.offers.empty() && level - record.lastGainFrame >= period) {
            // One gain per period; at the maximum the period still moves on, so the test is
            // not met again in the same frame.
            ++record.energy;
            record.lastGainFrame = static_cast<int32_t>(level);
            if (record.energy > maximum) {
                record.energy = maximum;
            } else {
                record.displayedEnergy = static_cast<float>(record.energy);
                OnUpdateLinkSkill(0);
            }
        } else if (period > 0) {
            record.displayedEnergy += 1.0f / static_cast<float>(period);
            if (record.displayedEnergy > static_cast<float>(maximum))
                record.displayedEnergy = static_cast<float>(maximum);
        }
    }
}

// ---------------------------------------------------------------- offers

void InterfaceCharacterMgr::CalculateLinkSkill(int side)
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!map || map->GetCopyID() == kNoLinkCopy || map->GetPlayerLevel() < GCONST.LIANXIELEVELLIMIT)
        return;
    if (side != 0 && side != 1)
        return;
    SideLinkRecord& record = m_link[side];

    // 1. The side's living heroes and their traits.
    std::vector<int32_t> heroes;
    std::map<std::pair<int32_t, int32_t>, int32_t> traits;
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* hero = FindPXCharacterByID(entry.first);
        if (!hero || hero->IsLogicDead() || hero->GetOriginalSide() != side)
            continue;
        const int32_t heroId = LinkHeroID(*hero);
        heroes.push_back(heroId);
        if (const CharBase* base = g_Config.GetCharBase(heroId)) {
            for (int32_t kind : LianXieNode::kTraitKinds) {
                int32_t value = 0;
                if (LianXieNode::HeroTrait(*base, kind, value))
                    ++traits[{kind, value}];
            }
        }
    }
    std::sort(heroes.begin(), heroes.end());

    // 2. The rules the side meets and has not used, in id order.
    std::vector<const LianXieNode*> heroRules;
    std::vector<const LianXieNode*> traitRules;
    for (const auto& entry : g_Config.GetLianXieTable()) {
        const LianXieNode& rule = entry.second;
        if (rule.m_kind == LianXieNode::kHeroSet) {
            if (HeroesMeet(rule.m_members, heroes) && record.used.count(rule.m_id) == 0)
                heroRules.push_back(&rule);
        } else if (rule.HasTraitCondition()) {
            auto count = traits.find({rule.TraitKind(), rule.TraitValue()});
            if (count != traits.end() && count->second >= rule.m_countThreshold && record.used.count(rule.m_group) == 0)
                traitRules.push_back(&rule);
        }
    }

    // 3. Of trait rules on the same condition only those of the highest threshold stay.
    std::vector<int32_t> qualifying;
    for (const LianXieNode* rule : heroRules)
        qualifying.push_back(rule->m_id);
    for (const LianXieNode* rule : traitRules) {
        bool outranked = false;
        for (const LianXieNode* other : traitRules)
            if (other != rule && other->m_members == rule->m_members && other->m_countThreshold > rule->m_countThreshold)
                outranked = true;
        if (!outranked)
            qualifying.push_back(rule->m_id);
    }

    // 4. Offers that still qualify keep their places; the new ones follow in the stream's order.
    if (qualifying.empty()) {
        record.offers.clear();
    } else {
        std::vector<int32_t> kept;
        for (int32_t id : record.offers)
            if (std::find(qualifying.begin(), qualifying.end(), id) != qualifying.end())
                kept.push_back(id);
        std::vector<int32_t> added;
        for (int32_t id : qualifying)
            if (std::find(kept.begin(), kept.end(), id) == kept.end())
                added.push_back(id);
        while (!added.empty()) {
            const float roll = map->GetMapRand_0_1();
            size_t index = static_cast<size_t>(roll * static_cast<float>(added.size()));
            index = std::min(index, added.size() - 1);
            kept.push_back(added[index]);
            added.erase(added.begin() + static_cast<std::ptrdiff_t>(index));
        }
        record.offers = kept;
    }

    // 5.
    OnUpdateLinkSkill(side);
}

// ---------------------------------------------------------------- use

void InterfaceCharacterMgr::AutoUseLianXie()
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!map || map->GetCopyID() == kNoLinkCopy || map->IsNpcBornPause() || !m_linkMayStart ||
        !map->IsEscapeHeiPingFrame())
        return;
    const int64_t level = map->GetMapLevelFrames();
    auto tryStart = [&](int side) {
        const SideLinkRecord& record = m_link[side];
        if (record.cooldownEndFrame >= level || record.offers.empty())
            return false;
        const int32_t linkId = record.offers.front();
        const LianXieNode* rule = linkId > 0 ? g_Config.GetLianXieDataByID(linkId) : nullptr;
        if (!rule || record.energy < rule->m_energyCost)
            return false;
        if (!OnUseLinkSkill(side, linkId))
            return false;
        // One link skill per frame.
        m_linkMayStart = false;
        return true;
    };
    if (tryStart(1))
        return;
    if (map->IsAutoFight())
        tryStart(0);
}

bool InterfaceCharacterMgr::DoStartLinkSkillByUI(int linkId)
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!m_linkMayStart || !map || !map->IsEscapeHeiPingFrame())
        return false;
    if (!OnUseLinkSkill(0, linkId))
        return false;
    m_linkMayStart = false;
    OnUpdateLinkSkillCooldown(static_cast<int32_t>(int64_t(m_link[0].cooldownEndFrame) - map->GetMapLevelFrames()));
    return true;
}

void InterfaceCharacterMgr::PayLinkSkill(int side, int linkId)
{
    InterfaceGameMap* map = GetFitGameMap();
    const LianXieNode* rule = g_Config.GetLianXieDataByID(linkId);
    if (!map || !rule || (side != 0 && side != 1))
        return;
    SideLinkRecord& record = m_link[side];
    record.energy = std::max(record.energy - rule->m_energyCost, 0);
    record.displayedEnergy = static_cast<float>(record.energy);
    record.cooldownEndFrame = static_cast<int32_t>(int64_t(map->GetMapLevelFrames()) + GCONST.LINKSKILLCD);
    record.used[rule->m_kind == LianXieNode::kTrait ? rule->m_group : rule->m_id] = 1;
    CalculateLinkSkill(side);
}

void InterfaceCharacterMgr::OnRefreshLinkSkill()
{
    SideLinkRecord& record = m_link[0];
    if (record.offers.size() < 3 || record.energy < GCONST.LINKREFRESHCOST)
        return;
    std::rotate(record.offers.begin(), record.offers.begin() + 2, record.offers.end());
    record.energy -= GCONST.LINKREFRESHCOST;
    record.displayedEnergy = static_cast<float>(record.energy);
    m_linkListChanged = true;
    OnUpdateLinkSkill(0);
}

void InterfaceCharacterMgr::ClearLianXieData()
{
    m_link[0] = SideLinkRecord();
    m_link[1] = SideLinkRecord();
    OnUpdateLinkSkill(0);
    m_linkListChanged = true;
}

int32_t InterfaceCharacterMgr::LinkHeroID(InterfaceBaseCharacter& hero)
{
    return hero.GetRaceType() == 1 ? hero.GetWuJiangID() : hero.GetHeroID();
}

const LianXieActingInfo* InterfaceCharacterMgr::GetLinkParticipants(int side, int32_t skillId) const
{
    auto it = m_linkParticipants.find({side, skillId});
    return it == m_linkParticipants.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- the strike

bool InterfaceCharacterMgr::OnStartSimpleLinkSkill(int side, const std::vector<std::pair<int32_t, int32_t>>& heroes,
                                                   const std::vector<uint32_t>& attackerIds, int32_t skillId,
                                                   int32_t linkId)
{
    if (heroes.size() < 2)
        return false;
    PlayRandomLinkSound(heroes);
    LianXieActingInfo& acting = m_linkParticipants[{side, skillId}];
    acting.attackerIds = attackerIds;
    acting.skillId = skillId;

    InterfaceGameMap* map = GetFitGameMap();
    InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr();
    if (const SkillBase* skill = g_Config.GetSkillBase(skillId)) {
        Magic_Show_s* show = magic ? magic->CreateMagic(skill->m_linkMagic, 0, 0, 0, 0, skillId, 0, NPoint(), NPoint(),
                                                        0, 0, 0, side)
                                   : nullptr;
        if (show && show->reference && show->unit && map) {
            // The link's black screen lasts at least as long as the skill's, and a cut-in show
            // as long as its own frames on top.
            int64_t length = std::max(skill->m_heiPingFrames, 0);
            if (show->unit->unitId == kLinkCutInUnit)
                length += show->unit->frames;
            const uint32_t end = static_cast<uint32_t>(
                std::min<int64_t>(int64_t(map->GetMapSuperFrames()) + length, UINT32_MAX));
            if (map->GetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill) < end)
                map->SetHeiPingFrame(InterfaceGameMap::kHeiPingLinkSkill, end);
            show->reference->onLinkHeiPing = true;
            show->reference->side = side;
            if (show->visual) {
                show->visual->DisableLoop();
                show->visual->SetZorder(side == 0 ? kLinkZorderLeft : kLinkZorderRight);
            }
        }
    }
    OnEndLinkSkill(side, linkId);
    return true;
}

void InterfaceCharacterMgr::OnLianXieHitHappened(int32_t skillId, int32_t hitIndex, int32_t side, Magic_Show_s* show)
{
    Magic_Ref_s* cast = show ? show->reference : nullptr;
    const SkillBase* skill = g_Config.GetSkillBase(skillId);
    const LianXieActingInfo* acting = GetLinkParticipants(side, skillId);
    InterfaceGameMap* map = GetFitGameMap();
    if (!cast || !skill || !acting || !map)
        return;
    // Copied: a hit may end the cast, and with it the participants' entry.
    const std::vector<uint32_t> participants = acting->attackerIds;

    // 1.
    ScratchVectorStack<InterfaceBaseCharacter*>::Lease lease(m_targetScratch);
    std::vector<InterfaceBaseCharacter*>& targets = *lease;
    NPoint point;
    InterfaceBaseCharacter::NewFindTargetForAll(this, nullptr, skillId, 0, InterfaceBaseCharacter::kSourceSkill,
                                                targets, point, nullptr, side, nullptr);
    if (targets.empty())
        return;

    // 2.
    InterfaceDamageManager* damage = GetDamageMgr();
    InterfaceBuffManager* buffs = GetFitBuffMgr();
    InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr();
    const bool heal = skill->m_kind == SkillKind::kHeal;
    bool firstTarget = true;
    for (InterfaceBaseCharacter* target : targets) {
        const uint32_t id = target->GetID();
        const bool firstHit = cast->firstHitTargets.insert(id).second;
        if (firstHit)
            target->AddComboAttackInfo(0, skillId, static_cast<int32_t>(cast->id), 3, map->GetMapLevelFrames());
        DamagetResult result;
        if (damage)
            result = damage->CalLianXieDamage(participants, id, skillId, 1, static_cast<unsigned>(std::max(hitIndex, 0)),
                                              heal, side);
        if (result.killed)
            target->KeepMostPriorityInfo();
        target->SetHited(true, 0, result.value, heal);
        cast->hitTargets.insert(id);
        if (buffs) {
            if (hitIndex == 0 && firstTarget)
                buffs->AddSkillBuff(nullptr, skillId, 1, id, hitIndex, result, EffectTrigger::kActionStart, side,
                                    nullptr, nullptr, &participants);
            buffs->AddSkillBuff(nullptr, skillId, 1, id, hitIndex, result, EffectTrigger::kWithTargetDamage, side,
                                nullptr, nullptr, &participants);
            if (firstHit)
                buffs->AddSkillBuff(nullptr, skillId, 1, id, hitIndex, result, EffectTrigger::kFirstHit, side,
                                    nullptr, nullptr, &participants);
        }
        if (magic && skill->m_hitMagic > 0) {
            const NPoint at(target->GetX(), target->GetY());
            Magic_Show_s* hitShow =
                magic->CreateMagic(skill->m_hitMagic, 0, 0, 0, id, skillId, 0, at, at, 0, 0, 0, side);
            if (hitShow && map->IsHeiPing())
                MoveMagicToHeiPing(hitShow);
        }
        firstTarget = false;
    }
}
