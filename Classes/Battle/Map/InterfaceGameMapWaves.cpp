// The level's waves and triggers: what is due in a step (Update's last phase) and the creation of
// the units they bring, the players' heroes and the base buildings, with their attributes, trees
// and birth effects. Nothing here draws from the random stream.

#include "InterfaceGameMap.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "BattleHelpers.h"
#include "BattleKinds.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceBuffManager.h"
#include "InterfaceCamera.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceCharacterSpriteMgr.h"
#include "InterfaceDamageManager.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"

namespace {

// Troop waves of these indices and above spawn nothing.
constexpr int kArmyWaveLimit = 11;
// Troop wave indices whose troop is chosen by the wave's troop type.
constexpr bool IsTypedArmyWave(int index)
{
    // Typed waves look up the one troop entry named by the wave's armytype and need a
    // configuration of kind kArmySingle. Other indices below the limit try the types 3, 2 and 1 in
    // turn and need kArmySoldiers.
    return index == 1 || index == 2;
}
// Troop configuration kinds (the army row's value): grouped soldiers counted by the army-size
// table, and the single troops of the typed waves.
constexpr int32_t kArmySoldiers = 1;
constexpr int32_t kArmySingle = 2;
// The NPC wave that carries the damage of earlier fights.
constexpr int kInheritWave = 99;
// Both the threshold at which an NPC is not created at all and the divisor of the lost share: 2500
// is a quarter of the hit points, 10000 all of them.
constexpr int kInheritAll = 10000;

// Members and leaders of a group get the next two trees. The last two are for units outside a
// group: heroes of the battle input take one of them as their main tree, and kTreeNpc as their
// auto-fight tree in either case.
constexpr const char* kTreeMember = "sanguo_member";
constexpr const char* kTreeHeader = "sanguo_header";
constexpr const char* kTreeNpc = "sanguo_npc";
constexpr const char* kTreeManual = "sanguo_manual";

// A record without a design name gives its unit no tree (there is none to build).
void GiveTree(InterfaceBaseCharacter* unit, const std::string& name)
{
    if (!name.empty())
        unit->AddBehaviorTree(name);
}

// The triggers whose key (a wave or a special NPC) has died out fire once: their wave is due.
// The due lists of a step are sorted and free of repeats, as sets would be, in reused storage.
void InsertSorted(std::vector<int>& list, int value)
{
    // lower_bound gives the first element that is not below the value, so an equal element there
    // means the value is already listed. With {2, 5}, inserting 3 gives {2, 3, 5}, and inserting 5
    // changes nothing. The list must already be ascending.
    const auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value)
        list.insert(at, value);
}

// Needs an ascending list, which InsertSorted keeps up for the due lists. For the level data's own
// index lists, whose order is not guaranteed here, use Contains.
bool ContainsSorted(const std::vector<int>& list, int value)
{
    return std::binary_search(list.begin(), list.end(), value);
}

// The map's key is a template parameter because waves and special NPCs are looked up through
// different maps and sets. `triggers` loses the entries that fire, while `dead` is left as it is,
// so an entry registered later under a key that is still marked dead fires at the next call.
template <typename Key>
void TakeWavesStartedByDeaths(std::map<Key, int>& triggers, const std::set<Key>& dead, std::vector<int>& due)
{
    for (auto it = triggers.begin(); it != triggers.end();) {
        if (!dead.count(it->first)) {
            ++it;
            continue;
        }
        InsertSorted(due, it->second);
        // erase returns the following iterator. Advancing `it` after erasing its element would be
        // undefined, which is why the loop header has no increment.
        it = triggers.erase(it);
    }
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Seconds become frames and are added to the current level frame in 64 bits, then clamped, so a
// huge interval ends at the 32-bit limit and does not wrap into the past. At 30 frames a second,
// level frame 300 and 5 seconds give 450.
int32_t LevelFramesAfter(int64_t level, int64_t seconds)
{
    return ClampToInt32(level + seconds * GCONST.CURRENTFRAMEPERSECOND);
}

// The 64-bit offsets widen the sums, so a point near the 32-bit limit is clamped instead of
// overflowing. Callers may also pass a negated offset, as the mirrored troop formation does.
NPoint Offset(NPoint point, int64_t dx, int64_t dy)
{
    return NPoint(ClampToInt32(point.x + dx), ClampToInt32(point.y + dy));
}

// Every attribute scaled by num / den (64-bit; slots clamped to 32 bits).
void ScaleAttr(AttrDetail& attr, int64_t num, int64_t den)
{
    // A zero denominator leaves the attributes unscaled instead of dividing by zero.
    if (den == 0)
        return;
    // Hit points are 64-bit, so life * num could overflow. Splitting off the quotient first keeps
    // the products small and still gives the exact result: 123456 by 15000 / 10000 is 12 * 15000 =
    // 180000 plus 3456 * 15000 / 10000 = 5184, so 185184.
    attr._xLife = attr._xLife / den * num + attr._xLife % den * num / den;
    attr._xCurLife = attr._xCurLife / den * num + attr._xCurLife % den * num / den;
    for (int i = 0; i < AttrDetail::kSlotCount; ++i)
        if (int32_t* slot = attr.Slot(i))
            *slot = ClampToInt32(int64_t(*slot) * num / den);
}

// Field by field: value x (scale row's value) / 10000.
void ScaleAttrByRow(AttrDetail& attr, const AttrDetail& scale)
{
    attr._xLife = SaturatedMulDiv(attr._xLife, scale._xLife, 10000);
    // The scaled unit starts unhurt: its current hit points are set to the new maximum, and the
    // scale row's own current value is not used.
    attr._xCurLife = attr._xLife;
    for (int i = 0; i < AttrDetail::kSlotCount; ++i) {
        // Slot may give null for an index, so both sides are checked. A factor of 10000 keeps the
        // value, 15000 turns 400 into 600, and a 0 in the scale row clears the attribute.
        int32_t* slot = attr.Slot(i);
        const int32_t* factor = scale.Slot(i);
        if (slot && factor)
            *slot = ClampToInt32(int64_t(*slot) * *factor / 10000);
    }
}

// Heroes go by position class: 2, then 1, then any other, then 3.
int PositionRank(int32_t positionClass)
{
    // The result is a sort key, smaller first, used by CompareHeroAttr. An unlisted class gets 2,
    // which places it between class 1 and class 3.
    switch (positionClass) {
    case 2:
        return 0;
    case 1:
        return 1;
    case 3:
        return 3;
    default:
        return 2;
    }
}

} // namespace

// ---------------------------------------------------------------- scheduling

void InterfaceGameMap::UpdateWavesAndTriggers()
{
    // The step's due lists live in the map, so that a step allocates none; a call made while
    // they are taken (none is today) gets lists of its own.
    if (m_waveDueInUse) {
        // Using m_waveDue here would clear the lists that the outer call is still walking and
        // break its loops. The local lists cost an allocation but keep the two calls apart.
        WaveDueLists own;
        UpdateWavesAndTriggers(own);
        return;
    }
    // The flag is raised before the lists are touched and lowered only after the whole step, since
    // units are created while the lists are in use. clear keeps the vectors' capacity for the next
    // step.
    m_waveDueInUse = true;
    m_waveDue.npc.clear();
    m_waveDue.army.clear();
    m_waveDue.trigger.clear();
    UpdateWavesAndTriggers(m_waveDue);
    m_waveDueInUse = false;
}

// The order of the phases matters. Army waves due by time add NPC waves before those spawn, and an
// NPC wave spawns before the last army waves are gathered. Phases that only read the death marks
// (1 and 6) run before phases 4 and 9, which clear the mark of a wave that follows itself.
// Triggers come last, when the step's NPC waves are all known.
void InterfaceGameMap::UpdateWavesAndTriggers(WaveDueLists& due)
{
    // One 64-bit copy of the level frame serves the whole step, so due tests and next frames are
    // measured from the same moment and the products with the frame rate are compared without
    // wrapping.
    const int64_t level = m_levelFrames;
    PXLevelData& data = m_levelData;
    std::vector<int>& npcDue = due.npc;
    std::vector<int>& armyDue = due.army;
    std::vector<int>& triggerDue = due.trigger;

    // 1. Follow-ups that have nothing left to wait for.
    for (auto it = m_npcWaveDeathCharacter.begin(); it != m_npcWaveDeathCharacter.end();)
        it = m_deadNpcWaves.count(it->first) ? m_npcWaveDeathCharacter.erase(it) : std::next(it);
    // These entries are only dropped here; their death starts nothing in this method. Those
    // recorded later in this step, by a trigger in phase 16, are looked at in the next step at the
    // earliest.
    for (auto it = m_specialNpcDeadJuQing.begin(); it != m_specialNpcDeadJuQing.end();)
        it = m_deadSpecialNpcs.count(it->first) ? m_specialNpcDeadJuQing.erase(it) : std::next(it);

    // 2. Army waves due by time, with the NPC waves born with them (once).
    for (auto& entry : data.armyWaves) {
        // A wave is due from its frame on, equality included. One with no rounds left is passed
        // over even if it is still in the map. The loop changes fields but erases nothing, so its
        // iterators stay valid.
        PXArmyWaveData& wave = entry.second;
        if (wave.roundnum <= 0 || wave.nextFrame > level)
            continue;
        InsertSorted(armyDue, entry.first);
        if (wave.bornnpcwave > 0) {
            InsertSorted(npcDue, wave.bornnpcwave);
            // Clearing the number ties the NPC wave to the first round alone. An army wave of
            // three rounds would otherwise make it due three times.
            wave.bornnpcwave = 0;
        }
    }

    // 3. NPC waves due by time, with the army waves born with them (once).
    for (auto& entry : data.npcWaves) {
        PXNpcWaveData& wave = entry.second;
        if (wave.roundnum <= 0 || wave.nextFrame > level)
            continue;
        InsertSorted(npcDue, entry.first);
        // Pairing goes one level deep in a step: an NPC wave that phase 2 made due hands on its
        // own army wave only if its own frame has also been reached.
        if (wave.bornarmywave > 0) {
            InsertSorted(armyDue, wave.bornarmywave);
            wave.bornarmywave = 0;
        }
    }

    // 4. Follow-ups of NPC waves that died out; a wave that follows itself may die out again.
    for (auto it = m_npcWaveFollowUps.begin(); it != m_npcWaveFollowUps.end();) {
        if (!m_deadNpcWaves.count(it->first)) {
            ++it;
            continue;
        }
        // The death mark goes away so that the coming round has to die out before the wave follows
        // again. If it stayed, the re-registered follow-up would be met in the very next step,
        // with the new units still alive.
        if (Contains(it->second, it->first))
            m_deadNpcWaves.erase(it->first);
        for (int index : it->second)
            InsertSorted(npcDue, index);
        it = m_npcWaveFollowUps.erase(it);
    }

    // 5. NPC waves started by the death of a special NPC.
    TakeWavesStartedByDeaths(m_specialNpcDeadWave, m_deadSpecialNpcs, npcDue);

    // 6. NPC waves started when an army wave died out.
    TakeWavesStartedByDeaths(m_armyWaveDeathNpcWave, m_deadArmyWaves, npcDue);

    // 7. Heroes born with an NPC wave.
    if (data.heroborntype == HeroBirthType::kWithNpcWave && data.heroborn_npcborn > 0 &&
        ContainsSorted(npcDue, data.heroborn_npcborn) && HasPlayers()) {
        // The heroes enter before the NPC wave they come with spawns in phase 8. Later rounds of
        // that wave pass here again, but CreatePlayerWave skips players already created, so nobody
        // appears twice.
        CreatePlayerWave();
        m_heroBorn = true;
    }

    // 8. NPC waves spawn their round.
    for (int index : npcDue) {
        // A due index may name a wave the level never had or one whose rounds are used up, since
        // follow-ups and pairings are plain numbers. Such an index is dropped silently.
        auto found = data.npcWaves.find(index);
        if (found == data.npcWaves.end() || found->second.roundnum <= 0)
            continue;
        PXNpcWaveData& wave = found->second;
        CreateNpcWaveData(wave, 0, 0);
        --wave.roundnum;
        // The next round is timed from this spawn, not from the planned frame, so a wave started
        // early by a follow-up also moves its later rounds. A wave that also follows itself
        // returns by whichever comes first, its time or its units' death.
        wave.nextFrame = LevelFramesAfter(level, wave.intertime);
        if (wave.roundnum > 0) {
            // While rounds remain, only the wave's link to itself is registered. Other followers
            // wait for the last round, so they do not start after an early round dies out.
            if (Contains(wave.nextindex, index)) {
                std::vector<int>& followUps = m_npcWaveFollowUps[index];
                if (!Contains(followUps, index))
                    followUps.push_back(index);
            }
            continue;
        }
        // Last round: the followers are copied because `wave` refers into the map entry erased
        // below. The wave's own index is taken out, as it has no round left to give: wave 4 with
        // followers {4, 7} keeps {7}.
        std::vector<int> next = wave.nextindex;
        next.erase(std::remove(next.begin(), next.end(), index), next.end());
        if (!next.empty())
            m_npcWaveFollowUps[index] = next;
        if (wave.deatharmywave > 0)
            m_npcWaveDeathArmyWave[index] = wave.deatharmywave;
        if (wave.deathcharacter > 0)
            m_npcWaveDeathCharacter[index] = wave.deathcharacter;
        // From here on `wave` dangles; everything still needed has been moved to the maps keyed by
        // index.
        data.npcWaves.erase(found);
    }

    // 9. The next army wave of one that died out; a wave that follows itself may die out again.
    for (auto it = m_armyWaveNext.begin(); it != m_armyWaveNext.end();) {
        if (!m_deadArmyWaves.count(it->first)) {
            ++it;
            continue;
        }
        // As with NPC waves, the mark is cleared so that the next round must die out by itself.
        // Phase 6 has already read the mark by now, so an NPC wave waiting for this death is not
        // lost.
        if (it->second == it->first)
            m_deadArmyWaves.erase(it->first);
        InsertSorted(armyDue, it->second);
        it = m_armyWaveNext.erase(it);
    }

    // 10. Army waves started when an NPC wave died out.
    TakeWavesStartedByDeaths(m_npcWaveDeathArmyWave, m_deadNpcWaves, armyDue);

    // 11. Heroes born with an army wave.
    if (data.heroborntype == HeroBirthType::kWithArmyWave && data.heroborn_armyborn > 0 &&
        ContainsSorted(armyDue, data.heroborn_armyborn) && HasPlayers()) {
        // The heroes are put on the field before the troops of the same step. The guard on players
        // leaves m_heroBorn unset when there is nobody to create.
        CreatePlayerWave();
        m_heroBorn = true;
    }

    // 12. Army waves spawn their round on both sides.
    for (int index : armyDue) {
        auto found = data.armyWaves.find(index);
        if (found == data.armyWaves.end() || found->second.roundnum <= 0)
            continue;
        PXArmyWaveData& wave = found->second;
        // Both sides use the same wave record, each with its own troop and birth place.
        // CreateArmyWave may bring no unit, for an index of 11 or a side without a fitting troop,
        // yet the round is still used up and the follow-ups are recorded.
        CreateArmyWave(0, index, wave);
        CreateArmyWave(1, index, wave);
        --wave.roundnum;
        wave.nextFrame = LevelFramesAfter(level, wave.intertime);
        if (wave.roundnum > 0) {
            // Unlike an NPC wave, an army wave registers its successor even with rounds left and
            // even when that is another wave. The number is stored unchecked, and phase 12 ignores
            // one that names no wave.
            m_armyWaveNext[index] = wave.nextindex;
            continue;
        }
        if (wave.nextindex != index)
            m_armyWaveNext[index] = wave.nextindex;
        if (wave.deathnpcwave != 0)
            m_armyWaveDeathNpcWave[index] = wave.deathnpcwave;
        data.armyWaves.erase(found);
    }

    // 13. Triggers fired by the death of a special NPC.
    for (auto it = m_specialNpcDeadTrigger.begin(); it != m_specialNpcDeadTrigger.end();) {
        if (!m_deadSpecialNpcs.count(it->first)) {
            ++it;
            continue;
        }
        InsertSorted(triggerDue, it->second);
        it = m_specialNpcDeadTrigger.erase(it);
    }

    // 14. Triggers that come with an NPC wave.
    if (!npcDue.empty())
        for (const auto& entry : data.triggers)
            if (entry.second.triggerhappen == TriggerKind::kNpcWave && ContainsSorted(npcDue, entry.second.TriggerHappen_NpcID))
                InsertSorted(triggerDue, entry.first);

    // 15. Time triggers that create an NPC; they fire once.
    for (auto& entry : data.triggers) {
        PXTriggerData& trigger = entry.second;
        if (trigger.triggerhappen != TriggerKind::kTime || trigger.triggeraction != TriggerAction::kCreateNpc)
            continue;
        // The trigger time is in seconds. At 30 frames a second a time of 10 becomes due when the
        // level frame reaches 300. Time triggers with another action are not handled by this loop.
        if (int64_t(trigger.triggerhappen_time) * GCONST.CURRENTFRAMEPERSECOND > level)
            continue;
        InsertSorted(triggerDue, entry.first);
        trigger.triggerhappen = TriggerKind::kFired;
    }

    // 16. Due triggers act and leave the level; a hero entry without players waits.
    for (int key : triggerDue) {
        auto found = data.triggers.find(key);
        if (found == data.triggers.end())
            continue;
        // A copy, so the action works on a fixed record whatever happens to the trigger map while
        // units are created.
        const PXTriggerData trigger = found->second;
        switch (trigger.triggeraction) {
        case TriggerAction::kCreateNpc:
            CreateNpcByTrigger(trigger);
            break;
        case TriggerAction::kShock:
            DealShock(trigger.SecneEffect_ZhengPingPos, trigger.SecneEffect_ZhengPingTime);
            break;
        case TriggerAction::kHeroes:
            // This continue belongs to the for loop and so jumps over the erase below, leaving the
            // trigger in the level. A break leaves only the switch and lets the trigger be
            // removed. An action not listed here keeps its trigger in the same way.
            if (!HasPlayers())
                continue;
            CreatePlayerWave();
            m_heroBorn = true;
            break;
        case TriggerAction::kMoveCamera:
            // Without a camera the move is skipped, but the trigger still counts as used and is
            // removed.
            if (InterfaceCamera* camera = GetFitCamera())
                camera->MoveToHero(trigger.MoveCamera_NpcID, trigger.MoveCamera_Frames, trigger.MoveCamera_DeltaX,
                                   trigger.MoveCamera_DeltaY);
            break;
        default:
            continue;
        }
        data.triggers.erase(key);
    }
}

// ---------------------------------------------------------------- NPC waves and triggers

void InterfaceGameMap::CreateNpcWaveData(const PXNpcWaveData& wave, int, int)
{
    // Before the level has started nothing is created. The caller does not learn of this: it
    // counts the round down either way.
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!mgr || !m_levelStart)
        return;
    const bool inherits = m_battleType == BattleType::kCastle && m_copyType == CopyType::kZhuLuZhongYuan &&
                          wave.index == kInheritWave;
    bool heroCreated = false;
    for (const PXNpcWaveDataNode& node : wave.nodes) {
        // Each node leases its own vector, because creating a unit can lead to another creation
        // that needs one too. `created` refers into the lease and must not be used beyond this
        // pass of the loop.
        ScratchVectorStack<InterfaceBaseCharacter*>::Lease createdLease(m_createdScratch);
        std::vector<InterfaceBaseCharacter*>& created = *createdLease;
        const NPoint birth = m_mapTmxData.npcBornPos.count(node.bornpos) ? m_mapTmxData.npcBornPos.at(node.bornpos)
                                                                         : NPoint();
        // In this copy type a node with npctype 0 stands for the hero set by SetMingShiData
        // instead of a level NPC. That hero is built from a player-style record, so it takes the
        // same path as the heroes of the battle input.
        if (m_copyType == CopyType::kXunFangMingShi && node.npctype == 0) {
            // 1. The mentor: its level's public attributes, scaled by the row of its times.
            const CharBase* base = g_Config.GetCharBase(m_mingShiId);
            const PublicAttribute* row = g_Config.GetPublicAttribute(m_mingShiLevel);
            if (!base || !row)
                continue;
            PXPlayAttr mentor;
            mentor._HeroId = m_mingShiId;
            mentor._Level = m_mingShiLevel;
            mentor._AttrDetail = AttrDetail(row->m_attr);
            // The scale row sits at the times plus 100000: 3 times reads row 100003. If that row
            // is missing, the level's attributes are used unscaled.
            if (const PublicAttribute* scale = g_Config.GetPublicAttribute(m_mingShiTimes + 100000))
                ScaleAttrByRow(mentor._AttrDetail, AttrDetail(scale->m_attr));
            const std::vector<NPoint>* offsets = node.zhenxing > 0 ? g_Config.GetMemberPosition(node.zhenxing) : nullptr;
            if (offsets) {
                // The leader is optional: if it cannot be created, the members still appear, just
                // without a group. Each member stands at the birth point plus its offset, and the
                // leader is given the same offset.
                InterfaceBaseCharacter* leader = mgr->CreateNpcGroupHeader(*base, 1, birth.x, birth.y);
                if (leader) {
                    leader->AddBehaviorTree(kTreeHeader);
                    created.push_back(leader);
                }
                for (const NPoint& offset : *offsets) {
                    InterfaceBaseCharacter* hero =
                        CreateCharByData(*base, mentor, Offset(birth, offset.x, offset.y), 1, 0);
                    if (!hero)
                        continue;
                    if (leader)
                        leader->AddGroupMember(hero, offset);
                    hero->AddBehaviorTree(kTreeMember);
                    created.push_back(hero);
                }
            } else if (InterfaceBaseCharacter* hero = CreateCharByData(*base, mentor, birth, 1, 0)) {
                hero->AddBehaviorTree(kTreeNpc);
                created.push_back(hero);
            }
        } else {
            // 2. An NPC of the level.
            const NpcConfigData* config = g_Config.GetNpcData(node.npctype);
            if (!config)
                continue;
            // end() stands for no inherited damage, both when the wave does not inherit and when
            // this NPC has no entry, so the later tests need one comparison. A share of 10000 or
            // more means it was already beaten, and the node is skipped.
            const auto inherited = inherits ? m_inheritHp.find(static_cast<uint32_t>(node.npctype)) : m_inheritHp.end();
            if (inherited != m_inheritHp.end() && inherited->second >= kInheritAll)
                continue;
            const std::vector<NPoint>* offsets = node.zhenxing > 0 ? g_Config.GetMemberPosition(node.zhenxing) : nullptr;
            // The kind is tested before the formation: a troop group brings its own member list
            // and offsets, so the node's zhenxing has no effect on it.
            if (config->m_kind == NpcKind::kTroopGroup) {
                // 3. A troop group.
                CreateTroopGroup(*config, 1, birth, created);
            } else if (offsets) {
                // 4. A group of this NPC in a formation.
                InterfaceBaseCharacter* leader = CreateTeamHeader(*config, 1, birth, 0);
                if (leader)
                    created.push_back(leader);
                for (const NPoint& offset : *offsets) {
                    InterfaceBaseCharacter* member =
                        CreateLevelNpcChar(*config, 1, Offset(birth, offset.x, offset.y), 0, true);
                    if (!member)
                        continue;
                    if (leader)
                        leader->AddGroupMember(member, offset);
                    created.push_back(member);
                }
            } else if (InterfaceBaseCharacter* unit = CreateLevelNpcChar(*config, 1, birth, 0, false)) {
                // 5. A single NPC.
                created.push_back(unit);
            }
            // 6. The damage taken before.
            if (inherited != m_inheritHp.end() && inherited->second > 0)
                for (InterfaceBaseCharacter* unit : created) {
                    // The group leader is passed over: CreateTeamHeader gives it no hit points of
                    // its own, so there is nothing to reduce.
                    if (unit->IsGroupHeader())
                        continue;
                    const int64_t maximum = unit->GetHpMax();
                    // Subtracts the lost share from each unit's own maximum, split into quotient
                    // and remainder so the product cannot overflow. With a maximum of 123456 and a
                    // share of 2500 the loss is 12 * 2500 + 3456 * 2500 / 10000 = 30864, leaving
                    // 92592.
                    unit->SetHp(maximum - maximum / kInheritAll * inherited->second -
                                maximum % kInheritAll * inherited->second / kInheritAll);
                }
        }
        for (InterfaceBaseCharacter* unit : created) {
            // Leaders are tagged with the wave as well as members, since both are in `created`.
            // The hero flag is gathered over all nodes so that the link skills are recalculated
            // once for the whole round.
            unit->SetBelongWaveIndex(wave.index);
            heroCreated = heroCreated || unit->IsBeHero();
        }
    }
    // 7. A hero among them changes its side's link skills.
    if (heroCreated)
        mgr->CalculateLinkSkill(1);
}

void InterfaceGameMap::CreateTroopGroup(const NpcConfigData& config, int side, NPoint point,
                                        std::vector<InterfaceBaseCharacter*>& created)
{
    // The leader goes into the list first, because CreateNpcByTrigger takes the front element as
    // the unit whose death it watches. Both callers read the group back from `created`, so nothing
    // is returned.
    InterfaceBaseCharacter* leader = CreateTeamHeader(config, side, point, 0);
    if (leader)
        created.push_back(leader);
    // Members only when every member has its place.
    if (config.m_members.empty() || config.m_memberOffsets.size() != config.m_members.size())
        return;
    // Members and offsets are parallel lists, matched by index; the size test above is what makes
    // the second access valid. A member without a configuration is skipped and does not shift the
    // places of the rest.
    for (size_t i = 0; i < config.m_members.size(); ++i) {
        const NpcConfigData* memberConfig = g_Config.GetNpcData(config.m_members[i]);
        if (!memberConfig)
            continue;
        const NPoint offset(config.m_memberOffsets[i].first, config.m_memberOffsets[i].second);
        InterfaceBaseCharacter* member =
            CreateLevelNpcChar(*memberConfig, side, Offset(point, offset.x, offset.y), 0, true);
        if (!member)
            continue;
        if (leader)
            leader->AddGroupMember(member, offset);
        created.push_back(member);
    }
}

void InterfaceGameMap::CreateNpcByTrigger(const PXTriggerData& trigger)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    const NpcConfigData* config = g_Config.GetNpcData(trigger.createnpc_id);
    // All three lookups must succeed before anything is created. If one fails the method returns
    // quietly, and the caller still removes the trigger.
    auto area = m_mapTmxData.triggers.find(trigger.createnpc_position);
    if (!mgr || !config || area == m_mapTmxData.triggers.end())
        return;
    // The trigger area is stored in map blocks, so its lower left corner is multiplied by the
    // block size to get pixels: block 10 with blocks 40 pixels wide lies at x = 1000 - 600 = 400.
    const NPoint point(ClampToInt32(int64_t(area->second.leftBottom.x) * GCONST.MAPBLOCKWIDTH),
                       ClampToInt32(int64_t(area->second.leftBottom.y) * GCONST.MAPBLOCKHEIGHT));
    const int side = trigger.createnpc_camp;
    ScratchVectorStack<InterfaceBaseCharacter*>::Lease createdLease(m_createdScratch);
    std::vector<InterfaceBaseCharacter*>& created = *createdLease;
    if (config->m_kind == NpcKind::kTroopGroup)
        CreateTroopGroup(*config, side, point, created);
    else if (InterfaceBaseCharacter* unit = CreateLevelNpcChar(*config, side, point, 0, false))
        created.push_back(unit);
    if (created.empty())
        return;
    // The special NPC is the unit, or the group's leader.
    const uint32_t special = created.front()->GetID();
    // The unit's id keys what follows its death, with values above 0 only. UpdateWavesAndTriggers
    // reads these maps in phases 5, 1 and 13, once the id is among the dead special NPCs.
    if (trigger.CreateNPC_DeadWave > 0)
        m_specialNpcDeadWave[special] = trigger.CreateNPC_DeadWave;
    if (trigger.CreateNPC_DeadJuQing > 0)
        m_specialNpcDeadJuQing[special] = trigger.CreateNPC_DeadJuQing;
    if (trigger.CreateNPC_DeadTrigger > 0)
        m_specialNpcDeadTrigger[special] = trigger.CreateNPC_DeadTrigger;
    for (InterfaceBaseCharacter* unit : created)
        if (unit->IsBeHero()) {
            // One recalculation covers the side, so the search stops at the first hero.
            mgr->CalculateLinkSkill(side);
            break;
        }
}

// ---------------------------------------------------------------- troop waves

void InterfaceGameMap::CreateArmyWave(int side, int waveIndex, const PXArmyWaveData& wave)
{
    // The side is used as an index into m_armyCreated below, so values other than 0 and 1 must be
    // turned away here.
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!mgr || waveIndex >= kArmyWaveLimit || (side != 0 && side != 1))
        return;

    // The troop: a configuration of the side's troop entries.
    const ArmyConfigData* choice = nullptr;
    // `choice` and `troop` are set and cleared together. `troop` points into m_players, so the
    // players must not be changed while the wave is being created.
    const AttrDetail* troop = nullptr;
    auto configOf = [](const AttrDetail& entry) { return g_Config.GetArmyConfigData(entry.nArmyStar, entry.nArmyType); };
    for (const PXPlayerData& player : m_players) {
        if (player.nSide != side)
            continue;
        // There is no break in this branch: among several players of the side, the last one
        // holding that troop type decides, and it clears the choice if its configuration is not a
        // single troop.
        if (IsTypedArmyWave(waveIndex)) {
            auto entry = player.mapArmyAttr.find(static_cast<uint8_t>(wave.armytype));
            if (entry == player.mapArmyAttr.end())
                continue;
            const ArmyConfigData* config = configOf(entry->second);
            const bool single = config && config->m_armyValue == kArmySingle;
            choice = single ? config : nullptr;
            troop = single ? &entry->second : nullptr;
            continue;
        }
        // Type 3 is preferred, then 2, then 1. The first entry with a grouped-soldier
        // configuration ends both this loop and the search through the players.
        for (uint8_t type : {uint8_t(3), uint8_t(2), uint8_t(1)}) {
            auto entry = player.mapArmyAttr.find(type);
            if (entry == player.mapArmyAttr.end())
                continue;
            const ArmyConfigData* config = configOf(entry->second);
            if (config && config->m_armyValue == kArmySoldiers) {
                choice = config;
                troop = &entry->second;
                break;
            }
        }
        if (choice)
            break;
    }
    if (!choice || !troop)
        return;

    int64_t soldiers = 1;
    if (choice->m_armyValue == kArmySoldiers) {
        // What is left of the side's allowance after the soldiers already counted. With an
        // allowance of 20 and a formation of 8, the rounds bring 8, 8 and 4, and after that
        // nothing.
        soldiers = int64_t(g_Config.GetCreateArmyNum(choice->m_armyType, troop->nArmyLevel)) - m_armyCreated[side];
        if (soldiers <= 0)
            return;
    }
    const std::map<int, NPoint>& births = side == 0 ? m_mapTmxData.armyBornPos0 : m_mapTmxData.armyBornPos1;
    const NPoint birth = births.count(wave.bornpos) ? births.at(wave.bornpos) : NPoint();

    InterfaceBaseCharacter* leader = nullptr;
    std::vector<NPoint> offsets;
    const std::vector<NPoint>* formation = wave.zhenxing > 0 ? g_Config.GetMemberPosition(wave.zhenxing) : nullptr;
    if (formation) {
        leader = mgr->CreateNpcGroupHeader(*choice, side, birth.x, birth.y);
        if (leader)
            leader->AddBehaviorTree(kTreeHeader);
        // The formation is cut to the soldiers left, taking its first offsets. A typed wave has
        // `soldiers` at 1, so it uses only the first offset.
        const size_t count = std::min<size_t>(formation->size(), static_cast<size_t>(soldiers));
        offsets.assign(formation->begin(), formation->begin() + static_cast<std::ptrdiff_t>(count));
        // The whole count is booked before the units are made, and only for waves with a
        // formation. A wave without one brings a single unit at the birth point and leaves the
        // count alone.
        m_armyCreated[side] = ClampToInt32(int64_t(m_armyCreated[side]) + int64_t(count));
    } else {
        offsets.push_back(NPoint());
    }

    InterfaceDamageManager* damage = GetDamageMgr();
    InterfaceBuffManager* buffs = GetFitBuffMgr();
    InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr();
    for (const NPoint& offset : offsets) {
        // Side 1 faces the other way, so its formation is mirrored in x: a birth x of 1000 and an
        // offset of 60 give 940 for side 1 and 1060 for side 0. The offset is widened before it is
        // negated, so the smallest 32-bit value does not overflow.
        const NPoint point = Offset(birth, side == 1 ? -int64_t(offset.x) : offset.x, offset.y);
        InterfaceBaseCharacter* soldier = mgr->CreateArmyChar(*choice, point.x, point.y, side);
        // The first failed creation ends the round; the remaining places are not tried.
        if (!soldier)
            break;
        soldier->SetSide(side);
        soldier->SetOriginalSide(side);
        if (side == 1) {
            soldier->SetBodyFlipX(true);
            soldier->SetFacing(1);
        }
        if (leader)
            leader->AddGroupMember(soldier, offset);
        soldier->SetArmyWaveIndex(waveIndex);
        // The lane comes from the soldier's own point and not from the leader's, so one formation
        // may spread over several lanes. It is stored twice: as the current lane and as the
        // original one.
        const int lane = GetCloseRoadLine(side, point);
        soldier->SetPosLine(lane);
        soldier->SetOriginalPosLine(lane);
        // Not a conditional expression: that would copy the design name.
        if (leader)
            GiveTree(soldier, kTreeMember);
        else
            GiveTree(soldier, choice->m_secondName);
        soldier->SetBeHero(false);
        if (sprites)
            sprites->AddShadow(soldier->GetID(), 1);
        if (damage)
            damage->AddChar(soldier->GetID(), *troop);
        soldier->SetLevel(troop->nArmyLevel);
        soldier->SetHpMax(troop->_xLife);
        soldier->SetHp(troop->_xCurLife);
        soldier->SetAnger(troop->nCurAnger);
        if (troop->nArmyType == 7)
            soldier->SetAttackCover(true);
        if (buffs)
            buffs->CreateHalo(soldier, 0);
    }
}

// ---------------------------------------------------------------- single units

InterfaceBaseCharacter* InterfaceGameMap::CreateLevelNpcChar(const NpcConfigData& config, int side, NPoint point,
                                                            int lane, bool isMember)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    // A missing manager and a failed creation both end in null. Past the check below, `mgr` is
    // known to be non-null, which the world-boss tests rely on.
    InterfaceBaseCharacter* unit = mgr ? mgr->CreateNpcChar(config, side, point.x, point.y) : nullptr;
    if (!unit)
        return nullptr;
    // 2, 3, 4. Lane, behaviour design and shadow.
    const int line = lane != 0 ? lane : GetCloseRoadLine(side, point);
    unit->SetPosLine(line);
    unit->SetOriginalPosLine(line);
    if (isMember)
        GiveTree(unit, kTreeMember);
    else
        GiveTree(unit, config.m_treeName);
    if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr())
        sprites->AddShadow(unit->GetID(), unit->IsBeHero() ? 2 : 1);

    // 5. Attributes.
    AttrDetail attr(config.m_attr);
    // The attributes are built in layers, and later ones win: the configuration, the castle extra
    // on top, then the world boss's row and hit points, then the special boss's hit points. Moving
    // a layer would let an earlier one overwrite it.
    if (m_battleType == BattleType::kCastle) {
        const int factor = g_Config.GetCastleFactor(m_castleNumber, m_castleParameter);
        const int castleLevel = g_Config.GetCastleLevel(m_castleNumber, m_castleParameter);
        if (const BaseAttrDetail* row = g_Config.GetPersonBattleAttr(config.m_castleAttrId, castleLevel)) {
            AttrDetail extra(*row);
            // The factor is in ten-thousandths and scales the extra alone: with 12000 an extra
            // attack of 500 adds 600 to the configured value.
            ScaleAttr(extra, factor, 10000);
            attr += extra;
        }
    }
    // Set after the extra is added, so the fight power is the configured one and not a sum.
    attr.nFightPower = config.m_fightPower;
    if (mgr->isWorldBoss() && mgr->getWorldBossMaxHP() != 0) {
        if (const WorldBossAttribute* row = g_Config.GetWorldBossAttribute(mgr->getWorldBossLevel())) {
            // The row replaces every attribute, fight power included, so that is put back on the
            // next line. The hit points come from the manager even if the boss level has no row.
            attr = AttrDetail(row->m_attr);
            attr.nFightPower = config.m_fightPower;
        }
        attr._xLife = mgr->getWorldBossMaxHP();
        attr._xCurLife = mgr->getWorldBossInitCurHP();
    }
    // Only the hit points given by SetSpecailBossInfo are replaced. A hero id of 0 means that none
    // was given, and a maximum of 0 or less is ignored, so the unit keeps the values worked out
    // above.
    if (m_specialBossHeroId != 0 && m_specialBossHeroId == config.m_id && m_specialBossHpMax > 0) {
        attr._xLife = m_specialBossHpMax;
        attr._xCurLife = m_specialBossHp;
    }

    // 6, 7. Damage record, unit values and buffs.
    if (InterfaceDamageManager* damage = GetDamageMgr())
        damage->AddChar(unit->GetID(), attr);
    // The unit gets the same final figures that went into the damage record, so both start the
    // battle in agreement. Change `attr` before this point, not after it.
    unit->SetLevel(config.m_level);
    unit->SetFightPower(attr.nFightPower);
    unit->SetHpMax(attr._xLife);
    unit->SetHp(attr._xCurLife);
    unit->SetAnger(attr.nCurAnger);
    if (config.m_deathAction > 0)
        unit->SetHasDeathAction(true);
    if (InterfaceBuffManager* buffs = GetFitBuffMgr()) {
        buffs->CreateZhanHun(unit, {});
        buffs->CreateHalo(unit, 0);
    }

    // 8. The birth effect.
    StartBirthMagic(unit, config.m_birthMagic, config.m_birthFrames, side);
    return unit;
}

InterfaceBaseCharacter* InterfaceGameMap::CreateCharByData(const CharBase& base, const PXPlayAttr& hero, NPoint point,
                                                          int side, int comboMax)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    InterfaceBaseCharacter* unit =
        mgr ? mgr->CreateChar(base, hero._HeroIndex, side, point.x, point.y, hero._dressId) : nullptr;
    if (!unit)
        return nullptr;
    // 2, 3. Lane, hero values and shadow.
    if (m_levelData.bCustomAI)
        unit->SetEnableMove(false);
    const int lane = GetCloseRoadLine(side, point);
    unit->SetPosLine(lane);
    unit->SetOriginalPosLine(lane);
    unit->SetFightPower(hero._AttrDetail.nFightPower);
    unit->SetActionSpeed(comboMax, base.m_comboSpeeds);
    unit->SetBeHero(true);
    // Entering the hero list is what makes the unit count in checks that walk it, such as whether
    // a side's heroes are down. CreateBuild undoes this for a building made from a hero
    // configuration.
    mgr->AddHeroArray(unit->GetID());
    mgr->AddHeadTop(unit);
    if (InterfaceCharacterSpriteMgr* sprites = GetFitCharSpriteMgr())
        sprites->AddShadow(unit->GetID(), 2);

    // 4. The "QianLi" potential multiplies one attribute.
    AttrDetail attr = hero._AttrDetail;
    if (m_battleType == BattleType::kQianLi && AttrDetail::SlotOfKind(m_qianLiBuffType) >= 0) {
        // The buff value is an increase in ten-thousandths: 800 with 1500 becomes 800 * 11500 /
        // 10000 = 920. This comes before the battle-wide buffs, so their percentages work on the
        // raised value. A kind without a slot is left out by the test above.
        const int64_t value = attr.GetByKind(m_qianLiBuffType);
        attr.SetByKind(m_qianLiBuffType, value * (10000 + int64_t(m_qianLiBuffValue)) / 10000);
    }

    // 5. Battle-wide buffs whose condition the hero meets.
    // The battle's buffs, then the copy's own one: walked in place, not gathered in a copy.
    const size_t buffCount = m_battleBuffs.size() + (m_copyBuffId > 0 ? 1 : 0);
    for (size_t b = 0; b < buffCount; ++b) {
        // Indices within m_battleBuffs read the list; the one index past its end, present only
        // when m_copyBuffId is above 0, stands for the copy's own buff.
        const int buffId = b < m_battleBuffs.size() ? m_battleBuffs[b] : m_copyBuffId;
        const PersonBattelBuff* row = g_Config.GetPersonBattelBuff(buffId);
        if (!row)
            continue;
        const int32_t condition = row->m_values[0];
        const int32_t kind = row->m_values[1];
        const int32_t mode = row->m_values[2];
        const int64_t value = row->m_values[3];
        // Condition 1 takes every hero, 2 to 5 ask for camp 1 to 4, and 6 to 8 for job 1 to 3:
        // condition 4 means camp 3, condition 7 means job 2. Other values hold for nobody.
        const bool holds = condition == 1 || (condition >= 2 && condition <= 5 && base.m_camp == condition - 1) ||
                           (condition >= 6 && condition <= 8 && base.m_job == condition - 5);
        // Kind 1 is the hit points, which are held outside the slots, so it is let through
        // explicitly; other kinds need a slot.
        if (!holds || (kind != 1 && AttrDetail::SlotOfKind(kind) < 0))
            continue;
        const int64_t current = attr.GetByKind(kind);
        // Mode 1 adds the value as it is, mode 2 adds that many ten-thousandths of the current
        // value, and other modes add nothing. Buffs build on each other: 1000 with two buffs of
        // 1000 in mode 2 becomes 1100, then 1210.
        const int64_t delta = mode == 1 ? value : mode == 2 ? current * value / 10000 : 0;
        attr.SetByKind(kind, current + delta);
        // More hit points are more of the current ones too: a hero starts unhurt.
        if (kind == 1)
            attr._xCurLife += delta;
    }

    // 6. Damage record, unit values, skills and buffs.
    if (InterfaceDamageManager* damage = GetDamageMgr())
        damage->AddChar(unit->GetID(), attr);
    unit->SetRoleID(hero._Reserved);
    unit->SetGrade(hero._Grade);
    unit->SetLevel(hero._Level);
    unit->SetHpMax(attr._xLife);
    unit->SetHp(attr._xCurLife);
    unit->SetAnger(attr.nCurAnger);
    for (const auto& skill : hero._SkillData)
        unit->SetSkillLevel(skill.first, skill.second);
    // The check comes after the loop above, when the skill levels of the hero record are in place.
    unit->CheckSkillValid();
    if (InterfaceBuffManager* buffs = GetFitBuffMgr()) {
        buffs->CreateZhanHun(unit, hero._ZhanHunData);
        buffs->CreateHalo(unit, hero._gemSkill);
        buffs->CreateWing(unit, hero._wingy);
    }

    // 7. The birth effect.
    StartBirthMagic(unit, base.m_birthMagic, base.m_birthFrames, side);
    return unit;
}

InterfaceBaseCharacter* InterfaceGameMap::CreateTeamHeader(const NpcConfigData& config, int side, NPoint point,
                                                          int lane)
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    // A leader gets a place, lanes and a tree, but no damage record, hit points or shadow. Code
    // that walks created units must therefore expect leaders without fighting values.
    InterfaceBaseCharacter* leader = mgr ? mgr->CreateNpcGroupHeader(config, side, point.x, point.y) : nullptr;
    if (!leader)
        return nullptr;
    const int line = lane != 0 ? lane : GetCloseRoadLine(side, point);
    leader->SetPosLine(line);
    leader->SetOriginalPosLine(line);
    leader->AddBehaviorTree(kTreeHeader);
    return leader;
}

void InterfaceGameMap::StartBirthMagic(InterfaceBaseCharacter* unit, int32_t magicId, int32_t frames, int side)
{
    if (!unit || magicId <= 0)
        return;
    // The end of hiding is an absolute level frame: at frame 600 with 45 birth frames it is 645.
    // Negative frames count as 0, and the 64-bit sum is capped so that it cannot wrap to an early
    // frame.
    unit->SetIdleHidFrames(static_cast<uint32_t>(std::min<int64_t>(int64_t(m_levelFrames) + std::max(frames, 0), UINT32_MAX)));
    unit->ChangeState(CHARSTATE_HIDDEN);
    if (InterfaceMagicSpriteMgr* magic = GetFitMagicSpriteMgr()) {
        const NPoint at(unit->GetX(), unit->GetY());
        // The unit is both source and target, and the magic starts and ends where it stands.
        // Without a magic manager nothing is shown, but the unit is still hidden for the same
        // time.
        magic->CreateMagic(magicId, 0, 0, unit->GetID(), unit->GetID(), 0, 0, at, at, 0, 0, 0, side);
    }
}

// ---------------------------------------------------------------- players and buildings

void InterfaceGameMap::CreatePlayerWave()
{
    bool created = false;
    for (PXPlayerData& player : m_players) {
        // Makes repeated calls harmless: hero waves, birth types and triggers may all lead here,
        // and a player is brought in once.
        if (player.bCreated)
            continue;
        const int side = player.nSide == 0 ? 0 : 1;
        // 1. Front (position class 1 or less) and back heroes with a hero record.
        std::vector<const PXPlayAttr*> front;
        std::vector<const PXPlayAttr*> back;
        for (const PXPlayAttr& hero : player.vHero)
            if (const CharBase* base = g_Config.GetCharBase(hero._HeroId))
                (base->m_positionClass <= 1 ? front : back).push_back(&hero);
        const std::map<int, int>& positions = m_formationPos[side];
        // Slots are used only if the heroes with a record are as many as the side's formation
        // entries: five heroes and five entries use slots, five heroes and four entries fall back
        // to the anchors. Only the counts are compared, so the single lookups below must still be
        // checked.
        const bool onSlots = front.size() + back.size() == positions.size();

        for (const PXPlayAttr& hero : player.vHero) {
            const CharBase* base = g_Config.GetCharBase(hero._HeroId);
            if (!base)
                continue;
            NPoint point;
            if (onSlots) {
                // 2. The formation slots of the side.
                auto slot = positions.find(hero._HeroId);
                // Slot numbers start at 1 while the array starts at 0, hence the range test and
                // the subtraction below. In slot mode a hero with no entry or with a number out of
                // range is not created.
                if (slot == positions.end() || slot->second < 1 || slot->second > PXMapTmxData::kFormationSlots)
                    continue;
                point = m_mapTmxData.formationSlots[side][static_cast<size_t>(slot->second - 1)];
            } else {
                // 3. The side's front or back anchor and the hero-position table.
                const bool isFront = base->m_positionClass <= 1;
                const std::vector<const PXPlayAttr*>& row = isFront ? front : back;
                // The rows hold pointers into player.vHero, so searching for this hero's address
                // gives its place within its own row. It is found because the same class test
                // sorted it there. The table then spreads the row by its size and this place.
                const int order = static_cast<int>(std::find(row.begin(), row.end(), &hero) - row.begin());
                const NPoint anchor = side == 0 ? (isFront ? m_mapTmxData.heroFront0 : m_mapTmxData.heroBack0)
                                                : (isFront ? m_mapTmxData.heroFront1 : m_mapTmxData.heroBack1);
                const NPoint offset = g_Config.GetHeroPosition(isFront, static_cast<int>(row.size()), order);
                point = Offset(anchor, offset.x, offset.y);
            }
            // 4, 5. The hero and its behaviour designs.
            const int comboMax = hero._Stars > 1 ? GetComboMaxByGrade(hero._Grade) : 0;
            InterfaceBaseCharacter* unit = CreateCharByData(*base, hero, point, side, comboMax);
            if (!unit)
                continue;
            // Heroes that nobody steers by hand get the NPC tree at once: both sides of a
            // player-versus-player battle, and side 1 in the two listed kinds of battle. The rest
            // get the manual tree and keep the NPC tree for auto-fight.
            const bool npcTrees = IsPVPBattle() ||
                                  (side == 1 && (m_battleType == BattleType::kQianLi ||
                                                 (m_battleType == BattleType::kCastle && m_copyType == CopyType::kQinLue)));
            unit->AddBehaviorTree(npcTrees ? kTreeNpc : kTreeManual);
            unit->AddBehaviorTree_AutoFight(kTreeNpc);
        }
        // 6. The player's heroes are on the field.
        player.bCreated = true;
        created = true;
    }
    // Link skills are worked out after all players are in, since they depend on who is on the
    // field. Both sides are done once, and a call that created nobody skips them.
    if (created)
        if (InterfaceCharacterMgr* mgr = GetFitCharMgr()) {
            mgr->CalculateLinkSkill(0);
            mgr->CalculateLinkSkill(1);
        }
}

void InterfaceGameMap::CreateBuild()
{
    InterfaceCharacterMgr* mgr = GetFitCharMgr();
    if (!mgr)
        return;
    const struct {
        bool present;
        int npcId;
        NPoint point;
        int side;
    } builds[] = {{m_levelData.selfbuild, m_levelData.selfbuildID, m_mapTmxData.selfBuildPos, 0},
                  {m_levelData.targetbuild, m_levelData.targetbuildID, m_mapTmxData.targetBuildPos, 1}};
    for (const auto& build : builds) {
        // A building the level does not have and one with an unknown id both give null and are
        // skipped, so a level may have one base, two or none.
        const NpcConfigData* config = build.present ? g_Config.GetNpcData(build.npcId) : nullptr;
        if (!config)
            continue;
        InterfaceBaseCharacter* unit = mgr->CreateNpcChar(*config, build.side, build.point.x, build.point.y);
        if (!unit)
            continue;
        unit->SetBuild(true);
        // A configuration may describe a hero, but a base must not be taken for one: the flag is
        // removed along with its place in the hero list.
        if (unit->IsBeHero()) {
            unit->SetBeHero(false);
            mgr->RemoveHeroArray(unit->GetID());
        }
        if (build.side == 1) {
            unit->SetBodyFlipX(true);
            unit->SetFacing(1);
        }
        // A base takes its configured attributes unchanged: no castle extra, boss hit points,
        // lane, shadow or birth effect, which is why it does not go through CreateLevelNpcChar.
        const AttrDetail attr(config->m_attr);
        if (InterfaceDamageManager* damage = GetDamageMgr())
            damage->AddChar(unit->GetID(), attr);
        unit->SetLevel(config->m_level);
        unit->SetHpMax(attr._xLife);
        unit->SetHp(attr._xCurLife);
        if (config->m_deathAction > 0)
            unit->SetHasDeathAction(true);
        GiveTree(unit, config->m_treeName);
        if (InterfaceBuffManager* buffs = GetFitBuffMgr())
            buffs->CreateHalo(unit, 0);
    }
}

// ---------------------------------------------------------------- battle input

void InterfaceGameMap::MergeAttrByFormation()
{
    for (PXPlayerData& player : m_players) {
        const std::map<int, AttrDetail>& formation = m_formationProperty[player.nSide == 0 ? 0 : 1];
        for (PXPlayAttr& hero : player.vHero) {
            auto entry = formation.find(hero._HeroId);
            if (entry == formation.end())
                continue;
            // The formation's attributes win except for what belongs to the hero's present state:
            // its fight power, a wound and any anger it already has.
            const AttrDetail old = hero._AttrDetail;
            AttrDetail merged = entry->second;
            merged.nFightPower = old.nFightPower;
            // Only a hurt hero keeps its current hit points. 400 of 1000 with a formation maximum
            // of 1500 becomes 400 of 1500, while an unhurt hero takes the formation's own current
            // value.
            if (old._xCurLife < old._xLife)
                merged._xCurLife = old._xCurLife;
            if (old.nCurAnger > 0)
                merged.nCurAnger = old.nCurAnger;
            if (IsPVPBattle()) {
                // Player-versus-player battles double both values, so a wound keeps its share: 400
                // of 1500 becomes 800 of 3000. Above half the 64-bit range the result is the
                // maximum instead of an overflow.
                merged._xLife = merged._xLife > INT64_MAX / 2 ? INT64_MAX : merged._xLife * 2;
                merged._xCurLife = merged._xCurLife > INT64_MAX / 2 ? INT64_MAX : merged._xCurLife * 2;
            }
            platform::log("hero id=%d", hero._HeroId);
            const struct {
                const char* name;
                int64_t before;
                int64_t after;
            } lines[] = {
                {"angerspeed", old.nAngerSpeed, merged.nAngerSpeed},
                {"anticrit", old.nAnticritRate, merged.nAnticritRate},
                {"atk", old.nAttack, merged.nAttack},
                {"block", old.nBlockRate, merged.nBlockRate},
                {"blockhurt", old.nBlockstrength, merged.nBlockstrength},
                {"crit", old.nCritRate, merged.nCritRate},
                {"cure", old.nCureAdd, merged.nCureAdd},
                {"damage", old.nDamageRate, merged.nDamageRate},
                {"damagereduction", old.nReductionRate, merged.nReductionRate},
                {"def", old.nDefense, merged.nDefense},
                {"dodge", old.nMissRate, merged.nMissRate},
                {"hp", old._xLife, merged._xLife},
                {"hurtfinalminus", old.nDamageReduction, merged.nDamageReduction},
                {"hurtfinalplus", old.nDamageAddition, merged.nDamageAddition},
                {"ignoringparry", old.nBreakArmRate, merged.nBreakArmRate},
                {"lucky", old.nLucky, merged.nLucky},
                {"currenthp", old._xCurLife, merged._xCurLife},
                {"currentanger", old.nCurAnger, merged.nCurAnger},
            };
            // The casts match %lld, since int64_t is not long long on every platform.
            for (const auto& line : lines)
                platform::log("%s old=%lld new=%lld", line.name, static_cast<long long>(line.before),
                              static_cast<long long>(line.after));
            hero._AttrDetail = merged;
        }
    }
    // This must follow the merge, which overwrites the reduction rate that the adjustment raises.
    AdjustAttrByFightPower();
}

void InterfaceGameMap::AdjustAttrByFightPower()
{
    if (!IsPVPBattle())
        return;
    // Each side's strength is the sum of its heroes' squared fight powers, which can pass 64 bits,
    // so it is kept in 128. Squaring makes one strong hero weigh more than several weak ones with
    // the same total.
    __extension__ __int128 sums[2] = {0, 0};
    for (const PXPlayerData& player : m_players)
        for (const PXPlayAttr& hero : player.vHero) {
            const int64_t power = hero._AttrDetail.nFightPower;
            sums[player.nSide == 0 ? 0 : 1] += static_cast<__int128>(power) * power;
        }
    const int64_t p1 = GCONST.POWERFORCEPARAM1;
    const int64_t p2 = GCONST.POWERFORCEPARAM2;
    // The weaker sum and p1 are divisors below, so zeros must end the method here. Equal sides get
    // no bonus.
    if (sums[0] == 0 || sums[1] == 0 || p1 == 0 || p2 == 0 || sums[0] == sums[1])
        return;
    const int stronger = sums[0] > sums[1] ? 0 : 1;
    const __int128 larger = sums[stronger];
    const __int128 smaller = sums[1 - stronger];
    // The gap is taken relative to the weaker side in ten-thousandths. Powers 300 and 400 give
    // 250000 against 160000 for a single 400: 90000 * 10000 / 160000 = 5625. With p1 = 5 and p2 =
    // 2 that is 1125, and a bonus of 2250.
    __int128 b = (larger - smaller) * 10000 / smaller / p1;
    // A gap wide enough to pass the 32-bit range gives the most a slot can hold.
    b = std::min<__int128>(std::max<__int128>(b, INT32_MIN), INT32_MAX);
    const __int128 bonus = b * p2;
    for (PXPlayerData& player : m_players) {
        if ((player.nSide == 0 ? 0 : 1) != stronger)
            continue;
        for (PXPlayAttr& hero : player.vHero) {
            // The bonus goes to the damage reduction of each hero on the stronger side, widening
            // its lead. The sum is made in 128 bits and clamped, because the bonus alone may
            // exceed what the 32-bit field holds.
            const __int128 rate = static_cast<__int128>(hero._AttrDetail.nReductionRate) + bonus;
            hero._AttrDetail.nReductionRate = static_cast<int32_t>(
                std::min<__int128>(std::max<__int128>(rate, INT32_MIN), INT32_MAX));
        }
    }
}

bool InterfaceGameMap::CompareHeroAttr(const PXPlayAttr& a, const PXPlayAttr& b)
{
    const CharBase* baseA = g_Config.GetCharBase(a._HeroId);
    const CharBase* baseB = g_Config.GetCharBase(b._HeroId);
    // Heroes without a record go after every hero that has one and are equal among themselves.
    if (!baseA || !baseB)
        return baseA != nullptr && baseB == nullptr;
    // The classes are compared by rank, not by number, since class 2 goes before class 1.
    const int rankA = PositionRank(baseA->m_positionClass);
    const int rankB = PositionRank(baseB->m_positionClass);
    if (rankA != rankB)
        return rankA < rankB;
    if (baseA->m_orderValue != baseB->m_orderValue)
        return baseA->m_orderValue > baseB->m_orderValue;
    if (a._AttrDetail.nFightPower != b._AttrDetail.nFightPower)
        return a._AttrDetail.nFightPower > b._AttrDetail.nFightPower;
    // The hero id settles full ties, so different heroes with records get one fixed order,
    // whatever order they arrived in and even with an unstable sort.
    return a._HeroId > b._HeroId;
}
