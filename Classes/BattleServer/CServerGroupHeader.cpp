#include "CServerGroupHeader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "BattleHelpers.h"
#include "BattleSide.h"
#include "ConstConfig.h"
#include "InterfaceCharacterMgr.h"
#include "InterfaceGameMap.h"
#include "MapBlockGrid.h"

namespace {

// A member that is doing something other than standing idle.
bool IsBusy(InterfaceBaseCharacter* member)
{
    return member->GetCurAction().m_wAction > ActionNumber::kIdle;
}

void StepAxis(int64_t delta, int64_t speed, int64_t d100, int32_t& position, int32_t& remainder)
{
    remainder += static_cast<int32_t>(delta * speed * 100 / d100);
    if (std::abs(remainder) > 9) {
        position += remainder / 10;
        remainder %= 10;
    }
}

} // namespace

CServerGroupHeader::CServerGroupHeader()
{
    m_bGroupHeader = true;
}

InterfaceBaseCharacter* CServerGroupHeader::Member(uint32_t id)
{
    return m_pCharMgr != nullptr ? m_pCharMgr->FindPXCharacterByID(id) : nullptr;
}

void CServerGroupHeader::AddGroupMember(InterfaceBaseCharacter* member, NPoint offset)
{
    if (member == nullptr)
        return;
    m_members[member->GetID()] = offset;
    member->SetMoveSpeed(m_nMoveSpeed);
    member->SetBelongGroup(m_dwID);
}

void CServerGroupHeader::SetRealBlockXY(uint8_t bx, uint8_t by)
{
    // Kept on the grid as every unit's cell is.
    bx = std::min<uint8_t>(bx, InterfaceGameMap::kBlockColumns - 1);
    by = std::min<uint8_t>(by, InterfaceGameMap::kBlockRows - 1);
    if (bx == m_byBlockX && by == m_byBlockY)
        return;
    SetStayAttacked(false);
    if (m_pCharMgr != nullptr) {
        m_pCharMgr->RemoveToNewBlock(m_bHero, true, m_nSide, m_byBlockX, m_byBlockY);
        m_pCharMgr->AddToNewBlock(m_bHero, true, m_nSide, bx, by, 1);
    }
    m_byBlockX = bx;
    m_byBlockY = by;
}

bool CServerGroupHeader::CanDoMove()
{
    bool anyCanMove = false;
    for (const auto& entry : m_members) {
        InterfaceBaseCharacter* member = Member(entry.first);
        if (member == nullptr)
            continue;
        if (member->IsAttacking())
            return false;
        if (member->CanDoMove() && !member->IsKongJu())
            anyCanMove = true;
    }
    return anyCanMove;
}

bool CServerGroupHeader::CanDoAttack()
{
    InterfaceGameMap* map = GetFitGameMap();
    if (!m_bMelee && !m_bStayAttacked && map != nullptr && map->IsAttackBlock(m_nSide, true, m_byBlockX, m_byBlockY))
        return false;
    return AnyMember([](InterfaceBaseCharacter* member) { return member->CanDoAttack(); });
}

bool CServerGroupHeader::IsCDing()
{
    return AnyMember([](InterfaceBaseCharacter* member) { return member->IsCDing(); });
}

bool CServerGroupHeader::AllMemberKilled()
{
    return !AnyMember([](InterfaceBaseCharacter* member) { return !member->IsDead() && !member->IsComboDead(); });
}

// ---- Walking ------------------------------------------------------------------------------

bool CServerGroupHeader::StepTowardTarget()
{
    const int64_t dx = int64_t(m_nMoveToX) - m_nX;
    const int64_t dy = int64_t(m_nMoveToY) - m_nY;
    const int64_t squared = std::min<int64_t>(dx * dx + dy * dy, INT32_MAX);
    const int64_t d100 = GetSquare_100(static_cast<int>(squared));
    // Standing on the target (or within a hundredth of a pixel of it): arrived, no direction.
    if (d100 <= 0)
        return false;
    const int64_t speed = GetMoveSpeed();
    StepAxis(dx, speed, d100, m_nX, m_nRemainX);
    StepAxis(dy, speed, d100, m_nY, m_nRemainY);
    return true;
}

void CServerGroupHeader::WalkMemberToPlace(InterfaceBaseCharacter* member, NPoint offset)
{
    member->SetMoveTo(m_nX + offset.x, m_nY + offset.y);
    member->DoAction(ActionNumber::kMove, false, false);
    member->DealMoveTo();
}

void CServerGroupHeader::LeadWaitingMembers()
{
    for (const auto& entry : m_members) {
        InterfaceBaseCharacter* member = Member(entry.first);
        if (member != nullptr && member->IsWaitHeaderCommand() && member->CanDoMove() && !member->IsKongJu())
            WalkMemberToPlace(member, entry.second);
    }
}

bool CServerGroupHeader::DealMoveTo()
{
    m_CurAction.m_wAction = ActionNumber::kMove;
    const int32_t speed = GetMoveSpeed();
    const int32_t tolerance = speed < 30 ? 2 : speed / 10;
    if (IsExactNearly(m_nX, m_nY, m_nMoveToX, m_nMoveToY, tolerance) || !StepTowardTarget()) {
        m_nX = m_nMoveToX;
        m_nY = m_nMoveToY;
        m_bNeedDealAi = true;
    }
    PostResetPosition();
    LeadWaitingMembers();
    return true;
}

bool CServerGroupHeader::MoveRoute()
{
    m_CurAction.m_wAction = ActionNumber::kMove;
    const int64_t dx = int64_t(m_nMoveToX) - m_nX;
    const int64_t dy = int64_t(m_nMoveToY) - m_nY;
    const int64_t d100 = GetSquare_100(static_cast<int>(std::min<int64_t>(dx * dx + dy * dy, INT32_MAX)));
    bool onTheWay = true;
    // Closer than a tenth of the speed, or on the target itself (a zero distance at speed 0 would
    // otherwise be stepped through a division by zero).
    if (d100 < int64_t(GetMoveSpeed()) * 10 || !StepTowardTarget()) {
        m_nX = m_nMoveToX;
        m_nY = m_nMoveToY;
        m_bOnRoute = false;
        if (InterfaceGameMap* map = GetFitGameMap()) {
            const int32_t lane = map->GetCloseRoadLine(m_nSide, NPoint(m_nX, m_nY));
            if (lane > 0)
                m_nPosLine = lane;
        }
        onTheWay = false;
    }
    LeadWaitingMembers();
    return onTheWay;
}

// ---- Leading the members ------------------------------------------------------------------

int32_t CServerGroupHeader::DoAction(int32_t action, bool, bool)
{
    m_CurAction.m_wAction = static_cast<uint16_t>(action);
    if ((action != ActionNumber::kIdle && action != ActionNumber::kAttack) || m_members.empty())
        return 0;
    InterfaceGameMap* map = GetFitGameMap();
    const uint32_t now = map != nullptr ? map->GetMapLevelFrames() : 0;
    const int32_t interval = std::max<int32_t>(GCONST.CURRENTFRAMEPERSECOND / int32_t(m_members.size()), 1);
    for (const auto& entry : m_members) {
        InterfaceBaseCharacter* member = Member(entry.first);
        if (member == nullptr || member->IsDead() || member->IsComboDead() || !member->IsWaitHeaderCommand())
            continue;
        if (!member->IsOnRightGroupPos() && member->CanDoMove()) {
            WalkMemberToPlace(member, entry.second);
            continue;
        }
        if (action == ActionNumber::kAttack) {
            if (!m_bMelee)
                SetStayAttacked(true);
            if (member->CanDoAttack() && now >= m_nextAttackFrame) {
                member->SetMoveTo(m_nX + entry.second.x, m_nY + entry.second.y);
                member->SetTargetID(m_dwTargetID);
                member->DoAction(ActionNumber::kAttack, false, false);
                m_nextAttackFrame = now + uint32_t(std::min<int32_t>(GCONST.GROUPATTACKINTERTIME, interval));
            }
            continue;
        }
        if (!IsBusy(member))
            member->DoAction(ActionNumber::kIdle, false, false);
    }
    return 1;
}

// ---- Re-seating ---------------------------------------------------------------------------

bool CServerGroupHeader::CheckGroupPosition()
{
    InterfaceGameMap* map = GetFitGameMap();
    if (map == nullptr || m_members.empty())
        return false;
    // 1. Only a group none of whose members stands where it should, with one pushed or afraid.
    bool stuck = false;
    for (const auto& entry : m_members) {
        InterfaceBaseCharacter* member = Member(entry.first);
        if (member == nullptr)
            continue;
        if (member->IsOnRightGroupPos() || member->IsOnRightBlock())
            return false;
        if (member->IsRepeling() || member->IsKongJu())
            stuck = true;
    }
    if (!stuck)
        return false;

    // 2. The front member: furthest ahead in the side's walking direction, the first on ties.
    const bool walksRight = SideGroup(m_nSide) == 0;
    InterfaceBaseCharacter* front = nullptr;
    NPoint frontOffset;
    for (const auto& entry : m_members) {
        InterfaceBaseCharacter* member = Member(entry.first);
        if (member == nullptr)
            continue;
        if (front == nullptr || (walksRight ? member->GetX() > front->GetX() : member->GetX() < front->GetX())) {
            front = member;
            frontOffset = entry.second;
        }
    }
    if (front == nullptr)
        return false;

    // 3. The place on the leader's lane behind the front member.
    const int32_t lane = map->GetCloseRoadLine(m_nSide, NPoint(m_nX, m_nY));
    NPoint candidate = map->GetCloseRoadPos(m_nSide, lane, front->GetX() - frontOffset.x);
    const int width = GCONST.MAPBLOCKWIDTH;
    const int height = GCONST.MAPBLOCKHEIGHT;
    if (width <= 0 || height <= 0)
        return false;

    // 4. A free cell for a group leader there or near it; the leader's own cell does not count.
    map->AddMapBlock(m_nSide, true, m_byBlockX, m_byBlockY, -1, false);
    const int column = MapBlockGrid::UnitCellOf(candidate.x, width);
    const int row = MapBlockGrid::UnitCellOf(candidate.y, height);
    bool found = !map->IsBlock(m_nSide, true, column, row);
    int chosenColumn = column;
    int chosenRow = row;
    for (int ring = 1; !found && ring <= kRingSearchRadius; ++ring) {
        // The cells at Manhattan distance `ring`; the first in the leader's own row wins, else
        // the first found (rows, then columns, from low to high).
        bool inOwnRow = false;
        for (int dr = -ring; dr <= ring && !inOwnRow; ++dr)
            for (int dc = -ring; dc <= ring; ++dc) {
                if (std::abs(dc) + std::abs(dr) != ring)
                    continue;
                const int c = column + dc;
                const int r = row + dr;
                // IsBlock is false off the grid; a leader must never be seated there.
                if (c < 0 || r < 0 || c >= InterfaceGameMap::kBlockColumns || r >= InterfaceGameMap::kBlockRows)
                    continue;
                if (map->IsBlock(m_nSide, true, c, r))
                    continue;
                const bool ownRow = r == m_byBlockY;
                if (!found || (ownRow && chosenRow != m_byBlockY)) {
                    found = true;
                    chosenColumn = c;
                    chosenRow = r;
                    inOwnRow = ownRow;
                }
                if (inOwnRow)
                    break;
            }
    }
    if (found && (chosenColumn != column || chosenRow != row))
        candidate = NPoint(static_cast<int32_t>((float(chosenColumn) + 0.5f) * float(width)),
                           static_cast<int32_t>((float(chosenRow) + 0.5f) * float(height)));
    map->AddMapBlock(m_nSide, true, m_byBlockX, m_byBlockY, 1, false);

    // 5. The leader moves when that is another cell than its own.
    if (found && (chosenColumn != m_byBlockX || chosenRow != m_byBlockY)) {
        m_nX = candidate.x;
        m_nY = candidate.y;
        PostResetPosition();
    }
    return false;
}
