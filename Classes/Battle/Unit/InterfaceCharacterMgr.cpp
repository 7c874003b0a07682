/*
 * Keeps the registry of battle units and drives it frame by frame: Update refreshes each side's
 * front and hidden state, advances unit actions, runs their behaviours, then moves the camera.
 * Queries for targets, free cells and heroes read the same shared state: the id map, the hero id
 * set, the per-cell unit lists, the alert counters and the two front positions. Registering or
 * unregistering a unit raises a version number, which keeps the cached ordered list fresh and lets
 * a running step notice departures. Hit point changes pass through PXReduceHp, which also credits
 * kills. The getters for map, camera and damage manager return null here, so their results are
 * checked before use.
 */
#include "InterfaceCharacterMgr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "AlertRange.h"
#include "BattleHelpers.h"
#include "BattleSide.h"
#include "BehaviorTreePool.h"
#include "CharacterColorBits.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "InterfaceCamera.h"
#include "InterfaceDamageManager.h"
#include "InterfaceGameMap.h"

namespace {

// Gives null for a range outside 0..kAlertRanges-1, so a caller's null check doubles as the bounds
// check on the table.
const std::vector<NPoint>* AlertOffsets(int range)
{
    return range >= 0 && range < InterfaceCharacterMgr::kAlertRanges ? ptrAlert[range] : nullptr;
}

// Neither dead nor dead-but-juggled.
bool IsAlive(const InterfaceBaseCharacter* unit)
{
    return !unit->IsLogicDead();
}

// The parameters are 64-bit so that 32-bit coordinates widen before the subtraction: points 100000
// apart already square to 10000000000. No root is taken, so (0,0) to (3,4) gives 25, which is
// enough for comparing.
int64_t SquaredDistance(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

} // namespace

InterfaceCharacterMgr::InterfaceCharacterMgr() : m_treePool(std::make_shared<BehaviorTreePool>()) {}

// The registry holds plain pointers, so destroying the manager deletes no registered unit.
InterfaceCharacterMgr::~InterfaceCharacterMgr() = default;

// ---------------------------------------------------------------- per frame

void InterfaceCharacterMgr::Update(bool headless)
{
    InitPerFrame(headless);
    if (!headless) {
        DealNpcBorn();
        DealBaoYi();
    }
    RecoverCharacterHeiPing();
    DealMoundDisappear();
    DealCharacterDisappear();
    // Fronts and forced targets are refreshed and the units stepped here; the depth sort and the
    // camera come later so that they work from this frame's positions.
    PXUpdate(headless);
    if (!headless)
        ResortPXCharcter();
    UpdateCharAutoAdd();
    DealCameraPosition();
    AutoUseLianXie();
}

void InterfaceCharacterMgr::InitPerFrame(bool headless)
{
    // Raised again every frame, headless or not, which is why it stands before the early return.
    m_linkMayStart = true;
    if (headless || m_plistCleanFrame == 0)
        return;
    InterfaceGameMap* map = GetFitGameMap();
    // A one-shot timer: with m_plistCleanFrame at 500 the cleanup runs on the first frame past
    // 500, and the 0 written afterwards disarms it. Without a map it stays pending.
    if (map && map->GetMapSuperFrames() > m_plistCleanFrame) {
        RemoveUnusedPlist();
        m_plistCleanFrame = 0;
    }
}

// Waits until the map itself has left HeiPing, then takes each listed unit out of it. A missing
// map counts as having left.
void InterfaceCharacterMgr::RecoverCharacterHeiPing()
{
    InterfaceGameMap* map = GetFitGameMap();
    if ((map && map->IsHeiPing()) || m_heiPingSet.empty())
        return;
    // A unit whose end frame lies beyond the map's (set from another counter, or by a later
    // hit) would otherwise stay on the black-screen layer for good.
    for (auto it = m_heiPingSet.begin(); it != m_heiPingSet.end();) {
        InterfaceBaseCharacter* unit = FindPXCharacterByID(it->first);
        if (unit) {
            if (unit->IsHeiPing())
                unit->RecoverHeiPing();
            unit->RecoverHighlight();
            unit->RecoverHighlightByHighLight();
        }
        // An entry stays while the unit still reports one of the three states, so the recovery is
        // tried again next frame. Units that are no longer registered are dropped.
        if (unit && (unit->IsHeiPing() || unit->IsHighlight() || unit->IsHighLightByLinkSkill()))
            ++it;
        else
            it = m_heiPingSet.erase(it);
    }
}

// Rebuilds both fronts from scratch, then steps the units. Side 0's front is its largest X and
// side 1's its smallest, hence the starting values 0 and INT32_MAX: side 0 units at 300 and 450
// and side 1 units at 900 and 700 give fronts of 450 and 700. Id 0 means no unit holds the front.
void InterfaceCharacterMgr::PXUpdate(bool headless)
{
    m_frontX[0] = 0;
    m_frontId[0] = 0;
    m_frontX[1] = INT32_MAX;
    m_frontId[1] = 0;
    bool hasLiving[2] = {false, false};
    m_allHidden[0] = true;
    m_allHidden[1] = true;
    // Units of original sides 2 and 3 fight for a side but do not draw its front.
    for (const StepEntry& entry : OrderedCharacters()) {
        InterfaceBaseCharacter* unit = entry.unit;
        if (!unit || unit->IsDead())
            continue;
        const int side = unit->GetOriginalSide();
        if (side != 0 && side != 1)
            continue;
        // The comparison is strict, so of several units at the same X the one with the lowest id
        // keeps the front.
        if (side == 0 ? unit->GetX() > m_frontX[0] : unit->GetX() < m_frontX[1]) {
            m_frontX[side] = unit->GetX();
            m_frontId[side] = unit->GetID();
        }
        // Buildings can hold the front but do not count for the hidden state, so a lone visible
        // building does not stop its side from being all hidden.
        if (!unit->IsBuild()) {
            hasLiving[side] = true;
            if (!unit->HasColor(CharacterColorBits::kHidden))
                m_allHidden[side] = false;
        }
    }
    // With no living unit besides buildings the flag would still be at its starting true; an empty
    // side must not pass for a hidden one.
    for (int side = 0; side < 2; ++side)
        if (!hasLiving[side])
            m_allHidden[side] = false;

    // A forced target draws the enemy side's front onto itself.
    for (int side = 0; side < 2; ++side) {
        if (m_forceAttackId[side] == 0)
            continue;
        InterfaceBaseCharacter* target = FindPXCharacterByID(m_forceAttackId[side]);
        // A forced target that died or left the registry is cleared here, before the behaviours
        // run, so StepBehavior does not hand out a stale id.
        if (!target || target->IsDead()) {
            m_forceAttackId[side] = 0;
            continue;
        }
        // Overwrites the front just computed: if side 0 forces a unit at 800 while side 1's front
        // is 700, m_frontX[1] becomes 800 for this frame.
        m_frontX[1 - side] = target->GetX();
        m_frontId[1 - side] = target->GetID();
    }

    DealPXCharacter(headless);
}

// Runs one behaviour step for a unit or group header. The side's forced target is written again
// each time and before UpdateBehavior, so the behaviour starts from it whatever target it had
// chosen earlier.
void InterfaceCharacterMgr::StepBehavior(InterfaceBaseCharacter* unit)
{
    const int half = SideGroup(unit->GetSide());
    if (half >= 0 && m_forceAttackId[half] != 0)
        unit->SetTargetID(m_forceAttackId[half]);
    if (unit->IsShowForceAttack()) {
        InterfaceGameMap* map = GetFitGameMap();
        // The mark lasts through its end frame and goes on the first level frame after it. Without
        // a map there is no clock and it stays.
        if (map && map->GetMapLevelFrames() > unit->GetForceAttackEndFrame()) {
            unit->SetShowForceAttack(false);
            RemoveForceAttackArray(unit->GetID());
        }
    }
    unit->UpdateBehavior();
}

// Works in two passes: every enabled unit advances its action before any behaviour decides, so
// decisions do not depend on which neighbours have already moved their action on this frame.
void InterfaceCharacterMgr::DealPXCharacter(bool headless)
{
    // The units are taken before stepping: a unit created by a step (a summon, a script) waits
    // for the next frame, and one removed by a step is not touched again.
    m_stepUnits = OrderedCharacters();
    // The version belongs to the copy just taken. A copy is needed because OrderedCharacters
    // rebuilds its own vector in place, which would break these loops if a step registered a unit
    // and then ran a query.
    const uint64_t version = m_registryVersion;

    for (const StepEntry& entry : m_stepUnits) {
        InterfaceBaseCharacter* unit = StillRegistered(entry, version);
        if (unit && unit->IsEnable())
            unit->UpdateActionRunning();
    }
    if (!headless)
        for (const auto& entry : m_mounds)
            if (entry.second)
                entry.second->UpdatePosition();

    InterfaceGameMap* map = GetFitGameMap();
    // During this pause the actions above have already advanced; behaviours, group headers and
    // mound animators stand still.
    if (map && map->IsNpcBornPause())
        return;

    for (const StepEntry& entry : m_stepUnits) {
        InterfaceBaseCharacter* unit = StillRegistered(entry, version);
        if (unit && unit->IsEnable())
            StepBehavior(unit);
    }

    // Only ids are taken, since a step may change m_groupHeaders; each header is looked up again
    // right before its turn.
    m_stepIds.clear();
    for (const auto& entry : m_groupHeaders)
        m_stepIds.push_back(entry.first);
    for (uint32_t id : m_stepIds) {
        auto it = m_groupHeaders.find(id);
        if (it != m_groupHeaders.end() && it->second)
            StepBehavior(it->second);
    }

    if (!headless) {
        // The animators get the slow speed negated, so a slow speed of 3 is passed as -3, and 0 is
        // passed when there is no map.
        const int32_t slow = map ? map->GetSlowSpeed() : 0;
        for (const auto& entry : m_mounds)
            if (entry.second)
                entry.second->UpdateAnimator(-slow, false, 1);
    }
}

// Lists the registered units in ascending id order, rebuilding only after a change. The returned
// reference is overwritten by the next rebuild, so a loop whose body may register or unregister
// units must work on a copy, as DealPXCharacter does.
const std::vector<InterfaceCharacterMgr::StepEntry>& InterfaceCharacterMgr::OrderedCharacters()
{
    // The size check also catches a derived manager emptying the registry by itself.
    if (m_orderedVersion != m_registryVersion || m_orderedUnits.size() != m_characters.size()) {
        m_orderedUnits.clear();
        for (const auto& entry : m_characters)
            m_orderedUnits.push_back(StepEntry{entry.first, entry.second});
        m_orderedVersion = m_registryVersion;
    }
    return m_orderedUnits;
}

// Decides whether a taken unit may still be touched. After a change it searches by the saved id
// and does not follow the saved pointer, which may no longer be valid. If the id now belongs to
// another unit, that one is returned.
InterfaceBaseCharacter* InterfaceCharacterMgr::StillRegistered(const StepEntry& entry, uint64_t version) const
{
    // While nobody registered or left, the registry holds exactly the taken units.
    if (version == m_registryVersion && m_stepUnits.size() == m_characters.size())
        return entry.unit;
    auto it = m_characters.find(entry.id);
    return it == m_characters.end() ? nullptr : it->second;
}

void InterfaceCharacterMgr::ResortPXCharcter()
{
    const int64_t layers = GCONST.CHARACTERLAYERNUMBER;
    for (const auto& entry : m_characters) {
        InterfaceBaseCharacter* unit = entry.second;
        if (!unit || !unit->IsVisable() || unit->IsSpineOnHeiPingLayer())
            continue;
        // A smaller Y gets a higher order and is drawn in front. With a base of 1000 and 10
        // layers, Y 50 gives 1000 - 500 + 5 = 505 and Y 51 gives 495, so each step in Y has 10
        // values to itself. The sum is 64-bit and clamped at the end.
        const int64_t z = int64_t(GCONST.CHARACTERZORDER) - layers * unit->GetY() + layers / 2;
        unit->SetZorder(ClampToInt32(z));
    }
}

void InterfaceCharacterMgr::DealCameraPosition()
{
    InterfaceGameMap* map = GetFitGameMap();
    InterfaceCamera* camera = GetFitCamera();
    // Maps with fixCenter keep their camera where it is.
    if (!map || !camera || map->GetMapTmxData().fixCenter)
        return;

    bool found = false;
    int32_t target = 0;
    auto consider = [&](InterfaceBaseCharacter* unit, bool largest) {
        if (!unit || !unit->IsEnable())
            return;
        // A dead unit still holds the camera if it is going to return to life; otherwise the view
        // would run off and come back.
        if (!IsAlive(unit) && !unit->IsWillReturnLife())
            return;
        // While a unit is in one of these two moves the camera heads for its destination, not for
        // the positions it passes through.
        const int32_t x = (unit->IsShunYiing() || unit->IsShunYiBacking()) ? unit->GetShunYiTargetX()
                                                                             : unit->GetX();
        if (!found || (largest ? x > target : x < target))
            target = x;
        found = true;
    };
    // The heroes of side 0 lead, and the one furthest to the right is followed.
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* hero = FindPXCharacterByID(entry.first);
        if (hero && hero->GetSide() == 0)
            consider(hero, true);
    }
    // With no such hero left, the leftmost enabled unit of side 1 that is not a building is
    // followed instead.
    if (!found)
        for (const StepEntry& entry : OrderedCharacters())
            if (entry.unit && !entry.unit->IsBuild() && entry.unit->GetSide() == 1)
                consider(entry.unit, false);
    if (!found)
        return;

    int32_t x = 0;
    int32_t y = 0;
    // The current centre is brought into the allowed range first, because the distance below is
    // measured from x.
    camera->GetCameraRightPos(camera->GetX(), camera->GetY(), x, y);
    camera->SetXY(x, y);
    // The target is clamped as well: an unclamped one would carry the centre out of the range
    // for a frame and snap it back the next.
    int32_t targetY = 0;
    camera->GetCameraRightPos(target, y, target, targetY);

    if (!map->IsQuiteNpcBorn()) {
        // With m_hasLiangChe set the camera never moves back to the left; a target behind it turns
        // into standing still.
        if (m_hasLiangChe && target < x)
            target = x;
        const int64_t speed = GCONST.CAMERAMOVESPEED;
        const int64_t distance = int64_t(target) - x;
        // Limits the move per frame. With a speed of 20, a camera at 100 and a target at 175, it
        // goes to 120, 140 and 160, and then the remaining 15 is within the limit and it lands on
        // 175.
        if (std::llabs(distance) > speed) {
            const int64_t moved = distance > 0 ? int64_t(x) + speed : int64_t(x) - speed;
            const int32_t nx = ClampToInt32(moved);
            camera->SetX(nx);
            camera->SetY(map->CalCameraPos(nx));
            return;
        }
    }
    // Reached when the target is within one step, or when IsQuiteNpcBorn asks for a direct jump.
    // That request is used up below, so the following frames glide again. Y is always derived from
    // X through CalCameraPos.
    camera->SetX(target);
    camera->SetY(map->CalCameraPos(target));
    if (map->IsQuiteNpcBorn())
        map->SetQuiteNpcBorn(false);
}

// ---------------------------------------------------------------- hit points

std::pair<bool, int64_t> InterfaceCharacterMgr::PXReduceHp(int, int64_t amount, uint32_t targetId,
                                                         uint32_t attackerId, float, bool)
{
    // Nothing changed reports 0 applied: callers count statistics and return damage off it.
    const std::pair<bool, int64_t> unchanged{false, 0};
    // A positive amount is damage and a negative one healing. The result's first member says
    // whether this very call emptied the hit points.
    InterfaceBaseCharacter* target = FindPXCharacterByID(targetId);
    InterfaceGameMap* map = GetFitGameMap();
    if (!target || target->IsDead() || (map && map->IsLevelEnd()))
        return unchanged;
    // A unit that is dead but still juggled cannot be healed back.
    if (amount < 0 && target->IsComboDead())
        return unchanged;
    if (amount > 0 && (target->IsWuDi() || target->IsImmuneDamage()))
        return unchanged;
    if (amount > 0 && !target->IsBeatenFlag())
        target->SetBeatenFlag(true);

    // The second member is the amount asked for, not the hit points really lost: 500 damage to a
    // unit with 120 left reports 500.
    std::pair<bool, int64_t> result{false, amount};
    // Read before the change, since it tells the killing hit from later hits on a unit that is
    // already empty.
    const int64_t oldHp = target->GetHp();
    const int64_t newHp = target->ChangeHp(amount);
    if (newHp <= 0) {
        // Called for each change that leaves nothing, while the kill below is credited only when
        // hit points were above zero before. Further hits on a juggled body thus give no second
        // reward.
        target->OnHpEmpty();
        if (oldHp > 0) {
            result.first = true;
            // Attacker id 0 means nobody gets credit, as in KillAllEnemy. The lookup comes after
            // OnHpEmpty, so an attacker unregistered by it is simply not found.
            if (InterfaceBaseCharacter* attacker = attackerId != 0 ? FindPXCharacterByID(attackerId) : nullptr) {
                attacker->ChangeAnger(target->IsBeHero() ? GCONST.ANGERADDBYKILLHERO : GCONST.ANGERADDBYKILLCREEP,
                                      true);
                // Anger is given for any victim, but the kill event is raised only for a hero who
                // killed an enemy hero.
                if (attacker->IsBeHero() && target->IsBeHero() &&
                    InterfaceBaseCharacter::IsEnemySide(attacker->GetSide(), target->GetSide()))
                    OnKillHappened(attacker, target);
            }
        }
    }
    return result;
}

// The side given is the one that dies, matched by original side. Deaths take the normal path
// through PXReduceHp, so immune units survive and nothing happens once the level has ended.
void InterfaceCharacterMgr::KillAllEnemy(int side)
{
    // Ids first: a death may change the registry under the loop.
    std::vector<uint32_t> ids;
    for (const auto& entry : m_characters)
        if (entry.second && entry.second->GetOriginalSide() == side && IsAlive(entry.second))
            ids.push_back(entry.first);
    for (uint32_t id : ids)
        if (InterfaceBaseCharacter* unit = FindPXCharacterByID(id))
            PXReduceHp(0, unit->GetHp(), id, 0, 0.0f, true);
}

// Returns true when the right half (original sides 1 and 2) has fewer total hit points than the
// left half (0 and 3). Totals of 500 left and 300 right give true; a tie gives false.
bool InterfaceCharacterMgr::GetWeakSide()
{
    // Hit points of a world boss reach far past 32 bits: the sums are wide.
    __extension__ __int128 left = 0;
    __extension__ __int128 right = 0;
    for (const auto& entry : m_characters) {
        if (!entry.second)
            continue;
        const int side = entry.second->GetOriginalSide();
        if (side == 0 || side == 3)
            left += entry.second->GetHp();
        else if (side == 1 || side == 2)
            right += entry.second->GetHp();
    }
    return right < left;
}

// ---------------------------------------------------------------- ids and lookups

int32_t InterfaceCharacterMgr::GetAutoID()
{
    const int32_t id = m_autoId;
    // The step is done unsigned because signed overflow is undefined: after INT32_MAX the counter
    // continues at INT32_MIN.
    m_autoId = static_cast<int32_t>(static_cast<uint32_t>(m_autoId) + 1u);
    return id;
}

// Buttons belong to original side 0, so a hero is still found by its button if its current side
// changes.
InterfaceBaseCharacter* InterfaceCharacterMgr::FindLeftPXCharacterByIndex(int index)
{
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* unit = FindPXCharacterByID(entry.first);
        if (unit && unit->GetOriginalSide() == 0 && unit->GetHeroBtnIndex() == index)
            return unit;
    }
    return nullptr;
}

void InterfaceCharacterMgr::DoClickHeroButton(int index)
{
    // Only leaves a mark on the hero. An index without a hero is ignored.
    if (InterfaceBaseCharacter* unit = FindLeftPXCharacterByIndex(index))
        unit->SetSkillClicked(true);
}

// Matches the current side, unlike FindLeftPXCharacterByIndex, which goes by the original one.
InterfaceBaseCharacter* InterfaceCharacterMgr::GetSideHeroByHeroID(int side, int heroId)
{
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* unit = FindPXCharacterByID(entry.first);
        if (unit && unit->GetSide() == side && unit->GetHeroID() == heroId)
            return unit;
    }
    return nullptr;
}

// The id is compared with GetHeroID, not with the registry key, so several units can match; the
// one with the lowest registry id wins.
InterfaceBaseCharacter* InterfaceCharacterMgr::FindFirstNpcByID(int id)
{
    for (const auto& entry : m_characters)
        if (entry.second && entry.second->GetHeroID() == id)
            return entry.second;
    return nullptr;
}

InterfaceBaseCharacter* InterfaceCharacterMgr::FindPXGroupHeaderByID(uint32_t id)
{
    auto it = m_groupHeaders.find(id);
    return it == m_groupHeaders.end() ? nullptr : it->second;
}

// If a side has several buildings, the one with the lowest id is returned, dead or alive.
InterfaceBaseCharacter* InterfaceCharacterMgr::GetBuildBySide(int side)
{
    for (const StepEntry& entry : OrderedCharacters())
        if (entry.unit && entry.unit->IsBuild() && entry.unit->GetSide() == side)
            return entry.unit;
    return nullptr;
}

std::vector<uint32_t> InterfaceCharacterMgr::GetHeroListBySide(int side)
{
    std::vector<uint32_t> ids;
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* unit = FindPXCharacterByID(entry.first);
        // The hero set stores ids, so it may name units that have left the registry; those fail
        // the lookup and are skipped.
        if (unit && unit->IsBeHero() && unit->GetOriginalSide() == side)
            ids.push_back(entry.first);
    }
    return ids;
}

// Returns the first unit of the cell's list; the others follow through GetMapNext. Null means an
// empty cell or one off the grid.
InterfaceBaseCharacter* InterfaceCharacterMgr::GetSimpleCharacterHead(int column, int row) const
{
    return IsOnGrid(column, row) ? m_blockHeads[column][row] : nullptr;
}

// This is the live registry and not a copy, so a caller must not unregister units while iterating
// over it.
const std::map<uint32_t, InterfaceBaseCharacter*>& InterfaceCharacterMgr::GetCharacterMap()
{
    return m_characters;
}

// ---------------------------------------------------------------- targeting queries

uint32_t InterfaceCharacterMgr::GetClosestEnemyID(InterfaceBaseCharacter* unit)
{
    if (!unit)
        return 0;
    const int bw = GCONST.MAPBLOCKWIDTH;
    const int bh = GCONST.MAPBLOCKHEIGHT;
    if (bw <= 0 || bh <= 0)
        return 0;
    int columns = 0;
    int rows = 0;
    // Turns the unit's search area from map distance into whole cells, rounding down: a radius of
    // 250 with blocks 60 wide gives 4 columns.
    if (unit->GetSearchMode() == AttackRangeData::kSquare) {
        columns = unit->GetSearchRadius() / bw;
        rows = unit->GetSearchRadius() / bh;
    } else if (unit->GetSearchMode() == AttackRangeData::kRectangle) {
        columns = unit->GetSearchWidth() / bw;
        rows = unit->GetSearchHeight() / bh;
    } else {
        columns = GCONST.WARNINGDISTANT / bw;
        rows = GCONST.CAMERAHEIGHT / bh;
    }
    // Nothing beyond the grid can be found, so the walk never needs to reach further.
    columns = std::min(std::max(columns, 0), kBlockColumns);
    rows = std::min(std::max(rows, 0), kBlockRows);

    const int column = unit->GetRealBlockX();
    const int row = unit->GetRealBlockY();
    const int rowDirs[2][2] = {{1, -1}, {-1, 1}};
    // Rows toward the middle of the field are tried first. With 8 rows, a unit in row 5 is in the
    // upper half of the indexes and looks at row 4 before row 6.
    const int* rowDir = row >= (GCONST.CAMERAHEIGHT / bh) / 2 ? rowDirs[1] : rowDirs[0];
    const int colDirs[2][2] = {{-1, 1}, {1, -1}};
    const int* colDir = unit->GetOriginalSide() == 1 ? colDirs[1] : colDirs[0];

    // The first valid enemy wins, so the loop order is the ranking. Rows are outermost: an enemy 5
    // columns away in the unit's own row is found before one 1 column away in the next row.
    for (int rd = 0; rd <= rows; ++rd)
        for (int r = 0; r < 2; ++r)
            for (int cd = 1; cd <= columns; ++cd)
                for (int c = 0; c < 2; ++c) {
                    const int cx = column + colDir[c] * cd;
                    const int cy = row + rowDir[r] * rd;
                    if (!IsOnGrid(cx, cy))
                        continue;
                    for (InterfaceBaseCharacter* other = m_blockHeads[cx][cy]; other; other = other->GetMapNext())
                        if (InterfaceBaseCharacter::IsEnemySide(unit->GetSide(), other->GetSide()) &&
                            other->CanBeTarget(unit->GetID(), unit->GetAttackSkill(), false, 0))
                            return other->GetID();
                }
    return 0;
}

// Looks first for enemy heroes who have got past the unit's own front, and takes the nearest. If
// there is none, it falls back to the enemy's front unit. Returns 0 when neither can be targeted.
uint32_t InterfaceCharacterMgr::GetClosestTeamEnemyID(InterfaceBaseCharacter* unit)
{
    if (!unit)
        return 0;
    const bool leftSide = SideGroup(unit->GetSide()) == 0;
    InterfaceBaseCharacter* best = nullptr;
    int64_t bestDistance = 0;
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* hero = FindPXCharacterByID(entry.first);
        if (!hero || !hero->IsBeHero() || !InterfaceBaseCharacter::IsEnemySide(unit->GetSide(), hero->GetSide()))
            continue;
        // With side 0's front at 450, an enemy hero at 400 has broken through and qualifies, while
        // one at 600 does not.
        if (leftSide ? !(hero->GetX() < m_frontX[0]) : !(hero->GetX() > m_frontX[1]))
            continue;
        if (!hero->CanBeTarget(unit->GetID(), unit->GetAttackSkill(), false, 0))
            continue;
        // Only the X distance counts; on a tie the hero met first in the set stays.
        const int64_t distance = std::llabs(int64_t(hero->GetX()) - unit->GetX());
        if (!best || distance < bestDistance) {
            best = hero;
            bestDistance = distance;
        }
    }
    if (best)
        return best->GetID();
    // PXUpdate may have placed a forced target in this slot, in which case it is the one returned
    // here.
    InterfaceBaseCharacter* front = FindPXCharacterByID(m_frontId[leftSide ? 1 : 0]);
    if (front && front->CanBeTarget(unit->GetID(), unit->GetAttackSkill(), false, 0))
        return front->GetID();
    return 0;
}

// Searches the cells covered by the unit's alert kind and ranks by lane first, then by distance.
// Returns 0 for a null unit, an unknown kind or no valid enemy.
uint32_t InterfaceCharacterMgr::GetBlockCloseEnemyID(InterfaceBaseCharacter* unit)
{
    const std::vector<NPoint>* offsets = unit ? AlertOffsets(unit->GetAlertKind()) : nullptr;
    if (!offsets)
        return 0;
    const int column = unit->GetRealBlockX();
    const int row = unit->GetRealBlockY();
    InterfaceBaseCharacter* best = nullptr;
    int64_t bestLane = 0;
    int64_t bestDistance = 0;
    for (const NPoint& offset : *offsets) {
        // The sum is 64-bit so that it cannot overflow before the bounds check.
        const int64_t cx = int64_t(column) + offset.x;
        const int64_t cy = int64_t(row) + offset.y;
        if (cx < 0 || cx >= kBlockColumns || cy < 0 || cy >= kBlockRows)
            continue;
        for (InterfaceBaseCharacter* other = m_blockHeads[cx][cy]; other; other = other->GetMapNext()) {
            if (!InterfaceBaseCharacter::IsEnemySide(unit->GetSide(), other->GetSide()) ||
                !other->CanBeTarget(unit->GetID(), unit->GetAttackSkill(), false, 0))
                continue;
            const int64_t lane = std::llabs(int64_t(unit->GetPosLine()) - other->GetPosLine());
            const int64_t distance = SquaredDistance(unit->GetX(), unit->GetY(), other->GetX(), other->GetY());
            // An enemy in the same lane 400 away beats one a lane over and 50 away; distance
            // decides only between equal lanes.
            if (!best || lane < bestLane || (lane == bestLane && distance < bestDistance)) {
                best = other;
                bestLane = lane;
                bestDistance = distance;
            }
        }
    }
    return best ? best->GetID() : 0;
}

// Picks a cell around the given one for the unit to stand on. The out parameters are written only
// on success.
bool InterfaceCharacterMgr::GetCloseHeroBlock(uint32_t id, bool isGroupLeader, int range, int column, int row,
                                              int& outColumn, int& outRow)
{
    InterfaceBaseCharacter* unit = FindPXCharacterByID(id);
    const std::vector<NPoint>* offsets = AlertOffsets(range);
    InterfaceGameMap* map = GetFitGameMap();
    if (!unit || !offsets || !map)
        return false;
    InterfaceCamera* camera = GetFitCamera();
    const int side = unit->GetSide();
    // The unit leaves and re-enters the cell it really stands in (the search is around the
    // target's cell): taking it out at the target's cell would make the grid counters drift.
    const int ownColumn = unit->GetRealBlockX();
    const int ownRow = unit->GetRealBlockY();
    // Without this the unit's own presence could make its current cell look blocked. The matching
    // +1 follows the search, so no return may be added in between.
    map->AddMapBlock(side, isGroupLeader, ownColumn, ownRow, -1, false);

    const int behindPenalty = GCONST.MAPBLOCKWIDTH + GCONST.MAPBLOCKHEIGHT;
    bool found = false;
    int bestColumn = 0;
    int bestRow = 0;
    // The first pass accepts only cells that are not blocked; the second runs only if that found
    // nothing, and then accepts blocked ones too.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        int64_t bestScore = 0;
        for (const NPoint& offset : *offsets) {
            const int64_t c = int64_t(column) + offset.x;
            const int64_t r = int64_t(row) - offset.y;
            if (c < 0 || c >= kBlockColumns || r < 0 || r >= kBlockRows)
                continue;
            const int cx = static_cast<int>(c);
            const int cy = static_cast<int>(r);
            if (pass == 0 && map->IsBlock(side, isGroupLeader, cx, cy))
                continue;
            const NPoint pos = map->GetBlockPos(cx, cy);
            if (camera && (pos.x < camera->GetValidBattleLeft() || pos.x > camera->GetValidBattleRight()))
                continue;
            const float d2 = static_cast<float>(SquaredDistance(pos.x, pos.y, unit->GetX(), unit->GetY()));
            int64_t score = static_cast<int64_t>(std::sqrt(d2));
            const bool behind = unit->GetFacing() == 0 ? pos.x < unit->GetX() : pos.x > unit->GetX();
            // Cells behind the unit are made less attractive. With a penalty of 100, a cell behind
            // at distance 50 scores 150 and loses to one ahead at 140.
            if (behind)
                score += behindPenalty;
            // Within a pass, found also marks that a first candidate exists, so the starting score
            // of 0 is never compared against.
            if (!found || score < bestScore) {
                found = true;
                bestScore = score;
                bestColumn = cx;
                bestRow = cy;
            }
        }
    }

    if (found && (std::abs(bestColumn - ownColumn) > 1 || std::abs(bestRow - ownRow) > 1)) {
        // Walk from the unit's cell toward the choice; the first free cell met before it wins.
        int cx = ownColumn;
        int cy = ownRow;
        while (true) {
            // Both axes move together until one is level. From (2,2) to (5,3) the walk tests (3,3)
            // and (4,3), then reaches the choice and keeps it.
            if (cx != bestColumn)
                cx += bestColumn > cx ? 1 : -1;
            if (cy != bestRow)
                cy += bestRow > cy ? 1 : -1;
            if (cx == bestColumn && cy == bestRow)
                break;
            if (IsOnGrid(cx, cy) && !map->IsBlock(side, isGroupLeader, cx, cy)) {
                bestColumn = cx;
                bestRow = cy;
                break;
            }
        }
    }

    // Restores the count before the result is checked, so a failed search leaves the map's
    // counters as they were.
    map->AddMapBlock(side, isGroupLeader, ownColumn, ownRow, 1, false);
    if (!found)
        return false;
    outColumn = bestColumn;
    outRow = bestRow;
    return true;
}

// ---------------------------------------------------------------- alert grid

void InterfaceCharacterMgr::AddAlert(int side, int column, int row, int delta)
{
    const int half = SideGroup(side);
    if (half < 0)
        return;
    // Adds delta to each cell that a unit standing here reaches, separately for every range kind,
    // so that IsAlertOnBlock needs just one read.
    for (int range = 0; range < kAlertRanges; ++range) {
        for (const NPoint& offset : *ptrAlert[range]) {
            const int64_t c = int64_t(column) + offset.x;
            const int64_t r = int64_t(row) - offset.y;
            if (c < 0 || c >= kBlockColumns || r < 0 || r >= kBlockRows)
                continue;
            int16_t& counter = m_alert[c][r][half][range];
            const int value = counter + delta;
            // Added as int and held within 16 bits: 32767 plus 1 stays 32767 and does not turn
            // negative.
            counter = static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : value < INT16_MIN ? INT16_MIN : value);
        }
    }
}

// True when the given side's own half covers the cell at this range. A side without a half reads a
// counter of 0 and gives false.
bool InterfaceCharacterMgr::IsAlertOnBlock(int side, int range, int column, int row)
{
    const int half = SideGroup(side);
    return GetAlertCounter(half, range, column, row) > 0;
}

int16_t InterfaceCharacterMgr::GetAlertCounter(int half, int range, int column, int row) const
{
    if (half < 0 || half > 1 || range < 0 || range >= kAlertRanges || !IsOnGrid(column, row))
        return 0;
    return m_alert[column][row][half][range];
}

// Tells whether cell (x, y) is covered from (column, row). It subtracts offset.y just as AddAlert
// does, and the two must agree: offset (2,1) from (5,5) covers (7,4).
bool InterfaceCharacterMgr::IsInRange(int x, int y, int range, int column, int row) const
{
    const std::vector<NPoint>* offsets = AlertOffsets(range);
    if (!offsets || !IsOnGrid(x, y))
        return false;
    for (const NPoint& offset : *offsets)
        if (int64_t(column) + offset.x == x && int64_t(row) - offset.y == y)
            return true;
    return false;
}

// Group leaders leave the alert counters alone, and units that are neither hero nor leader do not
// occupy map blocks. Delta is 1 on entering and -1 on leaving.
void InterfaceCharacterMgr::AddToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row,
                                          int delta)
{
    if (!isGroupLeader)
        AddAlert(side, column, row, delta);
    if (isHero || isGroupLeader)
        if (InterfaceGameMap* map = GetFitGameMap())
            map->AddMapBlock(side, isGroupLeader, column, row, delta, false);
}

// Must get the same arguments as the matching add, or the counters do not return to their earlier
// values.
void InterfaceCharacterMgr::RemoveToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row)
{
    AddToNewBlock(isHero, isGroupLeader, side, column, row, -1);
}

// ---------------------------------------------------------------- sides and commands

void InterfaceCharacterMgr::SetForceAttackID(int side, uint32_t id)
{
    // Only sides 0 and 1 own a slot, while the getters below fold the other sides into a half
    // through SideGroup. Storing id 0 cancels the order.
    if (side == 0 || side == 1)
        m_forceAttackId[side] = id;
}

uint32_t InterfaceCharacterMgr::GetForceAttackID(int side)
{
    const int half = SideGroup(side);
    return half < 0 ? 0 : m_forceAttackId[half];
}

uint32_t InterfaceCharacterMgr::GetEnemyForceAttackID(int side)
{
    const int half = SideGroup(side);
    return half < 0 ? 0 : m_forceAttackId[1 - half];
}

void InterfaceCharacterMgr::DoDealForceAttackClick(uint32_t id)
{
    SetForceAttackID(0, id);
}

void InterfaceCharacterMgr::DisableHeroBt()
{
    for (const auto& entry : m_heroSet) {
        InterfaceBaseCharacter* unit = FindPXCharacterByID(entry.first);
        // Living heroes only, and only those whose button index is above 0.
        if (unit && IsAlive(unit) && unit->GetOriginalSide() == 0 && unit->GetHeroBtnIndex() > 0)
            ChangeBtHeroState(unit->GetHeroBtnIndex(), 6, true);
    }
}

void InterfaceCharacterMgr::SetAllCharVisible(bool visible)
{
    for (const auto& entry : m_characters)
        if (entry.second)
            entry.second->SetVisible(visible);
}

void InterfaceCharacterMgr::AllDoSuccess(int side)
{
    for (const auto& entry : m_characters)
        if (entry.second && entry.second->GetOriginalSide() == side)
            entry.second->DoSuccess();
}

// While a side has no living unit its front stays at the start value from PXUpdate: 0 for side 0
// and INT32_MAX for side 1.
int32_t InterfaceCharacterMgr::GetSideFrontX(int side)
{
    return m_frontX[side == 0 ? 0 : 1];
}

void InterfaceCharacterMgr::AddSACharacter(int, int, uint32_t) {}

// True when the opposing half has living units besides buildings and all of them are hidden; false
// if it has none.
bool InterfaceCharacterMgr::OnlyQuorHideEnemy(int side) const
{
    const int half = SideGroup(side);
    return half < 0 ? false : m_allHidden[1 - half];
}

void InterfaceCharacterMgr::SetSuperCooldownframe(int side, uint32_t frame)
{
    if (side == 0) {
        m_link[0].superCooldownEndFrame = static_cast<int32_t>(frame);
        InterfaceGameMap* map = GetFitGameMap();
        // The record keeps the absolute end frame, while the hook gets what is left: an end at 900
        // set on level frame 600 reports 300. Only side 0 is reported.
        OnUpdateSuperSkillCooldown(static_cast<int32_t>(frame - (map ? map->GetMapLevelFrames() : 0u)));
    } else if (side == 1) {
        m_link[1].superCooldownEndFrame = static_cast<int32_t>(frame);
    }
}

// Valid means the cooldown is over, which includes the end frame itself. Without a map the level
// counts as being at frame 0.
bool InterfaceCharacterMgr::IsSuperCooldownValid(int side)
{
    if (side != 0 && side != 1)
        return false;
    InterfaceGameMap* map = GetFitGameMap();
    const int64_t level = map ? map->GetMapLevelFrames() : 0;
    return level >= m_link[side].superCooldownEndFrame;
}

void InterfaceCharacterMgr::SetHeroBtnIndex(int side, int32_t index)
{
    // Keeps the highest index seen, so heroes can be added in any order.
    if (side == 0 || side == 1)
        m_heroBtnIndex[side] = std::max(m_heroBtnIndex[side], index);
}

void InterfaceCharacterMgr::OnClickPXChar(InterfaceBaseCharacter* unit)
{
    m_clickedId = unit ? unit->GetID() : 0;
}

void InterfaceCharacterMgr::RemoveForceAttackArray(uint32_t id)
{
    m_forceAttackSet.erase(id);
}

void InterfaceCharacterMgr::AddDisappearArray(uint32_t id)
{
    // Keyed by id, so adding a unit twice has no further effect.
    m_disappearSet[id] = 1;
}

// Resets orders, timers and id sets. The registry, group headers, mounds, cell lists and alert
// counters are not touched and have to be emptied by their own calls.
void InterfaceCharacterMgr::Clear()
{
    m_deadHeroes.clear();
    m_linkParticipants.clear();
    m_clickedId = 0;
    m_forceAttackId[0] = 0;
    m_forceAttackId[1] = 0;
    m_plistCleanFrame = 0;
    m_hasLiangChe = false;
    m_heiPingSet.clear();
    m_disappearSet.clear();
    m_forceAttackSet.clear();
    m_heroSet.clear();
    m_link[0] = SideLinkRecord();
    m_link[1] = SideLinkRecord();
}

// ---------------------------------------------------------------- registration

void InterfaceCharacterMgr::RegisterCharacter(InterfaceBaseCharacter* unit)
{
    if (!unit)
        return;
    m_characters[unit->GetID()] = unit;
    // The version must rise even when an id is registered again: the map's size does not change
    // then, and the cached list would keep the old pointer.
    ++m_registryVersion;
    // Told last, so that the unit can already be found by id.
    if (InterfaceDamageManager* damage = GetDamageMgr())
        damage->OnCharacterAppear(unit->GetID());
}

// Drops the pointer without deleting the unit. An unknown id does no harm beyond one needless
// rebuild of the ordered list.
void InterfaceCharacterMgr::UnregisterCharacter(uint32_t id)
{
    m_characters.erase(id);
    ++m_registryVersion;
}

// Headers live in their own map, so the loops over registered units do not see them;
// DealPXCharacter steps them after the units.
void InterfaceCharacterMgr::RegisterGroupHeader(InterfaceBaseCharacter* leader)
{
    if (leader)
        m_groupHeaders[leader->GetID()] = leader;
}

void InterfaceCharacterMgr::RegisterMound(InterfaceBaseCharacter* mound)
{
    if (mound)
        m_mounds[mound->GetID()] = mound;
}

void InterfaceCharacterMgr::SetBlockHead(int column, int row, InterfaceBaseCharacter* unit)
{
    // Stores only the first unit of the cell's list, and null empties the cell. The GetMapNext
    // links are left to the caller.
    if (IsOnGrid(column, row))
        m_blockHeads[column][row] = unit;
}

// ---------------------------------------------------------------- neutral slots

void InterfaceCharacterMgr::MoveMagicToHeiPing(Magic_Show_s*) {}
// These neutral versions let the manager run without a screen: actions do nothing, queries answer
// null, 0 or false.
void InterfaceCharacterMgr::MoveMagicToRightLayer(Magic_Show_s*) {}
void InterfaceCharacterMgr::MoveCharToHeiPing(InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::MoveCharToCharLayer(InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::ChangeBtHeroState(int, int, bool) {}
void InterfaceCharacterMgr::ChangerBtHeroAnger(int, int, bool) {}
bool InterfaceCharacterMgr::OnUseLinkSkill(int, int) { return false; }
void InterfaceCharacterMgr::ShowEffectDamage(InterfaceBaseCharacter*, int32_t) {}
void InterfaceCharacterMgr::AddToBaoYi(uint32_t) {}
void InterfaceCharacterMgr::AddToNpcBorn(uint32_t, uint32_t) {}
void InterfaceCharacterMgr::PlayBaoYiSound(InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::DealNpcBorn() {}
void InterfaceCharacterMgr::DealBaoYi() {}
void InterfaceCharacterMgr::UpdateBattelUI() {}
InterfaceBaseCharacter* InterfaceCharacterMgr::CreateMound(InterfaceBaseCharacter*) { return nullptr; }
void InterfaceCharacterMgr::ShowPXHurtInfo(int, int64_t, InterfaceBaseCharacter*, float, bool) {}
bool InterfaceCharacterMgr::OnEndLinkSkill(int, int) { return false; }
void InterfaceCharacterMgr::EndForceAttackFirstTime() {}
InterfaceBaseCharacter* InterfaceCharacterMgr::AddPXCharacter(int, int, uint32_t) { return nullptr; }
// With null here units still step, but the camera stays put, GetCloseHeroBlock fails and timed
// marks do not expire.
InterfaceGameMap* InterfaceCharacterMgr::GetFitGameMap() { return nullptr; }
bool InterfaceCharacterMgr::isWorldBoss() { return false; }
int64_t InterfaceCharacterMgr::getWorldBossMaxHP() { return 0; }
int64_t InterfaceCharacterMgr::getWorldBossInitCurHP() { return 0; }
int32_t InterfaceCharacterMgr::getWorldBossLevel() { return 0; }
// With null here RegisterCharacter adds the unit without announcing it.
InterfaceDamageManager* InterfaceCharacterMgr::GetDamageMgr() { return nullptr; }
InterfaceBuffManager* InterfaceCharacterMgr::GetFitBuffMgr() { return nullptr; }
InterfaceMagicSpriteMgr* InterfaceCharacterMgr::GetFitMagicSpriteMgr() { return nullptr; }
InterfaceCamera* InterfaceCharacterMgr::GetFitCamera() { return nullptr; }
InterfaceCharacterSpriteMgr* InterfaceCharacterMgr::GetFitCharSpriteMgr() { return nullptr; }
InterfaceBaseCharacter* InterfaceCharacterMgr::CreateGroupHeader(uint32_t, int32_t, int32_t, int32_t) { return nullptr; }
InterfaceBaseCharacter* InterfaceCharacterMgr::CreatePXHuman(uint32_t, const std::string&, int32_t, int32_t, int32_t,
                                                             int32_t, int32_t, bool, int32_t)
{
    return nullptr;
}
void InterfaceCharacterMgr::RemovePXHuman(InterfaceBaseCharacter* unit)
{
    // The id is read before RemovePXCharacter is called, since the unit may not outlive its
    // removal.
    if (unit)
        RemoveHeroArray(unit->GetID());
    RemovePXCharacter(unit);
}
void InterfaceCharacterMgr::RemovePXCharacter(InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::PlayRandomLinkSound(const std::vector<std::pair<int32_t, int32_t>>&) {}
void InterfaceCharacterMgr::OnUpdateLinkSkill(int) {}
void InterfaceCharacterMgr::OnUpdateLinkSkillCooldown(int32_t) {}
void InterfaceCharacterMgr::UpdateCharStateOnce(InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::ShowAddBuffTips(InterfaceBaseCharacter*, int32_t, int32_t) {}
void InterfaceCharacterMgr::AddHeadTop(InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::DealCharHpBar(InterfaceBaseCharacter*, int32_t) {}
void InterfaceCharacterMgr::OnUpdateSuperSkillCooldown(int32_t) {}
// Called by PXReduceHp after the killer's anger has been raised.
void InterfaceCharacterMgr::OnKillHappened(InterfaceBaseCharacter*, InterfaceBaseCharacter*) {}
void InterfaceCharacterMgr::RemoveUnusedPlist() {}
