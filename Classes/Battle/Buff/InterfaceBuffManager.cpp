#include "InterfaceBuffManager.h"

#include <algorithm>

#include "BattleHelpers.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "NPoint.h"

namespace {

struct TypeValue {
    int32_t type;
    uint64_t value;
};

// Status colour of each effect type.
constexpr TypeValue kColours[] = {
    {1001, 0x4},        {1002, 0x8},         {1003, 0x20},        {1004, 0x40000},
    {1010, 0x1},        {1011, 0x2},         {1012, 0x10},        {1013, 0x80},
    {1014, 0x200},      {1015, 0x400},       {1016, 0x2000000},   {1017, 0x8000000},
    {1018, 0x100},      {1019, 0x40},        {1022, 0x800},       {1023, 0x2000},
    {1027, 0x800000},   {1028, 0x4000},      {1029, 0x8000},      {1030, 0x10000},
    {1031, 0x20000},    {1033, 0x40000000},  {1034, 0x100000},    {1035, 0x1000000},
    {1041, 0x800000000}, {1042, 0x4000000},  {1052, 0x20000000},  {1060, 0x80000000},
    {1061, 0x100000000}, {1062, 0x200000000}, {1064, 0x400000000}, {1065, 0x1000000000},
};

// Tip shown when an effect of the type is added (only types 1001-1027 have one).
constexpr TypeValue kAddTips[] = {
    {1001, 312}, {1002, 322}, {1003, 324}, {1009, 317}, {1010, 320}, {1011, 340},
    {1012, 302}, {1013, 326}, {1014, 332}, {1015, 339}, {1017, 352}, {1018, 342},
    {1019, 313}, {1022, 307}, {1023, 307}, {1027, 307},
};

// Anti-buff flag that makes a unit immune to the type.
constexpr TypeValue kAntiBuffBits[] = {
    {EffectType::kFear, 16},     {EffectType::kSideChange, 32}, {EffectType::kChaos, 64},
    {EffectType::kStunA, 128},   {EffectType::kStunB, 256},     {EffectType::kExecute, 512},
    {EffectType::kAngerUp, 1024}, {EffectType::kAngerDown, 1024}, {EffectType::kSilence, 2048},
};

template <size_t N>
uint64_t Lookup(const TypeValue (&table)[N], int32_t type)
{
    for (const TypeValue& entry : table)
        if (entry.type == type)
            return entry.value;
    return 0;
}

constexpr int32_t kTipTaunt = 325;

bool SameAttrChanges(const std::vector<AttrAddorReduce>& a, const std::vector<AttrAddorReduce>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].m_attrType != b[i].m_attrType || a[i].m_add != b[i].m_add)
            return false;
    return true;
}

} // namespace

std::map<int32_t, BUFFMAGICNODE>& InterfaceBuffManager::m_mapBuffMagic = BuffMagicTable::Get();

InterfaceBuffManager::InterfaceBuffManager() = default;

InterfaceBuffManager::~InterfaceBuffManager() = default;

InterfaceCharacterMgr* InterfaceBuffManager::GetFitCharMgr() { return nullptr; }
InterfaceMagicSpriteMgr* InterfaceBuffManager::GetFitMagicSpriteMgr() { return nullptr; }
InterfaceDamageManager* InterfaceBuffManager::GetDamageMgr() { return nullptr; }
InterfaceGameMap* InterfaceBuffManager::GetFitGameMap() { return nullptr; }

int32_t InterfaceBuffManager::GetMagicByBuff(int32_t effectId)
{
    auto it = BuffMagicTable::Get().find(effectId);
    return it == BuffMagicTable::Get().end() ? -1 : it->second.m_magicId;
}

// ---------------------------------------------------------------- walk bookkeeping

InterfaceBuffManager::WalkGuard::~WalkGuard()
{
    if (--m_mgr.m_nWalkDepth == 0 && m_mgr.m_bNeedSweep)
        m_mgr.Sweep();
}

void InterfaceBuffManager::Sweep()
{
    m_bNeedSweep = false;
    for (auto it = m_mapBuffList.begin(); it != m_mapBuffList.end();) {
        BuffList& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<BuffData>& r) { return !r || r->m_bRemoved; }),
                   list.end());
        it = list.empty() ? m_mapBuffList.erase(it) : std::next(it);
    }
}

InterfaceBaseCharacter* InterfaceBuffManager::FindUnit(uint32_t id)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    return mgr && id != 0 ? mgr->FindPXCharacterByID(id) : nullptr;
}

InterfaceBuffManager::BuffList* InterfaceBuffManager::FindList(uint32_t unitId)
{
    auto it = m_mapBuffList.find(unitId);
    return it == m_mapBuffList.end() ? nullptr : &it->second;
}

BuffData* InterfaceBuffManager::LiveRecordAt(uint32_t unitId, size_t index, bool& pastEnd)
{
    BuffList* list = FindList(unitId);
    pastEnd = !list || index >= list->size();
    if (pastEnd)
        return nullptr;
    BuffData* record = (*list)[index].get();
    return record && !record->m_bRemoved ? record : nullptr;
}

std::vector<BuffData*> InterfaceBuffManager::GetBuffs(uint32_t unitId) const
{
    std::vector<BuffData*> out;
    auto it = m_mapBuffList.find(unitId);
    if (it != m_mapBuffList.end())
        for (const auto& record : it->second)
            if (record && !record->m_bRemoved)
                out.push_back(record.get());
    return out;
}

// ---------------------------------------------------------------- tables and tests

uint64_t InterfaceBuffManager::BuffIDToBodyColor(int32_t type)
{
    return Lookup(kColours, type);
}

int32_t InterfaceBuffManager::GetAddBuffTip(int32_t type)
{
    return static_cast<int32_t>(Lookup(kAddTips, type));
}

bool InterfaceBuffManager::IsCanAddBuff(InterfaceBaseCharacter* unit, int32_t type, int32_t kind)
{
    if (!unit || unit->IsBuild())
        return false;
    if (kind == EffectKind::kDebuff && (unit->IsWuDi() || unit->IsImmuneDebuff()))
        return false;
    const uint64_t bit = Lookup(kAntiBuffBits, type);
    return bit == 0 || (unit->GetAntiBuffFlag() & bit) == 0;
}

bool InterfaceBuffManager::IsDebuff(int32_t effectId)
{
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    return effect && effect->m_kind == EffectKind::kDebuff;
}

bool InterfaceBuffManager::IsBuff(int32_t effectId)
{
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    return effect && effect->m_kind == EffectKind::kBuff;
}

bool InterfaceBuffManager::IsBuffHappened(int64_t chance)
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!map)
        return false;
    const float r = map->GetMapRand_0_1();
    return static_cast<float>(chance) >= r * 10000.0f;
}

bool InterfaceBuffManager::IsBuffOver(const BuffData& record, uint32_t frame)
{
    const int64_t end = int64_t(GCONST.CURRENTFRAMEPERSECOND) * record.m_nDuration + record.m_dwStartFrame;
    return end < int64_t(frame);
}

bool InterfaceBuffManager::NeedStartBuff(const BuffData& record, uint32_t frame) const
{
    const EffectBase* effect = g_Config.GetEffectBase(record.m_nEffectId);
    if (!effect || effect->m_baseDuration <= 0 || effect->m_tickCount <= record.m_nTicks)
        return false;
    const int64_t period = int64_t(effect->m_baseDuration / effect->m_tickCount) * GCONST.CURRENTFRAMEPERSECOND;
    return int64_t(frame) >= period + record.m_dwLastTickFrame;
}

void InterfaceBuffManager::ShowTypeTips(InterfaceBaseCharacter* unit, int32_t tip, int32_t value)
{
    if (unit && tip > 0)
        DealHurtInfo(unit, tip, value);
}

void InterfaceBuffManager::ShowAddBuffTips(InterfaceBaseCharacter* unit, int32_t type, int32_t value)
{
    if (unit && unit->IsBeHero())
        ShowTypeTips(unit, GetAddBuffTip(type), value);
}

int64_t InterfaceBuffManager::EffectChance(const EffectBase& effect, int32_t level, int64_t bonus)
{
    return SaturateToInt64(WideInt(effect.m_baseChance) + WideInt(level) * effect.m_levelChance + bonus);
}

std::vector<DamageRule> InterfaceBuffManager::ScaleRules(const std::vector<DamageRule>& rules,
                                                         const std::vector<DamageRule>& perLevel, int32_t level)
{
    std::vector<DamageRule> out = rules;
    for (size_t i = 0; i < out.size() && i < perLevel.size(); ++i) {
        out[i].flat = SaturateToInt64(WideInt(out[i].flat) + WideInt(level) * perLevel[i].flat);
        out[i].percent = SaturateToInt64(WideInt(out[i].percent) + WideInt(level) * perLevel[i].percent);
        out[i].hpPercent = SaturateToInt64(WideInt(out[i].hpPercent) + WideInt(level) * perLevel[i].hpPercent);
        out[i].refPercent = SaturateToInt64(WideInt(out[i].refPercent) + WideInt(level) * perLevel[i].refPercent);
    }
    return out;
}

int32_t InterfaceBuffManager::SkillLevelOf(InterfaceBaseCharacter* unit, int32_t skillId)
{
    if (!unit)
        return 1;
    if (unit->GetAttackSkill() == skillId)
        return unit->GetAttackSkillLevel();
    if (unit->GetComboSkill() == skillId)
        return unit->GetComboSkillLevel();
    if (unit->GetEffectSkill() == skillId)
        return unit->GetEffectSkillLevel();
    if (unit->GetJiNeng2Skill() == skillId)
        return unit->GetJiNeng2SkillLevel();
    if (unit->GetJiNeng5Skill() == skillId)
        return unit->GetJiNeng5SkillLevel();
    return 1;
}

// ---------------------------------------------------------------- adding

void InterfaceBuffManager::AddBuff(uint32_t unitId, uint32_t mainTargetId, int32_t effectId, int32_t skillId,
                                   int32_t level, const DamagetResult& hit, uint32_t casterId, bool startNow,
                                   bool noAttrChange, int32_t side, const std::vector<uint32_t>* attackers,
                                   int32_t soulId, int32_t soulLevel)
{
    WalkGuard guard(*this);
    InterfaceBaseCharacter* unit = FindUnit(unitId);
    const EffectBase* effect = g_Config.GetEffectBase(effectId);
    if (!unit || unit->IsDead() || unit->IsComboDead() || !effect)
        return;
    const int32_t type = effect->m_effectType;
    if (!IsCanAddBuff(unit, type, effect->m_kind))
        return;

    // Chance.
    InterfaceBaseCharacter* caster = FindUnit(casterId);
    int64_t chance = EffectChance(*effect, level, caster ? caster->GetRealBuffHappenRate() : 0);
    if (type == EffectType::kSideChange && unit->GetLevel() > level) {
        const int64_t perLevel = effect->m_rules.empty() ? 0 : effect->m_rules[0].flat;
        const int64_t d = SaturateToInt64(WideInt(unit->GetLevel() - level) * perLevel);
        chance = d < chance ? chance - d : 0;
        if (!effect->m_secondRules.empty() && chance < effect->m_secondRules[0].flat)
            chance = effect->m_secondRules[0].flat;
    }
    if (type != EffectType::kReturnLife && !IsBuffHappened(chance))
        return;

    // Replacement and exclusion. A record blocking the new effect does not end the scan: the
    // lower-priority records after it still go (the data is built on that).
    bool silent = false;
    bool blocked = false;
    const int64_t group = effect->m_exclusionGroup;
    for (size_t i = 0;; ++i) {
        bool pastEnd = false;
        BuffData* record = LiveRecordAt(unitId, i, pastEnd);
        if (pastEnd)
            break;
        if (!record)
            continue;
        bool remove = false;
        if (effect->m_replaceSameCaster) {
            if (record->m_nEffectId == effectId && record->m_dwCasterId == casterId) {
                remove = true;
                silent = true;
            }
        } else if (effect->m_replaceSameType) {
            remove = record->m_nType == type && SameAttrChanges(record->m_vecAttrChanges, effect->m_attrChanges);
        } else if (group > 0) {
            const EffectBase* other = g_Config.GetEffectBase(record->m_nEffectId);
            if (other && other->m_exclusionGroup == group) {
                if (other->m_priority > effect->m_priority)
                    blocked = true;
                else
                    remove = true;
            }
        }
        if (remove)
            RemoveBuff(unitId, *record);
    }
    // An end action of a removed record may have killed the unit.
    unit = FindUnit(unitId);
    if (blocked || !unit || unit->IsDead() || unit->IsComboDead())
        return;

    unit->AddBodyColor(effectId);
    auto record = std::make_unique<BuffData>();
    InterfaceGameMap* map = GetFitGameMap();
    const uint32_t frame = map ? map->GetMapLevelFrames() : 0;
    record->m_dwStartFrame = frame;
    record->m_dwLastTickFrame = frame;
    record->m_nEffectId = effectId;
    record->m_nLevel = level;
    record->m_nType = type;
    record->m_HitResult = hit;
    record->m_dwCasterId = casterId;
    record->m_dwMainTargetId = mainTargetId;
    record->m_nSide = side;
    const SkillBase* skill = g_Config.GetSkillBase(skillId);
    record->m_bPassive = skill && skill->m_kind == SkillKind::kPassive;
    record->m_nSkillId = skillId;
    if (attackers)
        record->m_vecAttackers = *attackers;
    record->m_vecRules = ScaleRules(effect->m_rules, effect->m_levelRules, level);
    record->m_vecSecondRules = ScaleRules(effect->m_secondRules, effect->m_secondLevelRules, level);
    if (!noAttrChange)
        record->m_vecAttrChanges = effect->m_attrChanges;
    record->m_nDuration = ClampToInt32(SaturateToInt64(WideInt(effect->m_baseDuration) + WideInt(level) * effect->m_levelDuration));
    // Soul skills are of kind 6.
    if (skill && skill->m_kind == SkillKind::kAnywhere && soulId > 0)
        if (const ZhanHunData* soul = g_Config.GetZhanHunData(soulId, soulLevel))
            record->m_vecRules = soul->m_rules;

    BuffData* added = record.get();
    m_mapBuffList[unitId].push_back(std::move(record));
    if (!silent)
        ShowAddBuffTips(unit, type, 0);
    if (startNow)
        StartBuff(unitId, *added);
}

void InterfaceBuffManager::AddSkillBuff(InterfaceBaseCharacter* caster, int32_t skillId, int32_t level,
                                        uint32_t mainTargetId, int32_t hitIndex, const DamagetResult& result,
                                        int32_t triggerKind, int32_t side, const HaloData* halo,
                                        const std::map<uint32_t, InterfaceBaseCharacter*>* targetMap,
                                        const std::vector<uint32_t>* attackers, int32_t soulId, int32_t soulLevel)
{
    WalkGuard guard(*this);
    const SkillBase* skill = g_Config.GetSkillBase(skillId);
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!skill || !mgr)
        return;
    const uint32_t casterId = caster ? caster->GetID() : 0;
    const uint32_t casterTarget = caster ? caster->GetTargetID() : 0;
    if (caster)
        side = caster->GetSide();
    const int64_t bonus = caster ? caster->GetRealBuffHappenRate() : 0;
    // The halo's effect is copied first: adding a buff may add halos and move the halo list.
    const int32_t haloEffect = halo ? halo->m_nEffectId : 0;
    const int32_t* effects = halo ? &haloEffect : skill->m_effectList.data();
    const size_t effectCount = halo ? 1 : skill->m_effectList.size();
    const std::vector<uint32_t> noAttackers;

    for (size_t effectIndex = 0; effectIndex < effectCount; ++effectIndex) {
        const int32_t effectId = effects[effectIndex];
        const EffectBase* effect = g_Config.GetEffectBase(effectId);
        if (!effect || effect->m_triggerKind != triggerKind)
            continue;

        ScratchVectorStack<uint32_t>::Lease targetLease(m_idScratch);
        std::vector<uint32_t>& targets = *targetLease;
        if (skill->m_kind == SkillKind::kPassive) {
            targets.push_back(mainTargetId);
        } else {
            ScratchVectorStack<InterfaceBaseCharacter*>::Lease foundLease(m_unitScratch);
            std::vector<InterfaceBaseCharacter*>& found = *foundLease;
            NPoint point;
            // The given unit of a target rule that names one: the hit's target, else the
            // caster's own target.
            InterfaceBaseCharacter* given = FindUnit(mainTargetId != 0 ? mainTargetId : casterTarget);
            if (InterfaceBaseCharacter::NewFindTargetForAll(mgr, caster, skillId, effectId,
                                                            InterfaceBaseCharacter::kSourceBuffEffect, found, point,
                                                            given, side, targetMap) == 0)
                continue;
            for (InterfaceBaseCharacter* unit : found)
                if (unit)
                    targets.push_back(unit->GetID());
        }
        if (effect->m_effectType == EffectType::kTaunt)
            ShowTypeTips(caster, kTipTaunt, 0);

        for (uint32_t targetId : targets) {
            switch (effect->m_applyMode) {
            case EffectApplyMode::kAddAndStart:
            case EffectApplyMode::kAdd:
                AddBuff(targetId, mainTargetId, effectId, skillId, level, result, casterId,
                        effect->m_applyMode == EffectApplyMode::kAddAndStart, hitIndex != 0, side, attackers, soulId,
                        soulLevel);
                break;
            case EffectApplyMode::kAtOnce: {
                InterfaceBaseCharacter* target = FindUnit(targetId);
                if (!IsCanAddBuff(target, effect->m_effectType, effect->m_kind))
                    break;
                // A failed roll ends the whole call: no further targets, no further effects.
                if (!IsBuffHappened(EffectChance(*effect, level, bonus)))
                    return;
                std::vector<DamageRule> rules = ScaleRules(effect->m_rules, effect->m_levelRules, level);
                std::vector<DamageRule> second = ScaleRules(effect->m_secondRules, effect->m_secondLevelRules, level);
                const std::vector<AttrAddorReduce> noChanges;
                StartBuff(targetId, mainTargetId, effectId, level, result, casterId, effect->m_effectType, rules,
                          second, hitIndex != 0 ? noChanges : effect->m_attrChanges, true, side,
                          skill->m_kind == SkillKind::kPassive, attackers ? *attackers : noAttackers);
                break;
            }
            default:
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- starting, ending, removing

void InterfaceBuffManager::StartBuff(uint32_t unitId, BuffData& record)
{
    WalkGuard guard(*this);
    StartBuff(unitId, record.m_dwMainTargetId, record.m_nEffectId, record.m_nLevel, record.m_HitResult,
              record.m_dwCasterId, record.m_nType, record.m_vecRules, record.m_vecSecondRules,
              record.m_vecAttrChanges, false, record.m_nSide, record.m_bPassive, record.m_vecAttackers);
    InterfaceGameMap* map = GetFitGameMap();
    record.m_dwLastTickFrame = map ? map->GetMapLevelFrames() : 0;
    ++record.m_nTicks;
}

void InterfaceBuffManager::EndBuff(uint32_t unitId, BuffData& record)
{
    WalkGuard guard(*this);
    EndBuffAction(unitId, record, true);
}

void InterfaceBuffManager::RemoveBuff(uint32_t unitId, BuffData& record)
{
    WalkGuard guard(*this);
    RemoveBuffRecord(unitId, record, true);
}

void InterfaceBuffManager::RemoveBuffRecord(uint32_t unitId, BuffData& record, bool burst)
{
    if (record.m_bRemoved)
        return;
    // Marked first: an end action that reaches this unit again must not end the record twice.
    record.m_bRemoved = true;
    m_bNeedSweep = true;
    EndBuffAction(unitId, record, burst);
    if (InterfaceBaseCharacter* unit = FindUnit(unitId))
        unit->RemoveBodyColor(record.m_nEffectId);
}

void InterfaceBuffManager::RemoveCharBuff(uint32_t unitId)
{
    WalkGuard guard(*this);
    for (size_t i = 0;; ++i) {
        bool pastEnd = false;
        BuffData* record = LiveRecordAt(unitId, i, pastEnd);
        if (pastEnd)
            break;
        if (record)
            RemoveBuffRecord(unitId, *record, false);
    }
}

void InterfaceBuffManager::Clear()
{
    for (auto& entry : m_mapBuffList)
        for (auto& record : entry.second)
            if (record)
                record->m_bRemoved = true;
    m_bNeedSweep = true;
    m_vecHalo.clear();
    m_setEveryDead.clear();
    if (m_nWalkDepth == 0)
        Sweep();
}

void InterfaceBuffManager::UpdateBuff()
{
    WalkGuard guard(*this);
    InterfaceGameMap* map = GetFitGameMap();
    const uint32_t frame = map ? map->GetMapLevelFrames() : 0;
    // Units and records added during the step wait for the next frame.
    std::vector<std::pair<uint32_t, size_t>> units;
    for (const auto& entry : m_mapBuffList)
        units.emplace_back(entry.first, entry.second.size());
    for (const auto& unit : units) {
        for (size_t i = 0; i < unit.second; ++i) {
            bool pastEnd = false;
            BuffData* record = LiveRecordAt(unit.first, i, pastEnd);
            if (pastEnd)
                break;
            if (!record)
                continue;
            if (IsBuffOver(*record, frame))
                RemoveBuff(unit.first, *record);
            else if (NeedStartBuff(*record, frame))
                StartBuff(unit.first, *record);
        }
    }
}

// ---------------------------------------------------------------- halos, souls, gems, wings

void InterfaceBuffManager::AddHaloMembers(InterfaceBaseCharacter* owner, HaloData& halo, int32_t level)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    ScratchVectorStack<InterfaceBaseCharacter*>::Lease foundLease(m_unitScratch);
    std::vector<InterfaceBaseCharacter*>& found = *foundLease;
    NPoint point;
    InterfaceBaseCharacter::NewFindTargetForAll(mgr, owner, halo.m_nSkillId, halo.m_nEffectId,
                                                InterfaceBaseCharacter::kSourceBuffEffect, found, point, owner,
                                                owner->GetOriginalSide(), nullptr);
    ScratchVectorStack<uint32_t>::Lease idLease(m_idScratch);
    std::vector<uint32_t>& ids = *idLease;
    for (InterfaceBaseCharacter* unit : found)
        if (unit)
            ids.push_back(unit->GetID());
    for (uint32_t id : ids) {
        AddSkillBuff(owner, halo.m_nSkillId, level, id, 0, DamagetResult(), EffectTrigger::kPassive,
                     owner->GetOriginalSide(), &halo);
        ++halo.m_nCount;
        halo.m_vecIds.push_back(id);
    }
}

void InterfaceBuffManager::CreateHalo(InterfaceBaseCharacter* unit, int32_t extraSkillId)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!unit || !mgr)
        return;
    WalkGuard guard(*this);
    const uint32_t unitId = unit->GetID();
    const int race = unit->GetRaceType();
    if (race == 0 || race == 1) {
        const CharBase* base = g_Config.GetCharBase(race == 0 ? unit->GetHeroID() : unit->GetWuJiangID());
        if (base) {
            std::vector<std::pair<int32_t, int32_t>> skills; // (skill, level)
            if (base->m_jiNeng2Skill > 0 && unit->GetJiNeng2SkillLevel() > 0)
                skills.emplace_back(base->m_jiNeng2Skill, unit->GetJiNeng2SkillLevel());
            if (base->m_jiNeng5Skill > 0 && unit->GetJiNeng5SkillLevel() > 0)
                skills.emplace_back(base->m_jiNeng5Skill, unit->GetJiNeng5SkillLevel());
            if (extraSkillId > 0)
                skills.emplace_back(extraSkillId, SkillLevelOf(unit, extraSkillId));
            for (const auto& entry : skills) {
                const SkillBase* skill = g_Config.GetSkillBase(entry.first);
                if (!skill || skill->m_kind != SkillKind::kPassive)
                    continue;
                for (int32_t effectId : skill->m_effectList) {
                    const EffectBase* effect = g_Config.GetEffectBase(effectId);
                    if (!effect || effect->m_triggerKind != EffectTrigger::kPassive)
                        continue;
                    HaloData halo;
                    halo.m_dwOwnerId = unitId;
                    halo.m_nSkillId = entry.first;
                    halo.m_nEffectId = effectId;
                    halo.m_nCapacity = effect->m_haloCapacity;
                    // The owner's own halo takes every unit found, whatever its capacity.
                    AddHaloMembers(unit, halo, entry.second);
                    m_vecHalo.push_back(halo);
                }
            }
        }
    }

    // The new unit joins the halos of other units that have room and reach it.
    for (size_t i = 0; i < m_vecHalo.size(); ++i) {
        HaloData& halo = m_vecHalo[i];
        if (halo.m_nCount >= halo.m_nCapacity || halo.m_dwOwnerId == unitId ||
            std::find(halo.m_vecIds.begin(), halo.m_vecIds.end(), unitId) != halo.m_vecIds.end())
            continue;
        InterfaceBaseCharacter* owner = FindUnit(halo.m_dwOwnerId);
        if (!owner)
            continue;
        bool reached = false;
        {
            ScratchVectorStack<InterfaceBaseCharacter*>::Lease foundLease(m_unitScratch);
            std::vector<InterfaceBaseCharacter*>& found = *foundLease;
            NPoint point;
            InterfaceBaseCharacter::NewFindTargetForAll(mgr, owner, halo.m_nSkillId, halo.m_nEffectId,
                                                        InterfaceBaseCharacter::kSourceBuffEffect, found, point,
                                                        owner, owner->GetOriginalSide(), nullptr);
            reached = std::find(found.begin(), found.end(), unit) != found.end();
        }
        if (!reached)
            continue;
        const HaloData copy = halo;
        AddSkillBuff(owner, copy.m_nSkillId, SkillLevelOf(owner, copy.m_nSkillId), unitId, 0, DamagetResult(),
                     EffectTrigger::kPassive, owner->GetOriginalSide(), &copy);
        ++m_vecHalo[i].m_nCount;
        m_vecHalo[i].m_vecIds.push_back(unitId);
    }
}

void InterfaceBuffManager::RemoveHalo(InterfaceBaseCharacter* unit)
{
    if (!unit)
        return;
    WalkGuard guard(*this);
    const uint32_t ownerId = unit->GetID();
    std::vector<uint32_t> holders;
    for (const auto& entry : m_mapBuffList)
        holders.push_back(entry.first);
    for (uint32_t holder : holders) {
        for (size_t i = 0;; ++i) {
            bool pastEnd = false;
            BuffData* record = LiveRecordAt(holder, i, pastEnd);
            if (pastEnd)
                break;
            if (record && record->m_bPassive && record->m_dwCasterId == ownerId)
                RemoveBuff(holder, *record);
        }
    }
    m_vecHalo.erase(std::remove_if(m_vecHalo.begin(), m_vecHalo.end(),
                                   [ownerId](const HaloData& h) { return h.m_dwOwnerId == ownerId; }),
                    m_vecHalo.end());
}

void InterfaceBuffManager::CreateZhanHun(InterfaceBaseCharacter* unit,
                                         const std::vector<std::pair<int32_t, int32_t>>& souls)
{
    if (!unit)
        return;
    WalkGuard guard(*this);
    for (const auto& soul : souls)
        if (const ZhanHunData* row = g_Config.GetZhanHunData(soul.first, soul.second))
            AddSkillBuff(unit, row->m_value, 1, unit->GetID(), 1, DamagetResult(), EffectTrigger::kPassive,
                         unit->GetSide(),
                         nullptr, nullptr, nullptr, soul.first, soul.second);
    unit->SetZhanHunList(souls);
}

void InterfaceBuffManager::CreateGemSkill(InterfaceBaseCharacter* unit, int32_t skillId)
{
    if (!unit || skillId <= 0)
        return;
    const int race = unit->GetRaceType();
    if (race != 0 && race != 1)
        return;
    if (!g_Config.GetCharBase(race == 0 ? unit->GetHeroID() : unit->GetWuJiangID()))
        return;
    AddSkillBuff(unit, skillId, 1, unit->GetID(), 1, DamagetResult(), EffectTrigger::kPassive, unit->GetSide());
}

void InterfaceBuffManager::CreateWing(InterfaceBaseCharacter* unit, int32_t skillId)
{
    CreateGemSkill(unit, skillId);
}
