// Movement of a battle unit: walking in tenths of a pixel, the next lane point ahead, block
// routes, the supply cart's move-and-stay cycle, fleeing and wandering, block occupancy and the
// test whether the unit stands outside the battle.

#include "InterfaceBaseCharacter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "BattleHelpers.h"
#include "BattleSide.h"
#include "CharacterColorBits.h"
#include "ConstConfig.h"
#include "InterfaceCamera.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "MapLanes.h"
#include "RoadLineNode.h"

namespace {

// Side group 0 advances toward larger x and any other group toward smaller x. MoveToLanePointFrom
// uses the answer to tell which lane points already lie behind the unit.
bool WalksRight(int32_t side) {
    return SideGroup(side) == 0;
}

// One frame's tenth-pixel gain toward (dx, dy) at speed s, carried in the remainder and applied
// to the position once a whole pixel is reached; both truncate toward zero and keep the sign.
void StepAxis(int32_t delta, int64_t speed, int32_t d100, int32_t& position, int32_t& remainder) {
    // With delta 30, speed 45 and d100 5000 the gain is 30 * 45 * 100 / 5000 = 27 tenths. Added to
    // a remainder of 5 that makes 32, so the position moves 3 pixels and 2 tenths wait for the
    // next frame. The product is taken in 64 bits, and d100 must not be 0, which both callers rule
    // out first.
    remainder += static_cast<int32_t>(static_cast<int64_t>(delta) * speed * 100 / d100);
    if (std::abs(remainder) > 9) {
        position += remainder / 10;
        remainder %= 10;
    }
}

int32_t SquaredDistance(int32_t dx, int32_t dy) {
    // A dx of 50000 alone squares to 2500000000, past INT32_MAX, so the sum is built in 64 bits
    // and capped. For such far targets the result is the cap, not the true square.
    const int64_t d2 = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
    return static_cast<int32_t>(std::min<int64_t>(d2, INT32_MAX));
}

} // namespace

int32_t InterfaceBaseCharacter::GetMoveSpeed() {
    InterfaceGameMap* map = StepMap();
    // The slowdown counts in ten-thousandths: speed 200 with a slowdown of 2500 gives 200 * 7500 /
    // 10000 = 150. Without a map there is no slowdown.
    const int64_t slow = map ? map->GetSlowSpeed() : 0;
    const int64_t speed = static_cast<int64_t>(m_nMoveSpeed) * (10000 - slow) / 10000;
    // A slowdown past 10000 would walk units backward.
    return static_cast<int32_t>(std::clamp<int64_t>(speed, 0, INT32_MAX));
}

// ---- Walking ------------------------------------------------------------------------------

bool InterfaceBaseCharacter::DealMoveTo() {
    InterfaceGameMap* map = StepMap();
    const uint32_t now = map ? map->GetMapLevelFrames() : 0;
    if (IsLiangChe()) {
        // One cart cycle is its moving frames followed by its staying frames. With 100 and 50, a
        // cycle begun at frame 1000 starts anew at 1150. The test that the start lies before now
        // also keeps the unsigned subtraction from wrapping. CanDoMove reads the same start to
        // refuse movement in the staying part.
        const int64_t cycle = static_cast<int64_t>(GCONST.LIANGCHEMOVEFRAMES) + GCONST.LIANGCHESTAYFRAMES;
        if (m_dwLiangCheCycleStart < now && static_cast<int64_t>(now - m_dwLiangCheCycleStart) >= cycle)
            m_dwLiangCheCycleStart = now;
    }

    if (IsRunning()) {
        // A target straight above or below changes nothing here, so the unit keeps the direction
        // it already faces.
        if (m_nMoveToX > m_nX) m_CurAction.m_byDir = 0;
        else if (m_nMoveToX < m_nX) m_CurAction.m_byDir = 1;
        SetBodyFlipX(m_CurAction.m_byDir == 1);
    }

    const int32_t speed = GetMoveSpeed();
    // Speed is in tenths of a pixel, so speed / 10 is about the distance of one frame: speed 45
    // gives 4 pixels. Slow units get at least 2. Snapping within that distance keeps the unit from
    // stepping past its target and turning back.
    const int32_t tolerance = speed < 30 ? 2 : speed / 10;
    const int32_t dx = m_nMoveToX - m_nX;
    const int32_t dy = m_nMoveToY - m_nY;
    if (IsExactNearly(m_nX, m_nY, m_nMoveToX, m_nMoveToY, tolerance)) {
        m_nX = m_nMoveToX;
        m_nY = m_nMoveToY;
        // A unit without a group asks for a new decision once it arrives; a group member does not
        // raise the flag itself.
        if (m_dwBelongGroup == 0) m_bNeedDealAi = true;
    } else {
        const int32_t d100 = GetSquare_100(SquaredDistance(dx, dy));
        // StepAxis divides by d100, so a zero distance takes no step.
        if (d100 > 0) {
            StepAxis(dx, speed, d100, m_nX, m_nRemainX);
            StepAxis(dy, speed, d100, m_nY, m_nRemainY);
        }
    }
    // Runs after both the snap and the step, so it works from this frame's final position.
    PostResetPosition();
    return true;
}

bool InterfaceBaseCharacter::MoveRoute() {
    if (IsRunning()) {
        if (m_nMoveToX > m_nX) m_CurAction.m_byDir = 0;
        else if (m_nMoveToX < m_nX) m_CurAction.m_byDir = 1;
        SetBodyFlipX(m_CurAction.m_byDir == 1);
    }
    InterfaceGameMap* map = StepMap();
    const int32_t speed = GetMoveSpeed();
    const int32_t dx = m_nMoveToX - m_nX;
    const int32_t dy = m_nMoveToY - m_nY;
    const int32_t d100 = GetSquare_100(SquaredDistance(dx, dy));
    bool onTheWay = true;
    // The unit lands when the rest of the way is shorter than one frame's step: at speed 45 that
    // is a d100 below 450. The separate zero test covers speed 0, where 0 < 0 would be false and
    // StepAxis would divide by zero.
    if (d100 < static_cast<int64_t>(speed) * 10 || d100 == 0) {
        m_nX = m_nMoveToX;
        m_nY = m_nMoveToY;
        m_bOnRoute = false;
        if (map) {
            // The route may have ended on another lane, so the unit adopts the closest one. An
            // answer of 0 or less leaves its lane as it was.
            const int32_t lane = map->GetCloseRoadLine(m_nSide, NPoint(m_nX, m_nY));
            if (lane > 0) m_nPosLine = lane;
        }
        onTheWay = false;
    } else {
        StepAxis(dx, speed, d100, m_nX, m_nRemainX);
        StepAxis(dy, speed, d100, m_nY, m_nRemainY);
    }
    // The body is placed relative to the map window, and after the move above, so that it is drawn
    // where the unit now stands.
    const NPoint window = map ? map->GetWndPos() : NPoint();
    SetBodySpinePosition(NPoint(m_nX + m_ptFloatOffset.x - window.x, m_nY + m_ptFloatOffset.y - window.y));
    return onTheWay;
}

// ---- The next lane point ------------------------------------------------------------------

bool InterfaceBaseCharacter::FindPath() {
    // The answer is true only when MoveToLanePointFrom has set a target and started the walk.
    // Without a map or an open zone ahead, the unit's zone and lane stay untouched.
    InterfaceGameMap* map = StepMap();
    if (!map) return false;
    const RoadLineNode* zone = map->GetNextRoadZone(m_nSide, NPoint(m_nX, m_nY));
    // A range line closes the road.
    if (!zone || zone->range != 0) return false;

    bool changed = false;
    if (zone->id != m_nRoadZone) {
        m_nRoadZone = zone->id;
        changed = true;
    }
    if (m_bNeedResetLine) {
        // The reset takes the lane whose point in this zone is nearest. The strict comparison
        // gives the lowest lane number on a tie.
        int64_t best = INT64_MAX;
        for (int32_t lane = 1; lane <= MapLanes::kLaneCount; ++lane) {
            const NPoint p = MapLanes::GetLanePoint(*zone, lane);
            const int64_t dx = p.x - m_nX;
            const int64_t dy = p.y - m_nY;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                m_nPosLine = lane;
            }
        }
        m_bNeedResetLine = false;
        changed = true;
    }
    // The unit drifts back to its original lane one lane per change, not per call: from lane 1
    // with original lane 3 it takes lane 2 at this zone and lane 3 at the next. A reset counts as
    // a change too, so the nearest lane found above may be shifted at once.
    if (changed) {
        if (m_nPosLine < m_nOriginalPosLine) ++m_nPosLine;
        else if (m_nPosLine > m_nOriginalPosLine) --m_nPosLine;
    }
    return MoveToLanePointFrom(zone, false);
}

bool InterfaceBaseCharacter::MoveToLanePointFrom(const RoadLineNode* zone, bool reverse) {
    InterfaceGameMap* map = StepMap();
    if (!map || !zone) return false;
    // Reversing swaps the side used for both the direction and the zone search, so the two agree.
    const int32_t walkSide = reverse ? ReverseSide(m_nSide) : m_nSide;
    const bool right = WalksRight(walkSide);
    int32_t x = MapLanes::GetLanePoint(*zone, m_nPosLine).x;
    // Points at or behind the unit are skipped. Walking right from x 500 past points at 480, 500
    // and 620, the loop settles on 620, since an equal x counts as reached.
    while (right ? m_nX >= x : x >= m_nX) {
        zone = map->GetNextRoadZone(zone, walkSide);
        // At the end of the road every lane point lies behind: walking on would walk back.
        if (!zone) return false;
        x = MapLanes::GetLanePoint(*zone, m_nPosLine).x;
    }
    // Except for the cart, a unit does not advance to a point beyond the camera's valid battle
    // edge on the side it is heading for. The original side decides here, not the current one.
    if (!IsLiangChe() && m_pCamera) {
        if (m_nOriginalSide == 0 && m_nX < x && x > m_pCamera->GetValidBattleRight()) return false;
        if (m_nOriginalSide == 1 && x < m_nX && x < m_pCamera->GetValidBattleLeft()) return false;
    }
    const int32_t y = MapLanes::GetLanePoint(*zone, m_nPosLine).y;
    const NPoint target = ClampToMapGrid(x, y);
    m_nMoveToX = target.x;
    m_nMoveToY = target.y;
    ActMoveTo();
    return true;
}

// ---- May the unit move --------------------------------------------------------------------

bool InterfaceBaseCharacter::CanDoMove() {
    if (!m_bEnableMove || m_nMoveSpeed == 0 || m_bDead || m_bComboDead || IsXuanYun() || IsHiteding() ||
        m_bHited || m_bHitedByFloat || m_bHitedByRepel || m_bFloating || m_bRepeling)
        return false;
    // A unit with this colour has nothing to walk to unless a living enemy that is no building
    // remains; the first one found settles it.
    if (HasColor(CharacterColorBits::kFightsUnitsOnly) && m_pCharMgr) {
        bool enemyLives = false;
        for (const auto& entry : m_pCharMgr->GetCharacterMap()) {
            InterfaceBaseCharacter* other = entry.second;
            if (other && !other->IsLogicDead() && !other->IsBuild() && IsEnemySide(m_nSide, other->GetSide())) {
                enemyLives = true;
                break;
            }
        }
        if (!enemyLives) return false;
    }
    if (IsLiangChe()) {
        InterfaceGameMap* map = StepMap();
        const uint32_t now = map ? map->GetMapLevelFrames() : 0;
        // With 100 moving and 50 staying frames, frames 100 to 149 of the cycle refuse to move.
        // From 150 on the cart may move again, and DealMoveTo then starts the next cycle.
        if (m_dwLiangCheCycleStart < now) {
            const int64_t since = now - m_dwLiangCheCycleStart;
            const int64_t move = GCONST.LIANGCHEMOVEFRAMES;
            if (move <= since && since < move + GCONST.LIANGCHESTAYFRAMES) return false;
        }
    }
    // A unit already running may go on even when a new move action would be refused.
    return CanDoAction(ActionNumber::kMove) || IsRunning();
}

// ---- Outside the battle -------------------------------------------------------------------

bool InterfaceBaseCharacter::OutsideBattle() {
    InterfaceGameMap* map = StepMap();
    if (map && !map->IsInBattelField(m_nOriginalSide, m_nX, IsLiangChe())) return true;
    // The margin is the warning distance or the unit's own reach, whichever is larger, so a
    // long-range unit does not count as outside while its targets are in reach.
    int64_t w = GCONST.WARNINGDISTANT;
    if (m_nRangeKind == AttackRangeData::kSquare) w = std::max<int64_t>(w, m_nRangeValue1);
    else if (m_nRangeKind == AttackRangeData::kRectangle) w = std::max<int64_t>(w, m_nRangeValue2);
    if (!m_pCharMgr) return false;
    // The fronts start from 0 and INT32_MAX; 64 bits keep the margin from wrapping.
    if (SideGroup(m_nSide) == 0) return m_nX < static_cast<int64_t>(m_pCharMgr->GetSideFrontX(1)) - w;
    // Mirror of the group 0 test: with the opposing front at 400 and a margin of 300, the unit is
    // outside beyond x 700.
    if (SideGroup(m_nSide) == 1) return m_nX > static_cast<int64_t>(m_pCharMgr->GetSideFrontX(0)) + w;
    return false;
}

// ---- Fear and chaos -----------------------------------------------------------------------

void InterfaceBaseCharacter::SetRandomPointAround(int32_t& x, int32_t& y) {
    InterfaceGameMap* map = StepMap();
    if (!map) {
        // Without a map there is no random source, so the point is the unit's own position.
        x = m_nX;
        y = m_nY;
        return;
    }
    const float r1 = map->GetMapRand_Minus1_1();
    const float r2 = map->GetMapRand_Minus1_1();
    x = static_cast<int32_t>(static_cast<float>(m_nX) + r1 * 30.0f);
    y = static_cast<int32_t>(static_cast<float>(m_nY) + r2 * 30.0f);
}

bool InterfaceBaseCharacter::DoKongJu() {
    InterfaceGameMap* map = StepMap();
    // A fear point of (0, 0) means none is chosen yet; AddBodyColor resets it when fear starts.
    // While it is unset, the unit first tries to flee to the lane point behind it, and wanders
    // only when that fails.
    if (m_nFearX == 0 && m_nFearY == 0) {
        const RoadLineNode* zone = map ? map->GetNextRoadZone(ReverseSide(m_nSide), NPoint(m_nX, m_nY)) : nullptr;
        if (zone) {
            m_nRoadZone = zone->id;
            const NPoint p = MapLanes::GetLanePoint(*zone, m_nPosLine);
            m_nMoveToX = p.x;
            m_nMoveToY = p.y;
            if (m_nMoveToX == m_nX) m_nMoveToX += m_nMoveSpeed / 10;
            // The flight point must lie strictly inside the camera's valid battle range.
            // Otherwise, or without a camera, the unit wanders around where it stands.
            if (m_pCamera && m_pCamera->GetValidBattleLeft() < m_nMoveToX &&
                m_nMoveToX < m_pCamera->GetValidBattleRight()) {
                ActMoveTo();
                return true;
            }
        }
        SetRandomPointAround(m_nFearX, m_nFearY);
    }
    // Reaching the wander point draws the next one, so the unit keeps moving while it is afraid.
    if (IsNearly(m_nX, m_nY, m_nFearX, m_nFearY)) SetRandomPointAround(m_nFearX, m_nFearY);
    m_nMoveToX = m_nFearX;
    m_nMoveToY = m_nFearY;
    ActMoveTo();
    return true;
}

bool InterfaceBaseCharacter::DoChaos() {
    if (m_nChaosX == 0 && m_nChaosY == 0) {
        m_nChaosX = m_nX;
        m_nChaosY = m_nY;
    }
    if (IsNearly(m_nX, m_nY, m_nChaosX, m_nChaosY)) {
        m_nChaosX = m_nX;
        m_nChaosY = m_nY;
    }
    m_nMoveToX = m_nChaosX;
    m_nMoveToY = m_nChaosY;
    ActMoveTo();
    return true;
}

// ---- Blocks -------------------------------------------------------------------------------

void InterfaceBaseCharacter::SetRealBlockXY(uint8_t bx, uint8_t by) {
    // Fear, chaos, blinks and pushes can carry a unit off the map; its cell stays on the grid so
    // the per-cell lists are never indexed outside it.
    bx = std::min<uint8_t>(bx, InterfaceGameMap::kBlockColumns - 1);
    by = std::min<uint8_t>(by, InterfaceGameMap::kBlockRows - 1);
    if (bx == m_byBlockX && by == m_byBlockY) return;
    // This must come before the block fields change: SetStayAttacked takes its weight off the cell
    // they still name.
    if (!m_bMelee) SetStayAttacked(false);
    if (m_pCharMgr) {
        // The unit leaves its old cell and joins the new one before the fields below are
        // overwritten, so the manager's cell counts stay paired.
        m_pCharMgr->RemoveToNewBlock(m_bHero, m_bGroupHeader, m_nSide, m_byBlockX, m_byBlockY);
        m_pCharMgr->AddToNewBlock(m_bHero, m_bGroupHeader, m_nSide, bx, by, 1);
        m_pCharMgr->AddSACharacter(bx, by, m_dwID);
    }
    m_byBlockX = bx;
    m_byBlockY = by;
}

void InterfaceBaseCharacter::SetStayAttacked(bool stay) {
    // Returning on an unchanged flag keeps the +1 and -1 on the map block balanced when the same
    // state is set twice.
    if (m_bStayAttacked == stay) return;
    m_bStayAttacked = stay;
    if (InterfaceGameMap* map = StepMap())
        map->AddMapBlock(m_nSide, m_bGroupHeader, m_byBlockX, m_byBlockY, stay ? 1 : -1, true);
}

bool InterfaceBaseCharacter::IsOnRightBlock() {
    // The block sizes are checked because they are divisors below.
    if (m_dwBelongGroup == 0 || GCONST.MAPBLOCKWIDTH <= 0 || GCONST.MAPBLOCKHEIGHT <= 0) return false;
    return m_byBlockX == m_nMoveToX / GCONST.MAPBLOCKWIDTH && m_byBlockY == m_nMoveToY / GCONST.MAPBLOCKHEIGHT;
}

bool InterfaceBaseCharacter::IsOnRightGroupPos() {
    if (m_dwBelongGroup == 0) return false;
    const int64_t dx = m_nMoveToX - m_nX;
    const int64_t dy = m_nMoveToY - m_nY;
    // The squares are compared to avoid a root: at speed 45 the unit is in place when it is less
    // than 45 pixels away. At speed 0 the answer is false even on the exact spot.
    return dx * dx + dy * dy < static_cast<int64_t>(m_nMoveSpeed) * m_nMoveSpeed;
}

NPoint InterfaceBaseCharacter::ClampToMapGrid(int64_t x, int64_t y) {
    // The lower bound of 1 for the maximum keeps std::clamp valid, which needs its low end not
    // above its high end, even when a block size is 0. Blocks of 64 pixels in 20 columns would
    // allow x from 1 to 1279.
    const int64_t maxX = std::max<int64_t>(1, int64_t(GCONST.MAPBLOCKWIDTH) * InterfaceGameMap::kBlockColumns - 1);
    const int64_t maxY = std::max<int64_t>(1, int64_t(GCONST.MAPBLOCKHEIGHT) * InterfaceGameMap::kBlockRows - 1);
    return NPoint(static_cast<int32_t>(std::clamp<int64_t>(x, 1, maxX)),
                  static_cast<int32_t>(std::clamp<int64_t>(y, 1, maxY)));
}
