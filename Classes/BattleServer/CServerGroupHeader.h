#pragma once
// The headless group leader: an invisible unit that walks the lane for a troop or an NPC
// formation while its members keep their formation offsets around it and attack in a staggered
// cadence. It answers the behaviour vocabulary for the whole group; members are found by id
// through the character manager, and absent ones are skipped everywhere.

#include <cstdint>
#include <map>

#include "CServerBaseCharacter.h"
#include "NPoint.h"

class CServerGroupHeader : public CServerBaseCharacter {
public:
    // How far the ring search around a blocked place looks, in cells (Manhattan distance).
    static constexpr int kRingSearchRadius = 2;

    CServerGroupHeader();

    // ---- Overrides of the unit's operations, in their slot order.
    // Records (or replaces) the member's offset; the member takes the leader's speed and id.
    void AddGroupMember(InterfaceBaseCharacter* member, NPoint offset) override;
    bool DealMoveTo() override;
    // Stores the action; idle (1) and attack (5) then lead the members.
    int32_t DoAction(int32_t action, bool flag = false, bool force = false) override;
    bool IsRunning() override { return true; }
    bool IsIdleing() override { return false; }
    bool CanDoAttack() override;
    bool CanDoMove() override;
    bool IsCDing() override;
    bool IsAttacking() override { return false; }
    bool IsXuanYun() override { return false; }
    bool DoSuccess() override { return true; }
    bool IsKongJu() override { return false; }
    bool IsComboDead() override { return false; }
    bool AllMemberKilled() override;
    // Re-seats the leader when its front member is stuck; always false.
    bool CheckGroupPosition() override;
    bool MoveRoute() override;
    void SetRealBlockXY(uint8_t bx, uint8_t by) override;

    const std::map<uint32_t, NPoint>& GetMembers() const { return m_members; }
    uint32_t GetNextAttackFrame() const { return m_nextAttackFrame; }

private:
    // One step toward the move target at the leader's speed, remainders in tenths of a pixel.
    // False when the leader already stands on its target (there is no direction to step in).
    bool StepTowardTarget();
    // Every member waiting for the leader's command that can move walks to its place.
    void LeadWaitingMembers();
    // The member with that id when it is in the battle.
    InterfaceBaseCharacter* Member(uint32_t id);
    // Whether some member in the battle meets the test; members are asked in id order and
    // the walk stops at the first that does.
    template <typename Test>
    bool AnyMember(Test test)
    {
        for (const auto& entry : m_members) {
            InterfaceBaseCharacter* member = Member(entry.first);
            if (member != nullptr && test(member))
                return true;
        }
        return false;
    }
    void WalkMemberToPlace(InterfaceBaseCharacter* member, NPoint offset);

    // ======== Per-battle state. ========
    std::map<uint32_t, NPoint> m_members; // member id -> formation offset
    uint32_t m_nextAttackFrame = 0;       // level frame from which the next member may attack
};
