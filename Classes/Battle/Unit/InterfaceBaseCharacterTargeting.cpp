// Targeting: whether a unit may be hit, range tests, the unit's own target choice (taunt,
// forced target, hostility, nearest enemy) and the target rules of skills and effects.

#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <climits>

#include "BattleHelpers.h"
#include "BattleSide.h"
#include "CharacterColorBits.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "InterfaceCamera.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "Log.h"
#include "MapLanes.h"
#include "RoadLineNode.h"

namespace Color = CharacterColorBits;
using UnitList = std::vector<InterfaceBaseCharacter*>;

namespace {

// Division truncates, so 10 of 100 and 90 of 100 hit points both give 0 and tie. Within one layer
// the stable sort then leaves wounded units in list order, however badly each is hurt.
int64_t HpQuotient(InterfaceBaseCharacter* unit) {
    // The integer quotient (0 wounded, 1 at full hit points) is what recorded battles sorted by.
    const int64_t max = unit->GetHpMax();
    // A maximum of zero or less would divide by zero or give a meaningless share, so such a unit
    // ranks with the wounded.
    return max > 0 ? unit->GetHp() / max : 0;
}

bool IsEnemyForced(InterfaceBaseCharacter* unit) {
    const uint32_t forced = unit->GetEnemyForceAttackID();
    // Zero means that no target is forced; without the first test a unit whose id is 0 would
    // match.
    return forced != 0 && unit->GetID() == forced;
}

// The layers every comparator tests before its key: a taunt source first, then the forced
// target set against its own side, then (unless `heroLayer` is false) heroes. Answers -1 when a
// comes first, 1 when b does, 0 when the layers tie.
int CompareLayers(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b, bool heroLayer) {
    // A layer decides only when the two units differ in it. Two taunt sources, or two units that
    // are not, fall through to the next layer.
    if (a->IsChaoFengSrc() != b->IsChaoFengSrc()) return a->IsChaoFengSrc() ? -1 : 1;
    const bool fa = IsEnemyForced(a);
    const bool fb = IsEnemyForced(b);
    if (fa != fb) return fa ? -1 : 1;
    if (heroLayer && a->IsBeHero() != b->IsBeHero()) return a->IsBeHero() ? -1 : 1;
    return 0;
}

template <class Key>
bool ByLayersThenKey(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b, bool heroLayer, Key aKey, Key bKey,
                     bool smallerFirst) {
    const int layers = CompareLayers(a, b, heroLayer);
    // The layer result is turned into a strict "a comes before b", so the key cannot overrule a
    // layer: a forced target with 900 hit points still precedes an unforced one with 5 when the
    // fewest are wanted.
    if (layers != 0) return layers < 0;
    // Both comparisons are strict, so equal keys answer false in either direction. The sort needs
    // that to treat them as a tie and keep their order.
    return smallerFirst ? aKey < bKey : aKey > bKey;
}

// Removes the unit at (int)(r x size) for one draw of the map's stream.
void RemoveAtRandom(UnitList& list, InterfaceGameMap* map) {
    // The early return comes before the draw, so an empty list does not advance the random stream.
    if (list.empty()) return;
    const float r = map->GetMapRand_0_1();
    size_t index = static_cast<size_t>(static_cast<int64_t>(r * static_cast<float>(list.size())));
    // With five units a draw of 0.5 gives index 2. A draw of exactly 1 would give index 5, one
    // past the end, so it is pulled back to the last unit.
    if (index >= list.size()) index = list.size() - 1;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// Takes one draw for each unit removed, and the survivors keep their order. Cutting five units to
// three takes two draws, the first over five units and the second over four. The number and order
// of draws affect what later users of the same stream get.
void RemoveAtRandomUntil(UnitList& list, size_t keep, InterfaceGameMap* map) {
    if (map == nullptr) {
        // Without the battle's stream no draw may be made; keep the list's first units.
        if (list.size() > keep) list.resize(keep);
        return;
    }
    while (list.size() > keep) RemoveAtRandom(list, map);
}

// Anti-buff flags of the target that refuse an attacker's buff effects, or its ultimate skill.
constexpr uint32_t kAntiBuffEffects = 8;
// This and the flag above are separate bits tested with a mask, so one unit can carry both at
// once.
constexpr uint32_t kAntiUltimate = 4;

bool Contains(const UnitList& list, const InterfaceBaseCharacter* unit) {
    return std::find(list.begin(), list.end(), unit) != list.end();
}

// A stable insertion sort. The lists hold a battle's units at most, and unlike std::stable_sort
// it needs no buffer; every stable sort gives the same order.
template <class T, class Less>
void StableSortSmall(std::vector<T>& items, Less less) {
    // Before each round the items below i are already in order, and the round inserts item i among
    // them.
    for (size_t i = 1; i < items.size(); ++i) {
        // The item is copied out because the shifting below overwrites its slot.
        const T item = items[i];
        size_t j = i;
        // Shifting stops at the first item that the new one does not strictly precede, so equal
        // items never pass each other. This is what makes the sort stable.
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

// Working lists of CompareFindResult, kept per thread so that their capacity is reused. The
// function calls nothing that could search targets again, so one set per thread is enough.
struct CompareScratch {
    // The lists hold plain unit pointers that stay behind after a call. Each use must clear its
    // list before filling it, or units from an earlier search would mix in.
    std::vector<CharDistant> pairs;
    UnitList kept;
    UnitList heroes;
    UnitList others;
};

// The reference is to the calling thread's own set, created at that thread's first call. Its
// contents are whatever the last use left.
CompareScratch& TheCompareScratch() {
    thread_local CompareScratch scratch;
    return scratch;
}

} // namespace

// ---- Sides and targetability --------------------------------------------------------------

bool InterfaceBaseCharacter::IsAllySide(int32_t a, int32_t b) {
    // The order of the arguments matters: side 2 counts side 0 as an ally, but asking with 0 first
    // and 2 second answers false. Callers pass the acting side first.
    return a == b || (a == 2 && b == 0) || (a == 3 && b == 1);
}

// Remembers the last skill row for this unit. The remembered pointer is used only while both the
// skill and the table version match, so a change of version forces a new lookup. A missing row is
// remembered as null too, and only one skill is held, so alternating between two skills looks up
// each time.
const SkillBase* InterfaceBaseCharacter::SkillRowOf(int32_t skill) {
    const uint64_t version = CConfigData::GetSkillTableVersion();
    if (m_skillRowMemo.version != version || m_skillRowMemo.skill != skill)
        m_skillRowMemo = SkillRowMemo{skill, g_Config.GetSkillBase(skill), version};
    return m_skillRowMemo.row;
}

// Called on the unit that would be hit, with the attacker given by id. The tests run from the
// unit's own state, through those that need the attacker, to the skill's kind and the battlefield
// limits; the first refusal ends it.
bool InterfaceBaseCharacter::CanBeTarget(uint32_t attacker, int32_t skill, bool ignoreDeath, int32_t kind) {
    if (!m_bEnable) return false;
    if (!ignoreDeath) {
        if (m_bDead) return false;
        // A unit in the combo-dead state can still be hit by the one attacker recorded as its
        // killer, and only with the recorded skill, so that pair can go on striking it while
        // others are refused.
        if (m_bComboDead && !(attacker == m_dwKillerID && skill == m_nKillerSkill)) return false;
    }
    // An attacker that cannot be found leaves this null. The tests that need its side, colours or
    // skill are then passed over and do not refuse.
    InterfaceBaseCharacter* source = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(attacker) : nullptr;
    if (kind == kSourceEffect && source && IsAllySide(source->GetSide(), m_nSide)) return false;
    if (m_bBuild && source && source->HasColor(Color::kFightsUnitsOnly)) return false;

    // The row is remembered on the unit being hit, not on the attacker. Without a row the kind
    // counts as 0.
    const SkillBase* row = SkillRowOf(skill);
    const int32_t skillKind = row ? row->m_kind : 0;
    if ((m_dwAntiBuffFlag & kAntiBuffEffects) != 0 && skillKind != SkillKind::kPassive && kind == kSourceBuffEffect)
        return false;
    // Compares the skill with the attacker's own effect skill, so the same skill number used by a
    // different unit may still be accepted.
    if ((m_dwAntiBuffFlag & kAntiUltimate) != 0 && source && skill == source->GetEffectSkill()) return false;
    // Hiding works only against enemies, and not against passive skills, so allies can still reach
    // the unit.
    if (HasColor(Color::kHidden) && skillKind != SkillKind::kPassive && source &&
        IsEnemySide(source->GetSide(), m_nSide))
        return false;
    // These two kinds skip the battlefield test below, so they can reach a unit standing outside
    // it.
    if (skillKind == SkillKind::kPassive || skillKind == SkillKind::kAnywhere) return true;
    InterfaceGameMap* map = StepMap();
    // Without a map there are no limits to test and the unit is accepted. The original side is
    // passed here, while the side tests above use the current one.
    return map == nullptr || map->IsInBattelField(m_nOriginalSide, m_nX, IsLiangChe());
}

// ---- Ranges -------------------------------------------------------------------------------

bool InterfaceBaseCharacter::IsPosInRangeForSkill(InterfaceBaseCharacter* caster, NPoint point,
                                                  const AttackRangeData& range) {
    if (!caster) return false;
    InterfaceCamera* camera = caster->GetCamera();
    // Only x is tested against the camera, and this comes before the extent test, so even a range
    // without an extent stops at the camera's edge.
    if (!camera || !camera->IsInTheCamera(point.x)) return false;
    if (!range.HasExtent()) return true;
    // Widening to 64 bits before subtracting keeps two far-apart 32-bit coordinates from
    // overflowing.
    const int64_t dx = std::llabs(static_cast<int64_t>(point.x) - caster->GetX());
    const int64_t dy = std::llabs(static_cast<int64_t>(point.y) - caster->GetY());
    // The edges belong to the range: with a half size of 100, a distance of 100 on either axis is
    // inside and 101 is outside.
    if (range.kind == AttackRangeData::kSquare) return dx <= range.halfSize && dy <= range.halfSize;
    if (range.kind == AttackRangeData::kRectangle) return dx <= range.halfWidth && dy <= range.halfHeight;
    return true;
}

bool InterfaceBaseCharacter::IsTargetInRangeForSkill(InterfaceBaseCharacter* caster, InterfaceBaseCharacter* target,
                                                     const AttackRangeData& range) {
    // A missing caster or target counts as in range, the opposite of the position test. A search
    // without a caster depends on this, as it has no position to measure from.
    if (!caster || !target) return true;
    return IsPosInRangeForSkill(caster, NPoint(target->GetX(), target->GetY()), range);
}

bool InterfaceBaseCharacter::IsCharInRange(uint32_t id) {
    InterfaceBaseCharacter* unit = m_pCharMgr ? m_pCharMgr->FindPXCharacterByID(id) : nullptr;
    // During a combo the combo's skill sets both the targetability rules and the reach.
    const int32_t skill = m_bComboAttacking ? m_nComboSkill : m_nAttackSkill;
    if (!unit || !unit->CanBeTarget(m_dwID, skill, false, 0)) return false;
    const SkillBase* row = SkillRowOf(skill);
    // A skill without a row is never in range, although a missing row does not by itself make
    // CanBeTarget refuse.
    return row != nullptr && IsTargetInRangeForSkill(this, unit, AttackRangeData::FromSkill(*row));
}

bool InterfaceBaseCharacter::IsInRange() {
    return IsCharInRange(m_dwTargetID);
}

// ---- Hostility and forced targets ---------------------------------------------------------

void InterfaceBaseCharacter::AddHostility(uint32_t attacker, int64_t amount) {
    // Damage is 64-bit; the kept hostility saturates instead of wrapping.
    int32_t& value = m_mapHostility[attacker];
    // The step is bounded first so that adding it to the kept value cannot overflow 64 bits. The
    // bound of 2^40 is far beyond the 32-bit range, so it does not alter the final result:
    // 2,000,000,000 plus 500,000,000 still ends at the 32-bit limit.
    const int64_t step = std::clamp<int64_t>(amount, -(int64_t{1} << 40), int64_t{1} << 40);
    value = ClampToInt32(value + step);
}

// Looks up without inserting, so asking about an attacker that never gained hostility adds no
// entry for it.
int32_t InterfaceBaseCharacter::GetHostility(uint32_t attacker) const {
    auto it = m_mapHostility.find(attacker);
    return it == m_mapHostility.end() ? 0 : it->second;
}

// Asks with this unit's own side, so a unit can learn whether it is itself the one its opponents
// are told to attack. The comparators use this to rank it early.
uint32_t InterfaceBaseCharacter::GetEnemyForceAttackID() {
    return m_pCharMgr ? m_pCharMgr->GetEnemyForceAttackID(m_nSide) : 0;
}

// ---- The unit's own target ----------------------------------------------------------------

bool InterfaceBaseCharacter::FindTarget() {
    if (!m_pCharMgr) return false;
    const int32_t skill = m_bComboAttacking ? m_nComboSkill : m_nAttackSkill;
    bool skipForced = false;
    if (HasColor(Color::kTaunted)) {
        if (InterfaceBaseCharacter* taunter = m_pCharMgr->FindPXCharacterByID(m_dwChaoFengAttacker)) {
            if (taunter->CanBeTarget(m_dwID, skill, false, 0)) {
                // The target is stored even when it is out of range. The result then says only
                // whether it can be reached now, so after false the stored target may still be the
                // taunter.
                m_dwTargetID = taunter->GetID();
                return IsCharInRange(m_dwTargetID);
            }
            // A taunter that exists but cannot be hit also suppresses the forced target, and the
            // unit goes on to its nearest enemy. A taunter that is no longer found leaves the flag
            // false, so the forced target still applies.
            skipForced = true;
        }
    }
    if (!skipForced) {
        const uint32_t forcedId = m_pCharMgr->GetForceAttackID(m_nSide);
        InterfaceBaseCharacter* forced = forcedId ? m_pCharMgr->FindPXCharacterByID(forcedId) : nullptr;
        if (forced && forced->CanBeTarget(m_dwID, skill, false, 0)) {
            m_dwTargetID = forcedId;
            return IsCharInRange(forcedId);
        }
    }
    // Ranged units and those with m_bAttackCover take the closest enemy. Here true means that one
    // was found, not that it is in range.
    if (!m_bMelee || m_bAttackCover) {
        m_dwTargetID = m_pCharMgr->GetClosestEnemyID(this);
        return m_dwTargetID != 0;
    }
    // A melee unit searches only while its block is on alert. Otherwise it returns with its
    // earlier target id unchanged.
    if (!m_pCharMgr->IsAlertOnBlock(m_nSide, m_nAlertKind, m_byBlockX, m_byBlockY)) return false;
    m_dwTargetID = m_pCharMgr->GetBlockCloseEnemyID(this);
    return m_dwTargetID != 0;
}

bool InterfaceBaseCharacter::HasFightingEnemy() {
    if (!m_pCharMgr) return false;
    uint32_t candidate = m_dwTargetID;
    // A taunter that can be found wins over the forced target even if it cannot be hit. The test
    // below then fails, with no second choice.
    if (HasColor(Color::kTaunted) && m_pCharMgr->FindPXCharacterByID(m_dwChaoFengAttacker))
        candidate = m_dwChaoFengAttacker;
    else if (const uint32_t forced = m_pCharMgr->GetForceAttackID(m_nSide))
        candidate = forced;
    InterfaceBaseCharacter* unit = m_pCharMgr->FindPXCharacterByID(candidate);
    const int32_t skill = m_bComboAttacking ? m_nComboSkill : m_nAttackSkill;
    if (!unit || !unit->CanBeTarget(m_dwID, skill, false, 0)) return false;
    // The target is replaced only after the candidate has passed, so a failed call leaves the
    // earlier one in place.
    m_dwTargetID = candidate;
    return true;
}

bool InterfaceBaseCharacter::OfflineFindEnemy() {
    if (!m_pCharMgr) return false;
    const int32_t skill = m_bComboAttacking ? m_nComboSkill : m_nAttackSkill;
    uint32_t candidate = 0;
    if (HasColor(Color::kTaunted) && m_pCharMgr->FindPXCharacterByID(m_dwChaoFengAttacker))
        candidate = m_dwChaoFengAttacker;
    else
        candidate = m_pCharMgr->GetForceAttackID(m_nSide);
    InterfaceBaseCharacter* enemy = candidate ? m_pCharMgr->FindPXCharacterByID(candidate) : nullptr;
    // Unlike HasFightingEnemy, a taunter or forced target that cannot be hit is replaced here by
    // the closest enemy.
    if (!enemy || !enemy->CanBeTarget(m_dwID, skill, false, 0)) {
        const uint32_t closest = m_pCharMgr->GetClosestTeamEnemyID(this);
        enemy = closest ? m_pCharMgr->FindPXCharacterByID(closest) : nullptr;
    }
    if (!enemy) return false;

    if (m_bMelee) {
        int col = 0;
        int row = 0;
        // Only a hero or a group header asks for a block of its own near the enemy. When none is
        // granted, or for other melee units, the walk below goes straight to the enemy's position.
        if ((m_bHero || m_bGroupHeader) &&
            m_pCharMgr->GetCloseHeroBlock(m_dwID, m_bGroupHeader, m_nAlertKind, enemy->GetRealBlockX(),
                                          enemy->GetRealBlockY(), col, row)) {
            // Already on the granted block: no new move is set up.
            if (col == m_byBlockX && row == m_byBlockY) return false;
            // The indices must be limited before they are narrowed to eight bits, since a column
            // of -1 would otherwise become 255.
            const int32_t cx = std::clamp(col, 0, InterfaceGameMap::kBlockColumns - 1);
            const int32_t cy = std::clamp(row, 0, InterfaceGameMap::kBlockRows - 1);
            SetRealBlockXY(static_cast<uint8_t>(cx), static_cast<uint8_t>(cy));
            m_bOnRoute = true;
            // Aims at the middle of the block: column 3 with blocks 40 wide gives 3 x 40 + 20 =
            // 140.
            m_nMoveToX = cx * GCONST.MAPBLOCKWIDTH + GCONST.MAPBLOCKWIDTH / 2;
            m_nMoveToY = cy * GCONST.MAPBLOCKHEIGHT + GCONST.MAPBLOCKHEIGHT / 2;
            m_bNeedResetLine = true;
            // The destination is set, yet the answer is false; among melee units only the direct
            // walk below, which calls ActMoveTo itself, answers true.
            return false;
        }
        m_nMoveToX = enemy->GetX();
        m_nMoveToY = enemy->GetY();
        m_bNeedResetLine = true;
        ActMoveTo();
        return true;
    }

    // A ranged unit turns back only for an enemy behind it.
    const bool behind = (m_nOriginalSide == 0 && enemy->GetX() < m_nX) ||
                        (m_nOriginalSide == 1 && enemy->GetX() > m_nX);
    if (!behind) return false;
    InterfaceGameMap* map = StepMap();
    // The zone is looked up with the reversed side because the unit is to walk back along the
    // road.
    const RoadLineNode* zone = map ? map->GetNextRoadZone(ReverseSide(m_nSide), NPoint(m_nX, m_nY)) : nullptr;
    if (!zone) return false;
    // The lane changes by at most one step for each new zone, back towards the original lane. From
    // lane 1 with original lane 3, the unit takes lane 2 at this zone and lane 3 at the next.
    // Asking again in the same zone changes nothing.
    if (zone->id != m_nRoadZone) {
        m_nRoadZone = zone->id;
        if (m_nPosLine < m_nOriginalPosLine) ++m_nPosLine;
        else if (m_nPosLine > m_nOriginalPosLine) --m_nPosLine;
    }
    return MoveToLanePointFrom(zone, true);
}

// May switch the current target to an attacker with clearly more hostility. Each path returns
// true, so the result does not tell whether the target changed; compare m_dwTargetID for that.
bool InterfaceBaseCharacter::FindMoreHostility() {
    if (!m_pCharMgr) return true;
    // A taunter that is present, or a forced target of the side, outranks hostility, so the
    // current target is left alone.
    if (HasColor(Color::kTaunted) && m_pCharMgr->FindPXCharacterByID(m_dwChaoFengAttacker)) return true;
    if (m_pCharMgr->GetForceAttackID(m_nSide) != 0) return true;
    if (m_dwTargetID == 0) return true;
    const int64_t h = GetHostility(m_dwTargetID);
    // A rival must exceed a multiple of the current target's hostility, which keeps the unit from
    // flipping between near equals. With hostility 100 and a factor of 2, a rival at 200 is
    // ignored and one at 201 qualifies.
    const int64_t threshold = h * GCONST.HOSTILITYFACTOR;
    int64_t best = h;
    uint32_t bestId = m_dwTargetID;
    for (const auto& entry : m_mapHostility) {
        // The range test comes last, so it runs only for entries that would win. As the comparison
        // is strict, the first of two equal rivals stays chosen.
        if (entry.second > threshold && entry.second > best && IsCharInRange(entry.first)) {
            best = entry.second;
            bestId = entry.first;
        }
    }
    m_dwTargetID = bestId;
    return true;
}

// ---- Targets of a skill or effect ---------------------------------------------------------

bool InterfaceBaseCharacter::FindTargetDetailForSkill(int32_t rule, InterfaceBaseCharacter* unit) {
    namespace D = SkillDetailRule;
    // Folding the null test into this flag lets the hero rules below read the unit without testing
    // it again.
    const bool hero = unit != nullptr && unit->IsBeHero();
    // Job rules share their numbers with the jobs. Gender and camp rules are shifted, so 3 or 7 is
    // taken off the rule to get the value compared.
    if (rule >= D::kJobFirst && rule <= D::kJobLast) return hero && unit->GetJob() == rule;
    if (rule >= D::kGenderFirst && rule <= D::kGenderLast) return hero && unit->GetGender() == rule - 3;
    if (rule == D::kMeleeHeroes) return hero && unit->IsMelee();
    if (rule == D::kRangedHeroes) return hero && !unit->IsMelee();
    if (rule >= D::kCampFirst && rule <= D::kCampLast) return hero && unit->GetCamp() == rule - 7;
    // Only hero status is checked here; the ordering by distance, life or the like happens later
    // in CompareFindResult.
    if (rule >= D::kNearestHeroes && rule <= D::kHeroesFirst) return hero;
    if (rule == D::kNearestNonHeroes || rule == D::kFarthestNonHeroes) return unit != nullptr && !unit->IsBeHero();
    // Other rules accept any unit, even a null one, so callers must test for null themselves.
    return true;
}

namespace {

// What one search for the targets of a skill or effect asks, from its row and its caster.
struct TargetQuery {
    // May be null. The range test then lets each unit through, and the rules that need a caster
    // find nothing.
    InterfaceBaseCharacter* caster = nullptr;
    uint32_t casterId = 0;
    int32_t skill = 0;
    int32_t sourceKind = 0;
    // The caster's side when there is a caster, otherwise the side given to the search.
    int32_t side = 0;
    int32_t targetRule = 0;
    int32_t detailRule = 0;
    // The most targets to keep; a negative number sets no limit.
    int32_t count = 0;
    AttackRangeData range;
    bool ignoreDeath = false;
    bool mayFallBack = false;
    bool testRange = false;
    bool buildingsOk = false; // the caster's plain attack may hit buildings
};

// The rule, count and range by source kind: a skill's row, a buff effect's row, or only the
// range of a plain effect's row. False when the row is missing or the kind unknown.
bool ReadTargetQuery(int32_t effect, TargetQuery& q) {
    using Source = InterfaceBaseCharacter;
    // Read for every source kind, because a passive skill also lifts the range test from the
    // effects it causes.
    const SkillBase* skillRow = g_Config.GetSkillBase(q.skill);
    const bool passiveSkill = skillRow != nullptr && skillRow->m_kind == SkillKind::kPassive;
    if (q.sourceKind == Source::kSourceSkill) {
        if (!skillRow) return false;
        q.targetRule = skillRow->m_targetRule;
        q.detailRule = skillRow->m_detailRule;
        q.count = skillRow->m_targetCount;
        q.range = AttackRangeData::FromSkill(*skillRow);
        q.mayFallBack = skillRow->m_noFallback == 0;
    } else if (q.sourceKind == Source::kSourceBuffEffect || q.sourceKind == Source::kSourceEffect) {
        // Effect numbers start at 1, so a lower one counts as a missing row without a lookup.
        const EffectBase* row = effect >= 1 ? g_Config.GetEffectBase(effect) : nullptr;
        if (!row) return false;
        q.range = AttackRangeData::FromEffect(*row);
        if (q.sourceKind == Source::kSourceBuffEffect) {
            q.targetRule = row->m_targetRule;
            q.detailRule = row->m_detailRule;
            q.count = row->m_targetCount;
            // Buff effects may choose dead units, since CanBeTarget then skips its death tests.
            q.ignoreDeath = true;
            q.mayFallBack = row->m_noFallback == 0;
        }
    } else {
        platform::log("NewFindTargetForAll: unknown source kind %d", q.sourceKind);
        return false;
    }
    // Without this flag the range function is not called at all, so its camera test is skipped as
    // well.
    q.testRange = !passiveSkill && q.range.HasExtent();
    return true;
}

// The detail rule and targetability; a unit placed by a target rule must also be in range and
// may be a building only when buildings may be hit.
bool PassesQuery(const TargetQuery& q, InterfaceBaseCharacter* unit, int32_t detail, bool placed) {
    // The null test must come first, as some detail rules accept a null unit.
    if (!unit || !InterfaceBaseCharacter::FindTargetDetailForSkill(detail, unit)) return false;
    if (!unit->CanBeTarget(q.casterId, q.skill, q.ignoreDeath, q.sourceKind)) return false;
    // The given unit and the caster were named directly, so neither range nor the building rule
    // applies to them.
    if (!placed) return true;
    if (q.testRange && !InterfaceBaseCharacter::IsTargetInRangeForSkill(q.caster, unit, q.range)) return false;
    return q.buildingsOk || !unit->IsBuild();
}

// Appends the candidates of the query's target rule that pass `detail`, each once.
void CollectByTargetRule(const TargetQuery& q, InterfaceCharacterMgr* mgr,
                         const std::map<uint32_t, InterfaceBaseCharacter*>& units, int32_t detail, UnitList& out) {
    namespace T = SkillTargetRule;
    auto add = [&](InterfaceBaseCharacter* unit) {
        // A unit listed twice would be hit twice.
        if (PassesQuery(q, unit, detail, true) && !Contains(out, unit)) out.push_back(unit);
    };
    const int32_t rule = q.targetRule;
    if (rule == T::kAlliedHeroes || rule == T::kAlliedHeroesAtCentre || rule == T::kOtherAlliedHeroes) {
        // Every hero of the manager, whatever its original side, in ascending id order.
        for (const auto& hero : mgr->GetHeroSet()) {
            const uint32_t id = hero.first;
            // The id is looked up again in the manager, and a hero that is no longer found is
            // passed over. The candidate map handed to the search plays no part in the allied
            // rules.
            InterfaceBaseCharacter* unit = mgr->FindPXCharacterByID(id);
            if (!unit || !InterfaceBaseCharacter::IsAllySide(q.side, unit->GetSide())) continue;
            // Without a caster there is nobody to be other than, so this rule finds no one.
            if (rule == T::kOtherAlliedHeroes && (q.caster == nullptr || unit == q.caster)) continue;
            add(unit);
        }
    } else if (rule == T::kEnemies || rule == T::kEnemiesAtCentre) {
        for (const auto& entry : units)
            if (entry.second && InterfaceBaseCharacter::IsEnemySide(q.side, entry.second->GetSide())) add(entry.second);
    } else if ((rule == T::kEnemiesAhead || rule == T::kEnemiesAheadAtCentre) && q.caster) {
        const int32_t bx = q.caster->GetRealBlockX();
        const bool facingRight = q.caster->GetCurAction().m_byDir == 0;
        for (const auto& entry : units) {
            InterfaceBaseCharacter* unit = entry.second;
            if (!unit || !InterfaceBaseCharacter::IsEnemySide(q.side, unit->GetSide())) continue;
            const int32_t ux = unit->GetRealBlockX();
            // One block behind the caster still counts as ahead. At block 5, facing right accepts
            // blocks 4 and up, and facing left accepts 6 and down.
            if (facingRight ? ux >= bx - 1 : ux <= bx + 1) add(unit);
        }
    }
}

// The detail rule of the second pass when too few were found, or 0 for none.
int32_t FallbackDetailRule(int32_t detailRule) {
    namespace D = SkillDetailRule;
    // Rules that ask for heroes fall back to non-heroes. For kHeroesFirst this is the only way
    // non-heroes enter the list, since its detail rule admits heroes alone.
    if ((detailRule >= D::kJobFirst && detailRule <= D::kLowestLifeShareHeroes) ||
        detailRule == D::kHighestLifeShareHeroes || detailRule == D::kHeroesFirst)
        return D::kNearestNonHeroes;
    if (detailRule == D::kFarthestHeroes) return D::kFarthestNonHeroes;
    return 0;
}

// With at least two targets, the first building among them is dropped (only that one).
void DropFirstBuilding(UnitList& out) {
    // A lone building stays, so a plain attack can still hit one when nothing else is in reach.
    if (out.size() < 2) return;
    auto building = std::find_if(out.begin(), out.end(), [](InterfaceBaseCharacter* u) { return u->IsBuild(); });
    // From two buildings and a unit, one building and the unit remain.
    if (building != out.end()) out.erase(building);
}

// The mean position of the targets, its y moved to the middle of the road there.
NPoint CentreOnRoad(const UnitList& out, InterfaceGameMap* map) {
    int64_t sx = 0;
    int64_t sy = 0;
    for (InterfaceBaseCharacter* unit : out) {
        sx += unit->GetX();
        sy += unit->GetY();
    }
    // The list must not be empty, or the divisions below would be by zero; the caller checks this.
    const int64_t n = static_cast<int64_t>(out.size());
    NPoint point(static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n));
    if (map) {
        if (const RoadLineNode* zone = map->GetNextRoadZone(0, point)) {
            // For zones 0 and 1 the middle is taken from the zone's own two ends: y of 100 and 200
            // gives 150.
            if (zone->id == 0 || zone->id == 1) {
                point.y = static_cast<int32_t>((zone->a.y + zone->b.y) * 0.5);
            } else if (const RoadLineNode* before = map->GetNextRoadZone(zone, 1)) {
                // Elsewhere the ends of the neighbouring zone count too: 100 and 200 with 120 and
                // 220 give 160. If no zone or neighbour is found, y stays the mean of the targets.
                point.y = static_cast<int32_t>((zone->a.y + before->a.y + zone->b.y + before->b.y) * 0.25);
            }
        }
    }
    return point;
}

// A skill without targets aims along the caster's road: the farthest lane point, up to seven
// cross lines ahead, that is still in range. False when none is.
bool SearchAlongRoad(InterfaceBaseCharacter* caster, const AttackRangeData& range, NPoint& outPoint) {
    InterfaceGameMap* casterMap = caster->StepMap();
    const RoadLineNode* zone =
        casterMap ? casterMap->GetNextRoadZone(caster->GetSide(), NPoint(caster->GetX(), caster->GetY())) : nullptr;
    bool found = false;
    for (int i = 0; i < 7 && zone; ++i) {
        // The step comes before the test, so the first point tried lies on the line after the
        // starting zone, not on that zone itself.
        zone = casterMap->GetNextRoadZone(zone, caster->GetSide());
        if (!zone) break;
        const NPoint p = MapLanes::GetLanePoint(*zone, caster->GetPosLine());
        // The search ends at the first point out of range or off camera, and outPoint keeps the
        // last good one. It is not written when the first point already fails.
        if (!InterfaceBaseCharacter::IsPosInRangeForSkill(caster, p, range)) break;
        outPoint = p;
        found = true;
    }
    return found;
}

} // namespace

int32_t InterfaceBaseCharacter::NewFindTargetForAll(InterfaceCharacterMgr* mgr, InterfaceBaseCharacter* caster,
                                                    int32_t skill, int32_t effect, int32_t sourceKind,
                                                    UnitList& out, NPoint& outPoint,
                                                    InterfaceBaseCharacter* given, int32_t side,
                                                    const std::map<uint32_t, InterfaceBaseCharacter*>* candidates) {
    // Cleared before anything can return, so a failed search does not leave targets from an
    // earlier one.
    out.clear();
    if (!mgr) return 0;
    TargetQuery q;
    q.caster = caster;
    q.casterId = caster ? caster->GetID() : 0;
    q.skill = skill;
    q.sourceKind = sourceKind;
    q.side = side;
    if (caster) {
        // The caster's current side replaces the given one, which counts only for searches without
        // a caster.
        q.side = caster->GetSide();
        // Only the caster's plain attack may pick buildings by a target rule; other skills, and
        // searches without a caster, pass them over.
        q.buildingsOk = skill == caster->GetAttackSkill();
    }
    if (!ReadTargetQuery(effect, q)) return 0;

    // The given unit and the caster are the one target of their rules, answered at once.
    if (q.targetRule == SkillTargetRule::kGivenUnit || q.targetRule == SkillTargetRule::kCaster) {
        InterfaceBaseCharacter* only = q.targetRule == SkillTargetRule::kGivenUnit ? given : caster;
        if (!PassesQuery(q, only, q.detailRule, false)) return 0;
        out.push_back(only);
        return 1;
    }

    const std::map<uint32_t, InterfaceBaseCharacter*>& units = candidates ? *candidates : mgr->GetCharacterMap();
    CollectByTargetRule(q, mgr, units, q.detailRule, out);
    // The second pass adds to the first and is not limited itself. With a count of 3, one hero and
    // five non-heroes make six, and the cut below brings them back to three.
    if (q.mayFallBack && q.count > 0 && static_cast<int64_t>(out.size()) < q.count) {
        if (const int32_t fallback = FallbackDetailRule(q.detailRule)) CollectByTargetRule(q, mgr, units, fallback, out);
    }
    // Done before the cut to the count, so the dropped building does not use up a place that
    // another target could take.
    DropFirstBuilding(out);

    InterfaceGameMap* map = mgr->GetFitGameMap();
    // The map supplies the random draws of the cut and the road for the centre point, so the
    // caster's map stands in when the manager has none.
    if (!map && caster) map = caster->StepMap();
    // A negative count keeps every candidate.
    if (q.detailRule != SkillDetailRule::kKeepAll && q.count >= 0 && static_cast<int64_t>(out.size()) > q.count)
        CompareFindResult(q.detailRule, q.count, caster, out, map);

    if (sourceKind == kSourceSkill && SkillTargetRule::IsAtCentre(q.targetRule) && !out.empty()) {
        outPoint = CentreOnRoad(out, map);
        // 2 means that outPoint holds the position to aim at, and 1 that the targets are in the
        // list. For a centred skill the list stays filled as well.
        return 2;
    }
    // Only a skill with a caster can aim at bare road; effects without targets end with 0.
    if (out.empty() && sourceKind == kSourceSkill && caster) return SearchAlongRoad(caster, q.range, outPoint) ? 2 : 0;
    return out.empty() ? 0 : 1;
}

void InterfaceBaseCharacter::CompareFindResult(int32_t rule, int32_t count, InterfaceBaseCharacter* caster,
                                               UnitList& list, InterfaceGameMap* map) {
    // Missing units are dropped first: the comparators order present units only.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    // A list that already fits is left as it is: it is not sorted, and no random number is drawn.
    if (list.empty() || count < 0 || static_cast<int64_t>(list.size()) <= count) return;
    const size_t keep = static_cast<size_t>(count);

    bool (*unitOrder)(InterfaceBaseCharacter*, InterfaceBaseCharacter*) = nullptr;
    switch (rule) {
    case SkillDetailRule::kMostFight: unitOrder = sortfunc_fighthigh; break;
    case SkillDetailRule::kLeastFight: unitOrder = sortfunc_fightlow; break;
    case SkillDetailRule::kMostLife: unitOrder = sortfunc_lifehigh; break;
    case SkillDetailRule::kLeastLife: unitOrder = sortfunc_lifelow; break;
    case SkillDetailRule::kLowestLifeShareHeroes: unitOrder = sortfunc_lowpercent; break;
    case SkillDetailRule::kHighestLifeShareHeroes: unitOrder = sortfunc_highpercent; break;
    default: break;
    }
    if (unitOrder) {
        // Sorting the list itself means that the kept units come out in rank order, unlike the
        // distance rules below.
        StableSortSmall(list, unitOrder);
        list.resize(keep);
        return;
    }

    bool (*pairOrder)(const CharDistant&, const CharDistant&) = nullptr;
    switch (rule) {
    case SkillDetailRule::kNearestHeroes: case SkillDetailRule::kNearestNonHeroes: pairOrder = sortfunc_distantclose; break;
    case SkillDetailRule::kFarthestHeroes: case SkillDetailRule::kFarthestNonHeroes: pairOrder = sortfunc_distantfar; break;
    case SkillDetailRule::kNearestUnits: pairOrder = sortfunc_distantclose_unit; break;
    case SkillDetailRule::kFarthestUnits: pairOrder = sortfunc_distantfar_unit; break;
    default: break;
    }
    if (pairOrder) {
        // Distances need a caster to measure from; without one the list keeps its full length,
        // above the count.
        if (!caster) return;
        CompareScratch& scratch = TheCompareScratch();
        std::vector<CharDistant>& pairs = scratch.pairs;
        pairs.clear();
        for (InterfaceBaseCharacter* unit : list) {
            const int64_t dx = static_cast<int64_t>(unit->GetX()) - caster->GetX();
            const int64_t dy = static_cast<int64_t>(unit->GetY()) - caster->GetY();
            CharDistant pair;
            // Squared distances order units just as real ones do and need no root. They are capped
            // to fit 32 bits, so units more than about 46,340 away all tie and keep their list
            // order.
            pair.distance = static_cast<int32_t>(std::min<int64_t>(dx * dx + dy * dy, INT32_MAX));
            pair.unit = unit;
            pairs.push_back(pair);
        }
        StableSortSmall(pairs, pairOrder);
        pairs.resize(std::min(keep, pairs.size()));
        UnitList& kept = scratch.kept;
        kept.clear();
        // Walks the original list, so the chosen units keep their earlier order, not that of
        // distance. If A, B and C lie at 4, 9 and 1 and two are kept, the sort gives C, A but the
        // result is A, C.
        for (InterfaceBaseCharacter* unit : list)
            if (std::any_of(pairs.begin(), pairs.end(), [unit](const CharDistant& p) { return p.unit == unit; }))
                kept.push_back(unit);
        // Copies the units and leaves the scratch list its capacity for the next call.
        list.assign(kept.begin(), kept.end());
        return;
    }

    if (rule == SkillDetailRule::kHeroesFirst) {
        CompareScratch& scratch = TheCompareScratch();
        UnitList& heroes = scratch.heroes;
        UnitList& others = scratch.others;
        heroes.clear();
        others.clear();
        for (InterfaceBaseCharacter* unit : list) (unit->IsBeHero() ? heroes : others).push_back(unit);
        // When the heroes alone fill the count, the others are dropped without a draw and only the
        // surplus heroes are removed at random.
        if (heroes.size() >= keep) {
            RemoveAtRandomUntil(heroes, keep, map);
        } else {
            // All heroes stay and the others fill the rest. Keeping four out of three heroes and
            // five others leaves one place, so four draws remove four of the others.
            RemoveAtRandomUntil(others, keep - heroes.size(), map);
            heroes.insert(heroes.end(), others.begin(), others.end());
        }
        list.assign(heroes.begin(), heroes.end());
        return;
    }
    // Rules without an order of their own, such as those by job, gender or camp, are cut purely at
    // random.
    RemoveAtRandomUntil(list, keep, map);
}

// ---- Comparators --------------------------------------------------------------------------

bool InterfaceBaseCharacter::sortfunc_lifehigh(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b) {
    return ByLayersThenKey<int64_t>(a, b, true, a->GetHp(), b->GetHp(), false);
}

bool InterfaceBaseCharacter::sortfunc_lifelow(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b) {
    return ByLayersThenKey<int64_t>(a, b, true, a->GetHp(), b->GetHp(), true);
}

bool InterfaceBaseCharacter::sortfunc_fighthigh(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b) {
    return ByLayersThenKey<int32_t>(a, b, true, a->GetFightPower(), b->GetFightPower(), false);
}

bool InterfaceBaseCharacter::sortfunc_fightlow(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b) {
    return ByLayersThenKey<int32_t>(a, b, true, a->GetFightPower(), b->GetFightPower(), true);
}

// Compares whole quotients, so it separates units below full hit points from full ones but does
// not rank the wounded among themselves.
bool InterfaceBaseCharacter::sortfunc_lowpercent(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b) {
    return ByLayersThenKey<int64_t>(a, b, true, HpQuotient(a), HpQuotient(b), true);
}

bool InterfaceBaseCharacter::sortfunc_highpercent(InterfaceBaseCharacter* a, InterfaceBaseCharacter* b) {
    return ByLayersThenKey<int64_t>(a, b, true, HpQuotient(a), HpQuotient(b), false);
}

// The layers go before distance, so a taunt source far away is still taken before a hero close by,
// and a hero before a nearer non-hero.
bool InterfaceBaseCharacter::sortfunc_distantclose(const CharDistant& a, const CharDistant& b) {
    return ByLayersThenKey<int32_t>(a.unit, b.unit, true, a.distance, b.distance, true);
}

bool InterfaceBaseCharacter::sortfunc_distantfar(const CharDistant& a, const CharDistant& b) {
    return ByLayersThenKey<int32_t>(a.unit, b.unit, true, a.distance, b.distance, false);
}

// Leaves out the hero layer, so heroes and others compete on distance alone once the taunt and
// forced layers tie.
bool InterfaceBaseCharacter::sortfunc_distantclose_unit(const CharDistant& a, const CharDistant& b) {
    return ByLayersThenKey<int32_t>(a.unit, b.unit, false, a.distance, b.distance, true);
}

bool InterfaceBaseCharacter::sortfunc_distantfar_unit(const CharDistant& a, const CharDistant& b) {
    return ByLayersThenKey<int32_t>(a.unit, b.unit, false, a.distance, b.distance, false);
}
