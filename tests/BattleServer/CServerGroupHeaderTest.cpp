// The headless group leader over scripted members and a roster that finds them by id: the
// leader's step, the staggered attacks, the group's answers to the behaviour vocabulary and the
// re-seating ring search on a headless map whose lane the test decides.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "CServerGameMap.h"
#include "CServerGroupHeader.h"
#include "ConstConfig.h"
#include "InterfaceCharacterMgr.h"
#include "MapBlockGrid.h"

namespace {

constexpr int kBlockWidth = 40;
constexpr int kBlockHeight = 16;

// A map whose lane point the test gives.
class LaneMap : public CServerGameMap {
public:
    int GetCloseRoadLine(int, const NPoint&) const override { return 1; }
    NPoint GetCloseRoadPos(int, int, int) const override { return lanePoint; }
    NPoint lanePoint;
};

// A member whose answers the test scripts; it records the actions it is given.
class Member : public InterfaceBaseCharacter {
public:
    Member(InterfaceGameMap* map, uint32_t id) : m_map(map)
    {
        m_dwID = id;
        m_bWaitHeaderCommand = true;
    }
    InterfaceGameMap* GetFitGameMap() override { return m_map; }
    bool IsAttacking() override { return attacking; }
    bool CanDoMove() override { return canMove; }
    bool IsKongJu() override { return afraid; }
    bool CanDoAttack() override { return canAttack; }
    bool IsCDing() override { return cding; }
    bool IsRepeling() override { return repeling; }
    int32_t DoAction(int32_t action, bool, bool) override
    {
        actions.push_back(action);
        m_CurAction.m_wAction = static_cast<uint16_t>(action);
        return 1;
    }
    bool DealMoveTo() override
    {
        ++moves;
        return true;
    }
    void SetDeadFlags(bool dead, bool comboDead)
    {
        m_bDead = dead;
        m_bComboDead = comboDead;
    }
    // Standing on its group place (its move target is where it is).
    void StandAt(int32_t x, int32_t y)
    {
        m_nX = x;
        m_nY = y;
        SetMoveTo(x, y);
    }

    bool attacking = false;
    bool canMove = true;
    bool afraid = false;
    bool canAttack = true;
    bool cding = false;
    bool repeling = false;
    std::vector<int32_t> actions;
    int moves = 0;

private:
    InterfaceGameMap* m_map;
};

class Roster : public InterfaceCharacterMgr {
public:
    explicit Roster(InterfaceGameMap* map) : m_map(map) {}
    InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) override
    {
        auto it = members.find(id);
        return it == members.end() ? nullptr : it->second.get();
    }
    InterfaceGameMap* GetFitGameMap() override { return m_map; }
    std::map<uint32_t, std::unique_ptr<Member>> members;

private:
    InterfaceGameMap* m_map;
};

class CServerGroupHeaderTest : public ::testing::Test {
public:
    void SetUp() override
    {
        GCONST.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.GROUPATTACKINTERTIME = 10;
        GCONST.MAPBLOCKWIDTH = kBlockWidth;
        GCONST.MAPBLOCKHEIGHT = kBlockHeight;
        Bind(leader);
        leader.SetID(500);
        leader.SetMoveSpeed(30);
    }
    void TearDown() override { GCONST.Reset(); }

    // A leader on the test's map that finds its members in the roster.
    void Bind(CServerGroupHeader& group)
    {
        group.SetPtrServerGameMap(&map);
        group.SetManagers(&roster, nullptr, nullptr, nullptr, nullptr);
    }

    // A member of the leader's group at `offset`, standing on its place.
    Member& AddMember(uint32_t id, NPoint offset = NPoint(0, 0))
    {
        auto member = std::make_unique<Member>(&map, id);
        Member& ref = *member;
        roster.members[id] = std::move(member);
        leader.AddGroupMember(&ref, offset);
        ref.StandAt(leader.GetX() + offset.x, leader.GetY() + offset.y);
        return ref;
    }
    int AttackCalls()
    {
        int calls = 0;
        for (auto& entry : roster.members)
            for (int32_t action : entry.second->actions)
                calls += action == ActionNumber::kAttack ? 1 : 0;
        return calls;
    }
    // Puts the leader in cell (column, row) and occupies it as the leader's own cell.
    void SeatLeader(int column, int row)
    {
        leader.SetX(column * kBlockWidth + kBlockWidth / 2);
        leader.SetY(row * kBlockHeight + kBlockHeight / 2);
        leader.SetCreationCell(uint8_t(column), uint8_t(row));
        Block(column, row);
    }
    void Block(int column, int row) { map.AddMapBlock(0, true, column, row, 1, false); }
    NPoint CellCentre(int column, int row) const
    {
        return NPoint(column * kBlockWidth + kBlockWidth / 2, row * kBlockHeight + kBlockHeight / 2);
    }

    LaneMap map;
    Roster roster{&map};
    CServerGroupHeader leader;
};

TEST_F(CServerGroupHeaderTest, TheLeaderStepsInTenthsOfAPixelAndNeverDividesByAZeroDistance)
{
    EXPECT_TRUE(leader.IsGroupHeader());
    struct Case {
        const char* name;
        int32_t speed;
        NPoint delta;
        NPoint moved;
        NPoint remainder;
    };
    const Case cases[] = {
        {"along x", 30, {100, 0}, {3, 0}, {0, 0}},
        {"3-4-5", 30, {3, 4}, {1, 2}, {8, 4}},
    };
    for (bool route : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (route ? " by route" : " by move"));
            CServerGroupHeader walker;
            Bind(walker);
            walker.SetMoveSpeed(c.speed);
            walker.SetX(400);
            walker.SetY(300);
            walker.SetMoveTo(400 + c.delta.x, 300 + c.delta.y);
            if (route)
                EXPECT_TRUE(walker.MoveRoute());
            else
                walker.DealMoveTo();
            EXPECT_EQ(walker.GetX(), 400 + c.moved.x);
            EXPECT_EQ(walker.GetY(), 300 + c.moved.y);
            EXPECT_EQ(walker.GetMoveRemainder(), c.remainder);
            EXPECT_TRUE(walker.GetCurAction().IsMoveAction());
        }
    }
    // Standing on its target at speed 0: arrived, off the route, no trap.
    leader.SetMoveSpeed(0);
    leader.SetX(400);
    leader.SetY(300);
    leader.SetMoveTo(400, 300);
    EXPECT_FALSE(leader.MoveRoute());
    EXPECT_FALSE(leader.IsOnRoute());
    EXPECT_EQ(leader.GetX(), 400);
    leader.DealMoveTo();
    EXPECT_EQ(leader.GetY(), 300);
}

TEST_F(CServerGroupHeaderTest, WaitingMembersFollowTheLeaderToTheirPlaces)
{
    leader.SetX(400);
    leader.SetY(300);
    Member& waiting = AddMember(1, NPoint(-40, 30));
    Member& busy = AddMember(2, NPoint(-40, -30));
    busy.canMove = false;
    EXPECT_EQ(waiting.GetMoveSpeedValue(), 30);
    EXPECT_EQ(waiting.GetBelongGroup(), 500u);
    leader.SetMoveTo(500, 300);
    leader.DealMoveTo();
    EXPECT_EQ(waiting.GetMoveToX(), leader.GetX() - 40);
    EXPECT_EQ(waiting.GetMoveToY(), leader.GetY() + 30);
    EXPECT_EQ(waiting.actions, std::vector<int32_t>{ActionNumber::kMove});
    EXPECT_EQ(waiting.moves, 1);
    EXPECT_TRUE(busy.actions.empty());
}

TEST_F(CServerGroupHeaderTest, MembersAttackOneAtATimeAtTheGroupCadence)
{
    // No members: nothing happens.
    EXPECT_EQ(leader.DoAction(ActionNumber::kAttack, false, false), 0);
    EXPECT_EQ(leader.GetNextAttackFrame(), 0u);

    struct Case {
        int32_t interTime;
        uint32_t step; // 30 frames per second over 4 members: an interval of 7
    };
    for (const Case& c : {Case{10, 7}, Case{5, 5}}) {
        SCOPED_TRACE(c.interTime);
        GCONST.GROUPATTACKINTERTIME = c.interTime;
        LaneMap freshMap;
        Roster freshRoster(&freshMap);
        CServerGroupHeader group;
        group.SetPtrServerGameMap(&freshMap);
        group.SetManagers(&freshRoster, nullptr, nullptr, nullptr, nullptr);
        group.SetID(600);
        group.SetMoveSpeed(30);
        group.SetMelee(true);
        group.SetTargetID(77);
        for (uint32_t id = 1; id <= 4; ++id) {
            auto member = std::make_unique<Member>(&freshMap, id);
            group.AddGroupMember(member.get(), NPoint(0, 0));
            member->StandAt(0, 0);
            freshRoster.members[id] = std::move(member);
        }
        for (int frame = 0; frame < 3; ++frame)
            freshMap.AddMapLevelFrames();
        group.DoAction(ActionNumber::kAttack, false, false);
        int attacks = 0;
        for (auto& entry : freshRoster.members)
            for (int32_t action : entry.second->actions)
                attacks += action == ActionNumber::kAttack ? 1 : 0;
        EXPECT_EQ(attacks, 1);
        EXPECT_EQ(freshRoster.members[1]->GetTargetID(), 77u);
        EXPECT_EQ(group.GetNextAttackFrame(), 3 + c.step);
        // The same frame again: nobody else is due.
        group.DoAction(ActionNumber::kAttack, false, false);
        EXPECT_EQ(group.GetNextAttackFrame(), 3 + c.step);
    }
}

TEST_F(CServerGroupHeaderTest, IdleMembersThatAreNotBusyStandIdleAndMembersOffTheirPlacesWalk)
{
    leader.SetX(400);
    leader.SetY(300);
    Member& idle = AddMember(1);
    Member& walking = AddMember(2, NPoint(-40, 0));
    walking.StandAt(100, 100);
    walking.SetMoveTo(360, 300); // far from its place
    Member& dead = AddMember(3);
    dead.SetDeadFlags(true, false);
    leader.DoAction(ActionNumber::kIdle, false, false);
    EXPECT_EQ(idle.actions, std::vector<int32_t>{ActionNumber::kIdle});
    EXPECT_EQ(walking.actions, std::vector<int32_t>{ActionNumber::kMove});
    EXPECT_TRUE(dead.actions.empty());
    // An attack order leaves no member idle, and a ranged leader holds its ground.
    leader.SetMelee(false);
    leader.DoAction(ActionNumber::kAttack, false, false);
    EXPECT_TRUE(leader.IsStayAttacked());
}

TEST_F(CServerGroupHeaderTest, TheGroupMovesAttacksAndCoolsDownAsItsMembersDo)
{
    struct Member3 {
        bool attacking, canMove, afraid;
    };
    struct Case {
        const char* name;
        std::vector<Member3> members;
        bool canMove;
    };
    const Case cases[] = {
        {"no members", {}, false},
        {"one attacking", {{false, true, false}, {true, true, false}}, false},
        {"all afraid", {{false, true, true}, {false, true, true}}, false},
        {"none can move", {{false, false, false}}, false},
        {"one can move", {{false, false, false}, {false, true, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roster.members.clear();
        CServerGroupHeader group;
        Bind(group);
        uint32_t id = 0;
        for (const Member3& m : c.members) {
            auto member = std::make_unique<Member>(&map, ++id);
            member->attacking = m.attacking;
            member->canMove = m.canMove;
            member->afraid = m.afraid;
            group.AddGroupMember(member.get(), NPoint(0, 0));
            roster.members[id] = std::move(member);
        }
        EXPECT_EQ(group.CanDoMove(), c.canMove);
    }
    roster.members.clear();
    Member& a = AddMember(1);
    Member& b = AddMember(2);
    a.canAttack = false;
    b.canAttack = false;
    EXPECT_FALSE(leader.CanDoAttack());
    EXPECT_FALSE(leader.IsCDing());
    b.canAttack = true;
    b.cding = true;
    EXPECT_TRUE(leader.CanDoAttack());
    EXPECT_TRUE(leader.IsCDing());
    // A ranged leader on an attack-blocked cell holds back until it stands attacked.
    SeatLeader(10, 10);
    map.AddMapBlock(0, true, 10, 10, 1, true);
    leader.SetMelee(false);
    EXPECT_FALSE(leader.CanDoAttack());
    leader.SetMelee(true);
    EXPECT_TRUE(leader.CanDoAttack());
}

TEST_F(CServerGroupHeaderTest, AllMembersKilledCountsOnlyMembersInTheBattle)
{
    enum Kind { kDead, kComboDead, kAlive, kAbsent };
    struct Case {
        const char* name;
        std::vector<Kind> members;
        bool killed;
    };
    const Case cases[] = {
        {"dead", {kDead}, true},           {"combo dead", {kComboDead}, true},
        {"alive", {kAlive}, false},        {"absent", {kAbsent}, true},
        {"dead and alive", {kDead, kAlive}, false},
        {"absent, dead, combo dead", {kAbsent, kDead, kComboDead}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roster.members.clear();
        CServerGroupHeader group;
        Bind(group);
        uint32_t id = 0;
        for (Kind kind : c.members) {
            auto member = std::make_unique<Member>(&map, ++id);
            member->SetDeadFlags(kind == kDead, kind == kComboDead);
            group.AddGroupMember(member.get(), NPoint(0, 0));
            if (kind != kAbsent)
                roster.members[id] = std::move(member);
        }
        EXPECT_EQ(group.AllMemberKilled(), c.killed);
        // An absent member cannot move the group either.
        if (c.members == std::vector<Kind>{kAbsent}) {
            EXPECT_FALSE(group.CanDoMove());
        }
    }
}

TEST_F(CServerGroupHeaderTest, ReSeatingSearchesTheNearestFreeCellAndPrefersTheLeadersRow)
{
    SeatLeader(10, 10);
    Member& pushed = AddMember(1, NPoint(-40, 0));
    pushed.StandAt(900, 168);
    pushed.SetMoveTo(2000, 400); // off its place and its block
    pushed.repeling = true;
    map.lanePoint = CellCentre(20, 10);

    // Every cell within distance 2 of the lane point is taken: the leader stays, and its own
    // cell is still counted as its own.
    for (int dc = -2; dc <= 2; ++dc)
        for (int dr = -2; dr <= 2; ++dr)
            if (std::abs(dc) + std::abs(dr) <= 2)
                Block(20 + dc, 10 + dr);
    EXPECT_FALSE(leader.CheckGroupPosition());
    EXPECT_EQ(leader.GetX(), CellCentre(10, 10).x);
    EXPECT_EQ(leader.GetY(), CellCentre(10, 10).y);
    EXPECT_TRUE(map.IsBlock(0, true, 10, 10));
    map.AddMapBlock(0, true, 10, 10, -1, false);
    EXPECT_FALSE(map.IsBlock(0, true, 10, 10));
    map.AddMapBlock(0, true, 10, 10, 1, false);

    // Free cells at distance 1 above the point and beside it in the leader's row: the row wins.
    map.AddMapBlock(0, true, 20, 9, -1, false);
    map.AddMapBlock(0, true, 21, 10, -1, false);
    leader.CheckGroupPosition();
    EXPECT_EQ(leader.GetX(), 21 * kBlockWidth + kBlockWidth / 2);
    EXPECT_EQ(leader.GetY(), 10 * kBlockHeight + kBlockHeight / 2);
    EXPECT_EQ(leader.GetRealBlockX(), 21);
    EXPECT_EQ(leader.GetRealBlockY(), 10);
}

TEST_F(CServerGroupHeaderTest, ReSeatingNeverPutsTheLeaderOffTheGrid)
{
    SeatLeader(5, 5);
    Member& afraid = AddMember(1, NPoint(-40, 0));
    afraid.StandAt(600, 300);
    afraid.SetMoveTo(1200, 500);
    afraid.afraid = true;
    map.lanePoint = CellCentre(0, 0);
    // Only off-grid cells are left around the corner cell.
    for (int dc = 0; dc <= 2; ++dc)
        for (int dr = 0; dr <= 2; ++dr)
            if (dc + dr <= 2)
                Block(dc, dr);
    leader.CheckGroupPosition();
    EXPECT_EQ(leader.GetX(), CellCentre(5, 5).x);
    EXPECT_EQ(leader.GetY(), CellCentre(5, 5).y);

    // Without a pushed or frightened member nothing is searched; with one, the freed cell is taken.
    afraid.afraid = false;
    map.AddMapBlock(0, true, 1, 0, -1, false);
    leader.CheckGroupPosition();
    EXPECT_EQ(leader.GetX(), CellCentre(5, 5).x);
    afraid.afraid = true;
    leader.CheckGroupPosition();
    EXPECT_EQ(leader.GetX(), CellCentre(1, 0).x);
    EXPECT_EQ(leader.GetY(), CellCentre(1, 0).y);
}

TEST_F(CServerGroupHeaderTest, TheLeadersCellIsReleasedAndTakenAsItMoves)
{
    SeatLeader(10, 10);
    EXPECT_TRUE(map.IsBlock(0, true, 10, 10));
    leader.SetRealBlockXY(11, 10);
    EXPECT_FALSE(map.IsBlock(0, true, 10, 10));
    EXPECT_TRUE(map.IsBlock(0, true, 11, 10));
    leader.SetRealBlockXY(11, 10);
    EXPECT_TRUE(map.IsBlock(0, true, 11, 10));
}

} // namespace
