// The character manager's unit life: the factories that wrap the derived managers' object
// creation, removal, and what happens to the dead: grave mounds, revival and the records of
// units that left the battle.

#include "InterfaceCharacterMgr.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "BattleHelpers.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCharacterSpriteMgr.h"
#include "InterfaceGameMap.h"
#include "RoadLineNode.h"

namespace {

// The block cell a unit is created in. It is kept on the grid, as the unit's own cell is, so
// that the cells it occupies at creation are the ones it releases when it goes.
int CreationColumn(int x)
{
    // A block width of zero or less in the settings would divide by zero or flip the sign, so 1
    // stands in for it.
    const int bw = GCONST.MAPBLOCKWIDTH > 0 ? GCONST.MAPBLOCKWIDTH : 1;
    // With a block width of 40, x 2200 gives column 55 and is held at 52, the last one; x -100
    // gives -2 and is held at 0.
    return std::min(std::max(x / bw, 0), InterfaceCharacterMgr::kBlockColumns - 1);
}

int CreationRow(int y)
{
    const int bh = GCONST.MAPBLOCKHEIGHT > 0 ? GCONST.MAPBLOCKHEIGHT : 1;
    return std::min(std::max(y / bh, 0), InterfaceCharacterMgr::kBlockRows - 1);
}

// The normal drawing size of a unit: its records carry none.
constexpr int32_t kNormalScale = 10000;

// A mound whose hero revived stays until its revive animation has ended.
constexpr uint32_t kMoundKeptFrame = 2147483647u;

// The buff tip of a revived hero.
constexpr int32_t kReviveTip = 329;

// Sets the current and the original side together, so a new unit starts with both equal. Units of
// side 1 are also mirrored and turned.
void SetSides(InterfaceBaseCharacter* unit, int side)
{
    unit->SetSide(side);
    unit->SetOriginalSide(side);
    if (side == 1) {
        unit->SetBodyFlipX(true);
        unit->SetFacing(1);
    }
}

} // namespace

// ---------------------------------------------------------------- factories

InterfaceBaseCharacter* InterfaceCharacterMgr::CreateChar(const CharBase& base, int buttonIndex, int side, int x,
                                                          int y, int dressId)
{
    // The id is spent even when the creation below fails, so the ids of living units may have
    // gaps.
    const uint32_t id = static_cast<uint32_t>(GetAutoID());
    InterfaceBaseCharacter* unit =
        CreatePXHuman(id, base.m_modelName, base.m_id, kNormalScale, x, y, 1, true, dressId);
    if (!unit)
        return nullptr;
    // A hero counts in the alert grid and occupies the map's block grid. The cell comes from the
    // clamped creation position, and RemoveChar must later release the same cell with the same
    // flags.
    AddToNewBlock(true, false, side, CreationColumn(x), CreationRow(y), 1);
    unit->SetHeroBtnIndexValue(buttonIndex);
    // The unit keeps its own index, while the manager keeps only the side's largest, so heroes may
    // be created in any button order.
    SetHeroBtnIndex(side, buttonIndex);
    // The sides must be set before FullfilCharData, which looks up the road zone by the unit's
    // current side.
    SetSides(unit, side);
    FullfilCharData(unit, base);
    if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr())
        sprites->AddHpBar(id, 0, side);
    return unit;
}

// The side given here only files the unit in the block grid; the unit itself does not receive it.
// The caller must set that same side, because RemoveChar takes the alert counters back by the
// unit's own side.
InterfaceBaseCharacter* InterfaceCharacterMgr::CreateArmyChar(const ArmyConfigData& data, int x, int y, int side)
{
    const uint32_t id = static_cast<uint32_t>(GetAutoID());
    InterfaceBaseCharacter* unit = CreatePXHuman(id, data.m_modelName, data.m_id, kNormalScale, x, y, 1, true, 0);
    if (!unit)
        return nullptr;
    AddToNewBlock(false, false, side, CreationColumn(x), CreationRow(y), 1);
    unit->SetRaceType(2);
    FullfilCharData(unit, data);
    return unit;
}

InterfaceBaseCharacter* InterfaceCharacterMgr::CreateNpcChar(const NpcConfigData& data, int side, int x, int y)
{
    // Buildings and the supply cart are made without the creation animation.
    const bool animated = !(data.m_kind == NpcKind::kBuilding || data.m_modelName == "liangche");
    const uint32_t id = static_cast<uint32_t>(GetAutoID());
    InterfaceBaseCharacter* unit = CreatePXHuman(id, data.m_modelName, data.m_id, kNormalScale, x, y, 1, animated, 0);
    if (!unit)
        return nullptr;
    const bool hero = CConfigData::IsHeroType(&data);
    // The hero flag is stored on the unit as well as passed to AddToNewBlock: RemoveChar reads it
    // back to decide what to release.
    if (hero) {
        unit->SetBeHero(true);
        AddHeroArray(id);
    }
    AddToNewBlock(hero, false, side, CreationColumn(x), CreationRow(y), 1);
    SetSides(unit, side);
    unit->SetRaceType(1);
    if (hero)
        AddHeadTop(unit);
    unit->SetWuJiangID(data.m_linkHeroId);
    FullfilCharData(unit, data);
    unit->SetNpcSkillLevel();
    unit->SetActionSpeed(data.m_maxCombo, data.m_comboSpeeds);
    if (CConfigData::IsZaBing(&data)) {
        unit->SetShowHp(false);
    } else if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr()) {
        sprites->AddHpBar(id, 0, side);
    }
    // The birth view is due NPCBORNDELAY frames after the current level frame: at frame 300 with a
    // delay of 30 it is filed for 330. Without a map the count starts from 0.
    if (data.m_bornView > 0) {
        InterfaceGameMap* map = GetFitGameMap();
        const uint32_t level = map ? map->GetMapLevelFrames() : 0;
        AddToNpcBorn(id, level + static_cast<uint32_t>(GCONST.NPCBORNDELAY));
    }
    DealCharHpBar(unit, data.m_hpBarKind);
    return unit;
}

// Builds a leader that lives in its own registry, m_groupHeaders. It sets its fields itself
// instead of calling FullfilCharData, so it gets no road zone, skill frame events or buff immunity
// flags here.
InterfaceBaseCharacter* InterfaceCharacterMgr::CreateNpcGroupHeader(const BaseConfigData& data, int side, int x,
                                                                    int y)
{
    const uint32_t id = static_cast<uint32_t>(GetAutoID());
    InterfaceBaseCharacter* leader = CreateGroupHeader(id, data.m_id, x, y);
    if (!leader)
        return nullptr;
    leader->SetGroupHeader(true);
    RegisterGroupHeader(leader);
    // A leader occupies the block grid but adds no alert ranges. DealCharacterDisappear releases
    // it with the same two flags.
    AddToNewBlock(false, true, side, CreationColumn(x), CreationRow(y), 1);
    SetSides(leader, side);
    leader->SetMelee(data.IsMelee());
    leader->SetSearchRange(data.m_searchMode, data.m_alertRange, data.m_searchRadius, data.m_searchWidth,
                           data.m_searchHeight);
    leader->SetAttackSkill(data.m_attackSkill, leader->GetAttackSkillLevel());
    leader->SetComboSkill(data.m_comboSkill, leader->GetComboSkillLevel());
    leader->SetEffectSkill(data.m_effectSkill, leader->GetEffectSkillLevel());
    leader->SetTuPoSkill(data.m_tuPoSkill, leader->GetTuPoSkillLevel());
    leader->SetJob(data.m_job);
    leader->SetGender(data.m_gender);
    leader->SetCamp(data.m_camp);
    leader->SetRaceType(1);
    const int fps = GCONST.CURRENTFRAMEPERSECOND;
    leader->SetMoveSpeed(fps > 0 ? data.m_moveSpeed / fps : 0);
    // One hit point of one is only nominal: DealCharacterDisappear removes a leader by
    // AllMemberKilled, not by its hit points.
    leader->SetHpMax(1);
    leader->SetHp(1);
    return leader;
}

// Copies the configured combat values onto a unit that already has its position. Each skill is set
// with the level the unit holds at that moment, so this call changes skill ids and leaves levels
// as they were.
void InterfaceCharacterMgr::FullfilCharData(InterfaceBaseCharacter* unit, const BaseConfigData& data)
{
    if (!unit)
        return;
    unit->SetMelee(data.IsMelee());
    unit->SetSearchRange(data.m_searchMode, data.m_alertRange, data.m_searchRadius, data.m_searchWidth,
                         data.m_searchHeight);
    unit->SetAttackSkill(data.m_attackSkill, unit->GetAttackSkillLevel());
    unit->SetComboSkill(data.m_comboSkill, unit->GetComboSkillLevel());
    unit->SetEffectSkill(data.m_effectSkill, unit->GetEffectSkillLevel());
    unit->SetTuPoSkill(data.m_tuPoSkill, unit->GetTuPoSkillLevel());
    unit->SetJiNeng2Skill(data.m_jiNeng2Skill, unit->GetJiNeng2SkillLevel());
    unit->SetJiNeng5Skill(data.m_jiNeng5Skill, unit->GetJiNeng5SkillLevel());
    unit->SetJob(data.m_job);
    unit->SetGender(data.m_gender);
    unit->SetCamp(data.m_camp);
    // The configured speed is per second and the unit's is per frame: 300 at 30 frames per second
    // gives 10. A frame rate of 0 gives speed 0 instead of a division by zero.
    const int fps = GCONST.CURRENTFRAMEPERSECOND;
    unit->SetMoveSpeed(fps > 0 ? data.m_moveSpeed / fps : 0);
    unit->SetAntiBuffFlag(data.m_antiBuffFlags);
    unit->SetSkillSpeakSound(data.m_speakSound);
    if (InterfaceGameMap* map = GetFitGameMap())
        if (const RoadLineNode* zone = map->GetNextRoadZone(unit->GetSide(), NPoint(unit->GetX(), unit->GetY())))
            unit->SetRoadZone(zone->id);

    // Pairs an animation action with the skill whose events it fires: action 5 with the attack
    // skill, 11 with the effect skill. The other skills' events are not added here.
    const struct {
        int32_t action;
        int32_t skill;
    } eventSkills[] = {{5, data.m_attackSkill}, {11, data.m_effectSkill}};
    for (const auto& entry : eventSkills) {
        const SkillBase* skill = g_Config.GetSkillBase(entry.skill);
        if (!skill)
            continue;
        for (const EventAttrData& event : skill->m_events)
            unit->AddAnimatorEvent(entry.action, event.m_frame, event.m_value, event.m_name);
    }
}

// ---------------------------------------------------------------- removal

void InterfaceCharacterMgr::RemoveChar(InterfaceBaseCharacter* unit)
{
    if (!unit)
        return;
    if (InterfaceBuffManager* buffs = GetFitBuffMgr()) {
        buffs->RemoveCharBuff(unit->GetID());
        buffs->RemoveHalo(unit);
    }
    // The flags, side and cell are read from the unit, so this must come before RemovePXHuman,
    // after which the pointer must not be used.
    RemoveToNewBlock(unit->IsBeHero(), unit->IsGroupHeader(), unit->GetSide(), unit->GetRealBlockX(),
                     unit->GetRealBlockY());
    RemovePXHuman(unit);
}

void InterfaceCharacterMgr::RemoveMound(InterfaceBaseCharacter* mound)
{
    if (!mound)
        return;
    // The registry entry goes first, while the mound's id can still be read and before the map
    // deletes the object.
    m_mounds.erase(mound->GetID());
    if (InterfaceGameMap* map = GetFitGameMap())
        map->DeleteBaseCharacter(mound);
}

// ---------------------------------------------------------------- death

void InterfaceCharacterMgr::DealCharacterDisappear()
{
    InterfaceGameMap* map = GetFitGameMap();
    const uint32_t level = map ? map->GetMapLevelFrames() : 0;
    InterfaceBuffManager* buffs = GetFitBuffMgr();
    // The iterator moves on through erase or by hand. The steps called inside must not erase the
    // current id from this set, or the iterator would dangle; adding ids is harmless in a
    // std::map.
    for (auto it = m_disappearSet.begin(); it != m_disappearSet.end();) {
        InterfaceBaseCharacter* unit = FindPXCharacterByID(it->first);
        // An id whose unit has gone can never disappear: it leaves the set with nothing done.
        if (unit && !unit->IsNeedDisappear()) {
            ++it;
            continue;
        }
        if (unit) {
            UpdateCharStateOnce(unit);
            // The dead unit gets its mound here but stays registered; DealMoundDisappear later
            // removes or revives it. The mound can be null, hence the check below.
            InterfaceBaseCharacter* mound = CreateMound(unit);
            // A unit that will revive keeps its buffs; one that is finally dead loses them now.
            if (!unit->IsWillReturnLife() && buffs)
                buffs->RemoveCharBuff(unit->GetID());
            unit->SetNeedDisapper(false);
            unit->ClearComboTargetID();
            // A reviving unit's mound gets its own end frame: at level frame 500 with
            // RELIVEMOUNDFRAME 60 it is 560, and the revival happens in the first pass after that
            // frame.
            if (unit->IsWillReturnLife() && mound)
                mound->SetMoundDeleteFrame(level + static_cast<uint32_t>(GCONST.RELIVEMOUNDFRAME));
        }
        it = m_disappearSet.erase(it);
    }

    for (auto it = m_groupHeaders.begin(); it != m_groupHeaders.end();) {
        InterfaceBaseCharacter* leader = it->second;
        if (!leader || !leader->AllMemberKilled()) {
            ++it;
            continue;
        }
        // The cells are released and the entry erased before the map deletes the leader, so
        // nothing reads a deleted object.
        RemoveToNewBlock(false, true, leader->GetSide(), leader->GetRealBlockX(), leader->GetRealBlockY());
        it = m_groupHeaders.erase(it);
        if (map)
            map->DeleteGroupHeader(leader);
    }
}

// Decides what becomes of each mound and its dead master once the mound's delete frame has passed:
// the master is recorded and removed, or it revives. Without a map there is no level frame, and
// nothing happens.
void InterfaceCharacterMgr::DealMoundDisappear()
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!map)
        return;
    const uint32_t level = map->GetMapLevelFrames();
    // Ids first: a step removes mounds and units from the registries it walks.
    ScratchVectorStack<uint32_t>::Lease idLease(m_idScratch);
    std::vector<uint32_t>& ids = *idLease;
    for (const auto& entry : m_mounds)
        ids.push_back(entry.first);

    for (uint32_t moundId : ids) {
        // Looked up again because an earlier step of this walk may have removed this mound.
        auto found = m_mounds.find(moundId);
        if (found == m_mounds.end() || !found->second)
            continue;
        InterfaceBaseCharacter* mound = found->second;
        const uint32_t deleteFrame = mound->GetMoundDeleteFrame();
        InterfaceBaseCharacter* master =
            mound->GetMoundMasterID() != 0 ? FindPXCharacterByID(mound->GetMoundMasterID()) : nullptr;

        // A mound without a living registry entry for its master, or with master id 0, simply goes
        // once its frame has passed.
        if (!master) {
            if (level > deleteFrame)
                RemoveMound(mound);
            continue;
        }
        // The equality starts the fade in one single frame: with a delete frame of 600 and a fade
        // of 30, at level frame 570. The sum is 64-bit so that it cannot wrap.
        if (!master->IsWillReturnLife() &&
            int64_t(level) + GCONST.MOUNDDISAPPEARFADEOUT == int64_t(deleteFrame))
            mound->DoFadeOut();
        if (level <= deleteFrame)
            continue;

        // Once the level's logic has ended, even a unit due to revive is recorded and removed as
        // dead.
        if (!master->IsWillReturnLife() || map->IsLogicLevelEnd()) {
            if (!master->IsBuild()) {
                DeadHeroInfo info;
                info.side = master->GetOriginalSide();
                info.hp = master->GetHp();
                info.anger = master->GetAnger();
                info.waveIndex = master->GetBelongWaveIndex();
                info.hero = master->IsBeHero();
                info.roleId = master->GetRoleID();
                // Units sharing a hero id, such as several troops of one kind, append to one list.
                // The record must be filled before RemoveChar, which ends the unit.
                m_deadHeroes[master->GetHeroID()].push_back(info);
            }
            RemoveChar(master);
            RemoveMound(mound);
            continue;
        }

        // The master revives with its share of its maximum hit points.
        master->ChangeState(CHARSTATE_NORMAL);
        // Cleared so that a later death is final unless the flag is set again.
        master->SetWillReturnLife(false);
        // The share is in ten-thousandths: 20000 maximum hit points with 3000 give 6000. A
        // negative result becomes 0, and the share is passed negated because a negative change
        // heals.
        const int64_t share = std::max<int64_t>(SaturatedMulDiv(master->GetHpMax(), master->GetReliveHp(), 10000), 0);
        master->ChangeHp(-share);
        if (!master->IsBeHero()) {
            RemoveMound(mound);
            continue;
        }
        // The hero's mound is cut loose from its master, so a later pass cannot revive or remove
        // the hero through it again.
        mound->SetMoundMasterID(0);
        mound->SetMoundDeleteFrame(kMoundKeptFrame);
        mound->setReliveAnimation();
        // The hero stays hidden until RELIVEDELAYTIME frames from now; the end frame is set before
        // the change to the hidden state.
        master->SetIdleHidFrames(level + static_cast<uint32_t>(GCONST.RELIVEDELAYTIME));
        master->ChangeState(CHARSTATE_HIDDEN);
        ShowAddBuffTips(master, kReviveTip, 0);
    }
}
