// Skill hits of a unit over the real character and damage managers: melee, combo, ranged and
// ultimate hits with their buff timings and hit effects, the combo records that decide who
// killed a juggled unit, kept ultimate targets, blink moves, skill levels, and the same
// skill-hit scenario twice from one seed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AttrDetail.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeManagerWorld.h"
#include "Magic_Ref_s.h"
#include "RoadLineNode.h"

using namespace testsupport;

namespace {

// The ids have to match the rows that SetUp puts into the global config. The skill rows use the
// four 11xx ids, the hero row points at shows 500 and 501, and the ultimate's row uses 700 and
// 701. The call-log strings in the tests spell these numbers out, so changing one here means
// changing those literals too.
constexpr int kHeroId = 101;
constexpr int kAttackSkill = 1101;
constexpr int kComboSkill = 1102;
constexpr int kUltimate = 1103;
constexpr int kHealSkill = 1104;
constexpr int kAttackShow = 500;
constexpr int kHitShow = 501;
constexpr int kEffectMagic = 700;
constexpr int kUltimateHitMagic = 701;

// With the rule percent at 10000, an attack of 1000 against defence 0 gives exactly 1000, and
// every hit point figure below builds on that. The count limits how many units one hit takes. The
// default of 5 is more than any test places as enemies, so only a test that passes a smaller count
// gets a choice among targets.
SkillBase SkillRow(int id, int count = 5)
{
    SkillBase row = EnemySkillRow(id, count);
    row.m_baseRule.percent = 10000; // the whole attack-versus-defence base
    return row;
}

// Fixture for all tests here. The constants and the config tables are globals, so they are wiped
// before and after each test, while everything a battle holds lives in the world behind w and can
// be replaced in the middle of a test.
class CharacterSkillHitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        CharBase hero;
        hero.m_id = kHeroId;
        hero.m_attackShow = kAttackShow;
        hero.m_hitShow = kHitShow;
        // The rate counts attacks per ten seconds. At 30 frames per second that makes 30 x 10 / 15
        // = 20 frames between attacks, the figure the cooldown test checks.
        hero.m_attackRate = 15;
        g_Config.PutCharBase(hero);
        g_Config.PutSkillBase(SkillRow(kAttackSkill));
        g_Config.PutSkillBase(SkillRow(kComboSkill));
        SkillBase ultimate = SkillRow(kUltimate);
        ultimate.m_effectMagic = kEffectMagic;
        // This hit magic takes the place of the hero's ordinary hit show for the ultimate. Its own
        // number lets a test tell the two apart in the call log.
        ultimate.m_hitMagic = kUltimateHitMagic;
        g_Config.PutSkillBase(ultimate);
        SkillBase heal = SkillRow(kHealSkill);
        heal.m_kind = SkillKind::kHeal;
        heal.m_targetRule = SkillTargetRule::kAlliedHeroes;
        g_Config.PutSkillBase(heal);
        NewWorld("13");
    }
    // The world is still alive here, because w is destroyed with the fixture after TearDown. Its
    // destructor therefore runs with the globals already reset.
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
    // Replaces the battle but leaves the config alone, so skill rows that a test has put stay in
    // force in the next world. Units must be created again after the call, and references taken
    // before it belong to the old world.
    void NewWorld(const std::string& seed)
    {
        w = std::make_unique<ManagerWorld>();
        // The seed fixes the map's random stream, which makes a test that does roll repeatable.
        w->map.SetMapRandSeed(seed);
        // All three frame counters start at 1, so expected end frames are counted from 1. A
        // cooldown of 20 begun at once ends at 21, for example.
        w->map.State().m_superFrames = w->map.State().m_logicFrames = w->map.State().m_levelFrames = 1;
        w->map.camera.SetValidRange(0, 2000, 1000);
        w->map.battleFieldFromCamera = false;
    }
    // A unit with fight attributes: attack 1000 against defence 0 deals 1000 a hit; anticrit
    // 1000 leaves no critical hits, so the amount does not depend on the roll.
    FakeCharacter& Unit(uint32_t id, int side, int32_t x, int32_t y, int64_t hp = 100000, bool noCrit = true)
    {
        FakeCharacter& unit = w->AddUnit(id, side, x, y, hp);
        unit.heroId = kHeroId;
        unit.realActions = true;
        AttrDetail attr;
        // The hit points go both to the unit and to the damage manager's attributes under the same
        // id, so the two start out in agreement.
        attr._xLife = attr._xCurLife = hp;
        attr.nAttack = 1000;
        attr.nAnticritRate = noCrit ? 1000 : 0;
        w->damage.AddChar(id, attr);
        return unit;
    }
    // Builds the usual attacker on side 0. The attack, combo and ultimate slots get the different
    // levels 2, 3 and 4, so a level seen in a buff call shows which slot it was read from.
    FakeCharacter& Caster(uint32_t id = 1, int32_t x = 500, int32_t y = 300)
    {
        FakeCharacter& caster = Unit(id, 0, x, y);
        caster.SetSkills(kAttackSkill, kComboSkill, kUltimate);
        caster.SetAttackSkill(kAttackSkill, 2);
        caster.SetComboSkill(kComboSkill, 3);
        caster.SetEffectSkill(kUltimate, 4);
        // The unit takes over the animator, which in turn holds plain pointers to the unit, the
        // call log and the map. All of these must therefore live as long as the animator is used.
        caster.SetAnimator(std::make_unique<FakeCharAnimator>(&caster, w->calls, &w->map));
        return caster;
    }
    // The result is dereferenced unchecked, so ask only for ids the manager still holds. After
    // Forget(11), the kept-target test reads 10 and 12 and leaves 11 alone.
    FakeCharacter& Get(uint32_t id) { return *static_cast<FakeCharacter*>(w->mgr.FindPXCharacterByID(id)); }
    // Returns copies in the order the calls were made, so tests may check by index which target
    // came first. The underlying list is not cleared between actions, so the counts add up over a
    // whole test.
    std::vector<FakeBuffManager::SkillBuffCall> Buffs(int32_t timing) const
    {
        std::vector<FakeBuffManager::SkillBuffCall> out;
        for (const auto& call : w->map.buffMgr.skillBuffs)
            if (call.timing == timing)
                out.push_back(call);
        return out;
    }
    // The comma at the end of the prefix keeps a shorter number from matching a longer one: "70,"
    // does not fit a call for 700. Only calls since the last clear of the log are counted.
    int Magics(int magic) const
    {
        return countCallsStartingWith(w->calls, "CreateMagic(" + std::to_string(magic) + ",");
    }

    // A hero with combos, critical hits and an ultimate whose targets are kept, fighting three
    // enemies for 60 frames of scripted track events. Every roll (combo decisions, hit rolls,
    // random target choice) comes from the map's stream.
    std::string RunSkillScenario(const std::string& seed)
    {
        // Each run gets a world of its own, so no draws, hit points or buff calls carry over from
        // an earlier run in the same test.
        NewWorld(seed);
        SkillBase ultimate = SkillRow(kUltimate, 2); // two of three: a random choice
        ultimate.m_keepTargets = 1;
        ultimate.m_detailRule = 0;
        ultimate.m_hitMagic = kUltimateHitMagic;
        // This row and the combo rate outlive the run because they are global. Runs after the
        // first write the same values again, so all of them fight under equal rules.
        g_Config.PutSkillBase(ultimate);
        GCONST.LIANJIRATE = 4000;
        FakeCharacter& hero = Caster();
        hero.SetBeHero(true);
        int32_t speeds[5] = {0, 0, 0, 0, 0};
        hero.SetActionSpeed(3, speeds);
        AttrDetail attr;
        attr._xLife = attr._xCurLife = 100000;
        attr.nAttack = 1000;
        attr.nCritRate = 3000;
        // Gives id 1 new attributes in place of those set by Caster, now with a critical rate. The
        // enemies below are made with noCrit false, so their anticrit of 0 lets that rate work.
        w->damage.AddChar(1, attr);
        for (uint32_t id : {10u, 11u, 12u}) {
            // The enemies stand at x 720, 740 and 760. With 12000 hit points each, twelve plain
            // hits of 1000 would kill one, so deaths and killers can become part of the result.
            FakeCharacter& enemy = Unit(id, 1, 520 + 20 * static_cast<int32_t>(id), 300, 12000, false);
            enemy.SetBeHero(id == 11);
        }
        hero.SetTargetID(10);
        auto* animator = static_cast<FakeCharAnimator*>(hero.GetAnimator());
        for (int frame = 0; frame < 60; ++frame) {
            // The level frame has to move with the loop because cooldowns are measured against it.
            // It runs from 2 to 61.
            w->map.State().m_levelFrames = 2 + static_cast<uint32_t>(frame);
            // Actions start at frames 0, 20 and 40, the last one being the ultimate. The running
            // action is finished first, and the gap of 20 frames matches the attack cooldown.
            if (frame % 20 == 0) {
                hero.OnFinishCurAction();
                hero.DoAction(frame == 40 ? ActionNumber::kUltimate : ActionNumber::kAttack, false, false);
            }
            // Read back from the unit rather than taken from the order above, since an order to
            // attack may turn into a combo swing, and the event name has to fit the action that
            // really runs.
            const int32_t action = hero.GetCurAction().m_wAction;
            // Events fall on frames 2, 7, 12 and so on up to 57, which makes four per action. For
            // the ultimate, frames 42 and 52 send the numbered name, while 47 and 57 send the
            // plain one.
            if (frame % 5 == 2) {
                if (action == ActionNumber::kUltimate)
                    animator->OnTrackEvent(0, frame % 10 == 2 ? "Event_effecthit0" : "Event_effecthit");
                else
                    animator->OnTrackEvent(0, ActionNumber::IsCombo(action) ? "Event_attackframe2"
                                                                            : "Event_attackframe");
            }
        }
        // The draw count is part of the text, so two runs that end alike but used the random
        // stream differently still compare as different.
        std::string out = "draws " + std::to_string(w->map.State().m_random.GetDrawCount());
        for (uint32_t id : {1u, 10u, 11u, 12u}) {
            FakeCharacter& unit = Get(id);
            out += " | " + std::to_string(id) + ": hp " + std::to_string(unit.GetHp()) + " state " +
                   std::to_string(unit.GetState()) + " killer " + std::to_string(unit.GetKillerID());
        }
        for (const auto& call : w->map.buffMgr.skillBuffs)
            out += " " + std::to_string(call.skill) + "/" + std::to_string(call.timing) + "/" +
                   std::to_string(call.result.value) + "/" + std::to_string(call.result.code);
        return out;
    }

    // Set by NewWorld, which SetUp calls, so it is valid in every test body.
    std::unique_ptr<ManagerWorld> w;
};

// ---------------------------------------------------------------- combo records

TEST_F(CharacterSkillHitsTest, AddComboAttackInfoKeepsOrOverwrites)
{
    // A combo record as a test states it. When present is false, the other fields are ignored and
    // the victim starts without a record from attacker 7.
    struct Record {
        bool present, active;
        int32_t priority, skill;
        uint32_t secondary;
    };
    struct Case {
        const char* what;
        Record before;
        int32_t priority, skill;
        uint32_t secondary;
        Record after;
    };
    // The larger priority number wins, and between equal priorities the larger secondary wins. An
    // inactive record gives way to any new values but does not become active again. In the last
    // row 0x80000000 would be negative as a signed number and lose to 5, whereas unsigned it is
    // far larger and the record is kept.
    const Case cases[] = {
        {"same priority and frame: kept", {true, true, 1, 10, 5}, 1, 10, 5, {true, true, 1, 10, 5}},
        {"same priority, later hit: overwritten", {true, true, 1, 10, 5}, 1, 11, 6, {true, true, 1, 11, 6}},
        {"same priority, earlier hit: kept", {true, true, 1, 10, 9}, 1, 11, 5, {true, true, 1, 10, 9}},
        {"higher priority kept", {true, true, 2, 5, 5}, 1, 99, 9, {true, true, 2, 5, 5}},
        {"lower priority overwritten", {true, true, 1, 10, 5}, 2, 12, 1, {true, true, 2, 12, 1}},
        {"inactive overwritten and still inactive", {true, false, 2, 50, 5}, 1, 1, 3, {true, false, 1, 1, 3}},
        {"absent: a new active record", {false, false, 0, 0, 0}, 1, 7, 4, {true, true, 1, 7, 4}},
        {"secondary compares unsigned", {true, true, 1, 10, 0x80000000u}, 1, 11, 5, {true, true, 1, 10, 0x80000000u}},
    };
    for (const Case& c : cases) {
        NewWorld("13");
        FakeCharacter& victim = Unit(20, 1, 600, 300);
        if (c.before.present) {
            // The call takes the skill before the priority, while Record and Case list the
            // priority first. Both are plain integers, so the compiler would not notice a swap.
            victim.AddComboAttackInfo(7, c.before.skill, 0, c.before.priority, c.before.secondary);
            // Releasing a record only clears its active flag and leaves the entry in place, which
            // is how the inactive case is set up.
            if (!c.before.active)
                victim.RemoveComboAttackInfo(7, 0);
        }
        victim.AddComboAttackInfo(7, c.skill, 0, c.priority, c.secondary);
        const auto& records = victim.GetComboAttackInfo();
        // Has to stop the test on failure, because at(7) below throws when the entry is missing.
        ASSERT_EQ(records.count(7), 1u) << c.what;
        const COMBOATTACKINFO& info = records.at(7);
        EXPECT_EQ(info.bActive, c.after.active) << c.what;
        EXPECT_EQ(info.nPriority, c.after.priority) << c.what;
        EXPECT_EQ(info.nSkillID, c.after.skill) << c.what;
        EXPECT_EQ(info.dwSecondPriority, c.after.secondary) << c.what;
    }
}

// Priority is compared before time. Attacker 7 hit last, at 300, but only with priority 1, so the
// choice is between 5 and 9, and 9 wins with 200 against 100.
TEST_F(CharacterSkillHitsTest, KeepMostPriorityInfoSettlesTheKillerAndReleasesTheOthers)
{
    FakeCharacter& victim = Unit(20, 1, 600, 300);
    // Each attacker lists the victim on its own side as well, so the checks can see that the
    // losers were told to release it and the winner was not.
    for (uint32_t id : {5u, 7u, 9u}) {
        Unit(id, 0, 500, 300).AddComboTarget(20);
    }
    victim.AddComboAttackInfo(7, 50, 0, 1, 300); // a combo swing, the latest hit
    victim.AddComboAttackInfo(5, 10, 0, 2, 100);
    victim.AddComboAttackInfo(9, 30, 0, 2, 200); // an ultimate, later than 5's
    victim.KeepMostPriorityInfo();
    EXPECT_EQ(victim.GetKillerID(), 9u);
    EXPECT_EQ(victim.GetKillerSkill(), 30);
    // A released target stays in the attacker's map with the value 0, so at() is valid and the
    // flag has to be read, not the mere presence of the key.
    EXPECT_EQ(Get(5).GetComboTargets().at(20), 0);
    EXPECT_EQ(Get(7).GetComboTargets().at(20), 0);
    EXPECT_EQ(Get(9).GetComboTargets().at(20), 1);
    EXPECT_EQ(victim.GetBeComoHitNum(), 1);

    // A full tie goes to the lowest attacker id; a holder that left the battle is skipped.
    NewWorld("13");
    // Attackers 9, 5 and 3 are never created in this world, so the choice rests on the records
    // alone. 9 is added before 5 to show that insertion order does not settle the tie, and 3 loses
    // on priority despite its lower id and later hit.
    FakeCharacter& tied = Unit(20, 1, 600, 300);
    tied.AddComboAttackInfo(9, 30, 0, 2, 200);
    tied.AddComboAttackInfo(5, 30, 0, 2, 200);
    tied.AddComboAttackInfo(3, 30, 0, 1, 900);
    tied.KeepMostPriorityInfo();
    EXPECT_EQ(tied.GetKillerID(), 5u);
    EXPECT_EQ(tied.GetBeComoHitNum(), 1);
}

TEST_F(CharacterSkillHitsTest, ComboSwingKillCreditsTheUltimateHolder)
{
    FakeCharacter& swinger = Caster(1);
    FakeCharacter& ultimateHolder = Unit(2, 0, 450, 300);
    // 1500 hit points take exactly two swings of 1000: the first leaves 500, and the second kills
    // and stops at 0, not at -500.
    FakeCharacter& victim = Unit(20, 1, 600, 300, 1500);
    ultimateHolder.AddComboTarget(20);
    victim.AddComboAttackInfo(2, kUltimate, 0, 2, 1);
    // The swings happen at frame 50, long after the ultimate's record with its secondary value of
    // 1, so only the higher priority can win the kill for unit 2.
    w->map.State().m_levelFrames = 50;
    swinger.OnComboAttackFrame(0); // 1000: the victim lives
    EXPECT_EQ(victim.GetHp(), 500);
    EXPECT_EQ(victim.GetComboAttackInfo().at(1).nPriority, 1);
    swinger.OnComboAttackFrame(1); // the killing swing
    EXPECT_EQ(victim.GetHp(), 0);
    EXPECT_EQ(victim.GetKillerID(), 2u) << "an ultimate outranks a later combo swing";
    EXPECT_EQ(victim.GetKillerSkill(), kUltimate);
    EXPECT_EQ(swinger.GetComboTargets().at(20), 0) << "the swinger was told to let go";
    EXPECT_EQ(victim.GetState(), CHARSTATE_COMBODEAD);
}

TEST_F(CharacterSkillHitsTest, ComboReleaseBookkeeping)
{
    FakeCharacter& attacker = Caster(1);
    FakeCharacter& victim = Unit(20, 1, 600, 300);
    attacker.OnComboAttackFrame(0);
    ASSERT_EQ(victim.GetBeComoHitNum(), 1);
    // Releasing from the attacker's side updates both ends: the victim's count of active records
    // drops, and the attacker's own entry goes to 0.
    attacker.ClearComboTargetID();
    EXPECT_EQ(victim.GetBeComoHitNum(), 0);
    EXPECT_EQ(attacker.GetComboTargets().at(20), 0);

    // This is a separate count from the records above. Units and magics are held apart but added
    // together, so one of each gives 2, and each release must come through the matching call.
    victim.AddBeComoHit(1);
    victim.AddBeComoHitByMagic(3001);
    EXPECT_EQ(victim.GetBeComoHit(), 2);
    victim.RemoveBeComoHit(1);
    victim.RemoveBeComoHit(1);   // a second release counts nothing
    victim.RemoveBeComoHit(99);  // nor one of a holder never counted
    EXPECT_EQ(victim.GetBeComoHit(), 1);
    victim.RemoveBeComoHitByMagic(3001);
    EXPECT_EQ(victim.GetBeComoHit(), 0);

    victim.AddComboAttackInfo(1, kComboSkill, 0, 1, 5);
    // The entry is still 0 from the earlier clear. Without marking the target again, the last
    // check would pass even if nobody had told the attacker to let go.
    attacker.AddComboTarget(20);
    victim.AddComboAttackInfo(77, kComboSkill, 0, 1, 5); // its holder is gone: nothing to tell
    victim.RemoveAllComboAttackInfo();
    EXPECT_EQ(victim.GetBeComoHitNum(), 0);
    EXPECT_EQ(attacker.GetComboTargets().at(20), 0);
}

// ---------------------------------------------------------------- melee and buff timings

TEST_F(CharacterSkillHitsTest, AttackFramesDamageBuffTimingsAndHitSets)
{
    FakeCharacter& caster = Caster();
    caster.SetTargetID(10);
    Unit(10, 1, 550, 300);
    Unit(11, 1, 600, 300);
    // The hit sets belong to a running action, so one has to be started before the frames are
    // sent.
    ASSERT_NE(caster.DoAction(ActionNumber::kAttack, false, true), 0);
    caster.OnAttackFrame();
    caster.OnAttackFrame();

    EXPECT_EQ(Get(10).GetHp(), 100000 - 2000);
    EXPECT_EQ(Get(11).GetHp(), 100000 - 2000);
    const auto perTarget = Buffs(EffectTrigger::kWithTargetDamage);
    // Two frames on two targets give four per-target calls, while the first-hit timing below runs
    // just once for each target, however many frames follow.
    ASSERT_EQ(perTarget.size(), 4u);
    EXPECT_EQ(perTarget[0].mainTarget, 10u);
    EXPECT_EQ(perTarget[0].result.value, 1000);
    const auto firstHits = Buffs(EffectTrigger::kFirstHit);
    ASSERT_EQ(firstHits.size(), 2u) << "once per target in the action";
    EXPECT_EQ(firstHits[0].mainTarget, 10u);
    EXPECT_EQ(firstHits[1].mainTarget, 11u);
    const auto afterHits = Buffs(EffectTrigger::kAfterHits);
    ASSERT_EQ(afterHits.size(), 2u) << "once per frame";
    for (const auto& call : afterHits) {
        // Each frame hits two units for 1000, and the buffs after the hits get the sum, not the
        // last hit alone.
        EXPECT_EQ(call.result.value, 2000) << "the frame's total";
        EXPECT_EQ(call.skill, kAttackSkill);
        EXPECT_EQ(call.level, 2);
    }
    EXPECT_EQ(countCalls(w->calls, "PostCalDamage(10,1,1000)"), 2);
    EXPECT_EQ(Magics(kHitShow), 4);
    for (uint32_t id : {10u, 11u}) {
        EXPECT_EQ(caster.GetLastAttackTargets().count(id), 1u);
        EXPECT_EQ(caster.GetActionHitTargets().count(id), 1u);
        EXPECT_EQ(caster.GetFirstHitBuffTargets().count(id), 1u);
    }
    EXPECT_TRUE(Get(10).IsHited());

    // The next action gives first-hit buffs anew.
    caster.OnFinishCurAction();
    ASSERT_NE(caster.DoAction(ActionNumber::kAttack, false, true), 0);
    caster.OnAttackFrame();
    // Two calls from the first action and two from this one, as the recorded list was not cleared.
    EXPECT_EQ(Buffs(EffectTrigger::kFirstHit).size(), 4u);
}

TEST_F(CharacterSkillHitsTest, AGroupMemberHitsOnlyItsCurrentTarget)
{
    FakeCharacter& member = Caster();
    member.SetBelongGroup(900);
    Unit(10, 1, 550, 300);
    Unit(11, 1, 1900, 300); // out of range: the leader's choice still counts
    member.SetTargetID(11);
    member.OnAttackFrame();
    EXPECT_EQ(Get(10).GetHp(), 100000);
    EXPECT_EQ(Get(11).GetHp(), 99000);
    member.SetTargetID(55); // gone
    member.OnAttackFrame();
    EXPECT_EQ(Get(11).GetHp(), 99000);
}

TEST_F(CharacterSkillHitsTest, HealsBuildingsAndMissingRows)
{
    FakeCharacter& healer = Caster();
    FakeCharacter& ally = Unit(2, 0, 520, 300);
    // Lowered below the maximum of 100000 so that there is room for the heal to show: 50000 + 1000
    // = 51000.
    ally.SetHp(50000);
    const DamagetResult heal = healer.OnCalAllDamage(&ally, kHealSkill, 1, 0);
    EXPECT_TRUE(heal.isCure);
    EXPECT_EQ(heal.value, 1000);
    EXPECT_EQ(ally.GetHp(), 51000);
    EXPECT_FALSE(ally.IsHited()) << "a heal gives no hit reaction";
    EXPECT_EQ(countCalls(w->calls, "PlayJiaXueSound(1)"), 1);
    EXPECT_EQ(countCallsStartingWith(w->calls, "PostCalDamage"), 0);

    FakeCharacter& tower = Unit(30, 1, 600, 300);
    tower.SetBuild(true);
    EXPECT_EQ(healer.OnCalAllDamage(&tower, kUltimate, 1, 1), DamagetResult()) << "no ultimate on buildings";
    EXPECT_EQ(tower.GetHp(), 100000);
    EXPECT_EQ(healer.OnCalAllDamage(&tower, 4242, 1, 1), DamagetResult()) << "no skill row";
    EXPECT_EQ(healer.OnCalAllDamage(nullptr, kAttackSkill, 1, 1), DamagetResult());
    // The refused calls return an empty result before any buff is run, so the one entry recorded
    // comes from the heal.
    EXPECT_EQ(w->map.buffMgr.skillBuffs.size(), 1u) << "only the heal's per-target buffs ran";
}

// ---------------------------------------------------------------- ranged hits

TEST_F(CharacterSkillHitsTest, BallsFlyToEachTargetToTheCurrentTargetOrToAPoint)
{
    FakeCharacter& archer = Caster();
    Unit(10, 1, 550, 300);
    Unit(11, 1, 600, 300);
    archer.OnStartBallFrame();
    // The logged call reads magic, caster, target and skill. A target rule that takes several
    // units sends one ball to each of them.
    EXPECT_EQ(countCalls(w->calls, "CreateMagic(500,1,10,1101,0)"), 1);
    EXPECT_EQ(countCalls(w->calls, "CreateMagic(500,1,11,1101,0)"), 1);

    SkillBase single = SkillRow(kAttackSkill);
    // With this rule a single ball flies, and it goes to the current target 11 at x 600 although
    // 10 at 550 stands nearer to the archer at 500.
    single.m_targetRule = SkillTargetRule::kEnemiesAhead;
    single.m_detailRule = SkillDetailRule::kNearestUnits;
    g_Config.PutSkillBase(single);
    w->calls.clear();
    archer.SetTargetID(11);
    archer.OnStartBallFrame();
    EXPECT_EQ(Magics(kAttackShow), 1);
    EXPECT_EQ(countCalls(w->calls, "CreateMagic(500,1,11,1101,0)"), 1);

    SkillBase centre = SkillRow(kComboSkill);
    centre.m_targetRule = SkillTargetRule::kEnemiesAtCentre;
    g_Config.PutSkillBase(centre);
    // The fake manager builds shows and references only when asked to. Without these flags there
    // would be no reference to read the target ids from below.
    w->map.magicSpriteMgr.makeShows = true;
    w->map.magicSpriteMgr.makeReferences = true;
    w->calls.clear();
    archer.OnStartComboBallFrame(2);
    ASSERT_EQ(Magics(kAttackShow), 1);
    // Halfway between x 550 and x 600. The ball flies to a point, so the units it is meant for
    // travel along in its reference.
    EXPECT_EQ(w->map.magicSpriteMgr.points.back().second.x, 575) << "the centre of the two";
    const Magic_Ref_s* cast = w->map.magicSpriteMgr.references.back().get();
    EXPECT_EQ(std::vector<uint32_t>(cast->targetIds.begin(), cast->targetIds.end()), (std::vector<uint32_t>{10, 11}));
}

TEST_F(CharacterSkillHitsTest, ABallWithoutTargetsFliesToTheRoadPointAhead)
{
    // Ten road lines stand 100 apart from x 100 to x 1000. The archer at 150 has a range of 400,
    // reaching to 550, and the expected point at x 500 is the last line within that. No unit is
    // aimed at, so the logged target is 0.
    for (int i = 0; i < 10; ++i) {
        RoadLineNode line;
        line.id = i + 2;
        line.a = NPoint(100 * (i + 1), 100);
        line.b = NPoint(100 * (i + 1), 660);
        w->map.road.push_back(line);
    }
    SkillBase attack = SkillRow(kAttackSkill);
    attack.m_rangeSize = attack.m_rangeWidth = attack.m_rangeHeight = 400;
    g_Config.PutSkillBase(attack);
    FakeCharacter& archer = Caster(1, 150, 100);
    archer.SetPosLine(1);
    archer.OnStartBallFrame();
    EXPECT_EQ(countCalls(w->calls, "CreateMagic(500,1,0,1101,0)"), 1);
    // back() on an empty vector is undefined behaviour, so the test has to stop here if no ball
    // was made.
    ASSERT_FALSE(w->map.magicSpriteMgr.points.empty());
    EXPECT_EQ(w->map.magicSpriteMgr.points.back().second, NPoint(500, 100));
}

TEST_F(CharacterSkillHitsTest, BallHitsBySkill)
{
    FakeCharacter& archer = Caster();
    FakeCharacter& target = Unit(10, 1, 550, 300);
    w->map.magicSpriteMgr.makeShows = true;
    w->map.magicSpriteMgr.makeReferences = true;
    Magic_Show_s* show =
        w->map.magicSpriteMgr.CreateMagic(kAttackShow, 0, 0, 1, 10, kAttackSkill, 0, {}, {}, 0, 0, 0, 0);
    // Drops the creation of the show itself from the log, so the counts below cover only what the
    // hits cause.
    w->calls.clear();

    // Both hits belong to one flying show. The damage is dealt twice, but the first-hit buffs run
    // once because the show's reference remembers target 10. The unit's own set stays empty and is
    // used only when no show is passed, as in the combo hit further down.
    archer.OnBallHitFrame(10, kAttackSkill, 3, show);
    archer.OnBallHitFrame(10, kAttackSkill, 4, show);
    EXPECT_EQ(target.GetHp(), 98000);
    EXPECT_EQ(Buffs(EffectTrigger::kFirstHit).size(), 1u) << "first hit by the show's own set";
    EXPECT_EQ(show->reference->firstHitTargets.count(10), 1u);
    EXPECT_TRUE(archer.GetFirstHitBuffTargets().empty());
    ASSERT_EQ(Buffs(EffectTrigger::kAfterHits).size(), 2u);
    EXPECT_EQ(Buffs(EffectTrigger::kAfterHits)[1].hitIndex, 4);
    EXPECT_EQ(archer.GetLastAttackTargets().count(10), 1u);
    EXPECT_EQ(Magics(kHitShow), 2);

    w->calls.clear();
    archer.OnBallHitFrame(10, kComboSkill, 1, nullptr);
    EXPECT_EQ(target.GetHp(), 97000);
    EXPECT_EQ(Magics(kHitShow), 2) << "a combo projectile shows two hit effects";
    EXPECT_EQ(archer.GetFirstHitBuffTargets().count(10), 1u) << "without a show the unit's set";

    w->calls.clear();
    archer.OnBallHitFrame(10, kUltimate, 1, show);
    EXPECT_EQ(target.GetHp(), 96000);
    EXPECT_EQ(Magics(kUltimateHitMagic), 1);
    EXPECT_EQ(Magics(kHitShow), 0);
    EXPECT_EQ(show->reference->hitTargets.count(10), 1u);
    // The combo record of an ultimate hit carries the id of the show's reference, which ties the
    // record to that projectile.
    EXPECT_EQ(target.GetComboAttackInfo().at(1).nMagicShowID, static_cast<int32_t>(show->reference->id));

    archer.OnBallHitFrame(10, 4242, 1, show); // any other skill: no damage
    archer.OnBallHitFrame(99, kAttackSkill, 1, show); // the target left the battle
    EXPECT_EQ(target.GetHp(), 96000);
}

// ---------------------------------------------------------------- ultimate and kept targets

TEST_F(CharacterSkillHitsTest, KeptTargetsAreHitAgainWithoutANewSearchAndNeverByTheNextCast)
{
    SkillBase keeping = SkillRow(kUltimate);
    keeping.m_effectMagic = kEffectMagic;
    keeping.m_keepTargets = 1;
    g_Config.PutSkillBase(keeping);
    FakeCharacter& caster = Caster();
    for (uint32_t id : {10u, 11u, 12u})
        Unit(id, 1, 500 + static_cast<int32_t>(id), 300);
    ASSERT_NE(caster.DoAction(ActionNumber::kUltimate, false, true), 0);
    // The first hit of the cast searches for targets and stores them. Later hits of the same cast
    // read the stored list.
    caster.OnEffectHitFrameFromAnimation(0, nullptr);
    EXPECT_EQ(caster.GetKeptUltimateTargets(), (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(caster.GetKeptUltimateResult(), 1);

    // They walk out of range; a search would find nobody, the kept list still hits them.
    for (uint32_t id : {10u, 11u, 12u})
        Get(id).SetXY(1900, 300);
    // Two hits so far, 100000 - 2000, the second of them far outside the range.
    caster.OnEffectHitFrameFromAnimation(1, nullptr);
    for (uint32_t id : {10u, 11u, 12u})
        EXPECT_EQ(Get(id).GetHp(), 98000) << id;
    // One of them leaves the battle: it is skipped.
    w->mgr.Forget(11);
    caster.OnEffectHitFrameFromAnimation(2, nullptr);
    EXPECT_EQ(Get(10).GetHp(), 97000);
    EXPECT_EQ(Get(12).GetHp(), 97000);

    // The next cast begins with the exact hit name (index 1): it searches anew.
    FakeCharacter& fresh = Unit(13, 1, 560, 300);
    caster.OnFinishCurAction();
    ASSERT_NE(caster.DoAction(ActionNumber::kUltimate, false, true), 0);
    EXPECT_TRUE(caster.GetKeptUltimateTargets().empty()) << "a new action forgets the kept list";
    static_cast<FakeCharAnimator*>(caster.GetAnimator())->OnTrackEvent(0, "Event_effecthit");
    EXPECT_EQ(fresh.GetHp(), 99000);
    EXPECT_EQ(Get(10).GetHp(), 97000) << "the previous cast's list is not hit";
    EXPECT_EQ(caster.GetKeptUltimateTargets(), (std::vector<uint32_t>{13}));
}

TEST_F(CharacterSkillHitsTest, EffectStartCastsPerTargetAndMovesToTheBlackScreen)
{
    FakeCharacter& caster = Caster();
    Unit(10, 1, 550, 300);
    Unit(11, 1, 600, 300);
    // There must be a real show to move, so the fake has to build them. The first call moves none
    // because the caster's flag is not yet set; the second moves one show for each of the two
    // targets.
    w->map.magicSpriteMgr.makeShows = true;
    caster.OnEffectStartFrame();
    EXPECT_EQ(countCalls(w->calls, "CreateMagic(700,1,10,1103,0)"), 1);
    EXPECT_EQ(countCalls(w->calls, "CreateMagic(700,1,11,1103,0)"), 1);
    EXPECT_EQ(countCalls(w->calls, "MoveMagicToHeiPing"), 0);
    caster.SetHeiPingFlag(true);
    caster.OnEffectStartFrame();
    EXPECT_EQ(countCalls(w->calls, "MoveMagicToHeiPing"), 2) << "each show once";
}

TEST_F(CharacterSkillHitsTest, StopFrameStartsTheCastersBlackScreen)
{
    GCONST.HEIPINGTIME = 10;
    GCONST.SKILLSLOWDOWNSPEED = 3000;
    SkillBase ultimate = SkillRow(kUltimate);
    ultimate.m_heiPingFrames = 40;
    ultimate.m_slowdownFrames = 20;
    g_Config.PutSkillBase(ultimate);
    FakeCharacter& caster = Caster();
    w->map.State().m_logicFrames = 5;

    // The end frame is the current logic frame plus the length: 5 + 10 = 15. It is kept on the
    // unit and on the map, and the manager's set holds the unit's id.
    caster.OnHeiPing(); // outside the ultimate: the plain length
    EXPECT_EQ(caster.GetHeiPingLogicFrame(), 15u);
    EXPECT_TRUE(caster.IsHeiPing());
    EXPECT_EQ(w->mgr.GetHeiPingSet().count(1), 1u);
    EXPECT_EQ(w->map.GetHeiPingFrame(1), 15u);

    ASSERT_NE(caster.DoAction(ActionNumber::kUltimate, false, true), 0);
    // During the ultimate the lengths come from the skill row: 5 + 40 = 45 for the black screen
    // and 5 + 20 = 25 for the slowdown.
    caster.OnHeiPing();
    EXPECT_EQ(caster.GetHeiPingLogicFrame(), 45u);
    EXPECT_EQ(caster.GetSlowDownEndFrame(), 25u);
    EXPECT_EQ(caster.GetAnimSpeedOffset(), 3000 - 10000);
    EXPECT_EQ(w->map.GetHeiPingFrame(1), 45u);
    // Outside the ultimate the new end would be 6 + 1 = 7. It lies before 45, so the longer one
    // stays.
    w->map.State().m_logicFrames = 6;
    GCONST.HEIPINGTIME = 1;
    caster.SetActionNumber(ActionNumber::kAttack);
    caster.OnHeiPing();
    EXPECT_EQ(caster.GetHeiPingLogicFrame(), 45u) << "a shorter one never cuts it";
}

// ---------------------------------------------------------------- blink

TEST_F(CharacterSkillHitsTest, BlinkToTheNearSideAndBack)
{
    SkillBase blink = SkillRow(kUltimate);
    blink.m_rangeSize = blink.m_rangeWidth = blink.m_rangeHeight = 1000;
    blink.m_blinkSide = 1;
    blink.m_blinkOffset = 50;
    blink.m_blinkFrames = 5;
    blink.m_returnFrames = 4;
    blink.m_keepTargets = 1;
    g_Config.PutSkillBase(blink);
    FakeCharacter& caster = Caster(1, 100, 300);
    Unit(10, 1, 300, 310);
    // Turned away from the target first, so that the facing of 0 checked after the landing is a
    // real change.
    caster.SetFacing(1);
    caster.OnShunYiGo();
    ASSERT_TRUE(caster.IsShunYiing());
    EXPECT_EQ(caster.GetShunYiStartPos(), NPoint(100, 300));
    EXPECT_EQ(caster.GetKeptUltimateTargets(), (std::vector<uint32_t>{10}));
    std::vector<NPoint> trace;
    for (int i = 0; i < 6; ++i) {
        caster.UpdateActionRunning();
        trace.push_back(NPoint(caster.GetX(), caster.GetY()));
    }
    // The landing point is 300 - 50 = 250 at the target's y of 310. Over 5 frames that makes steps
    // of 150 / 5 = 30 and 10 / 5 = 2, and the sixth update shows that the unit stays put after
    // arriving.
    const std::vector<NPoint> expected{{130, 302}, {160, 304}, {190, 306}, {220, 308}, {250, 310}, {250, 310}};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(caster.IsShunYiing());
    EXPECT_EQ(caster.GetFacing(), 0) << "it faces the target";

    caster.OnShunYiBack();
    ASSERT_TRUE(caster.IsShunYiBacking());
    for (int i = 0; i < 5; ++i)
        caster.UpdateActionRunning();
    // The way back is -150 and -10 over 4 frames. Integer division cuts this to -37 and -2 per
    // frame, so the unit ends at 250 - 148 = 102 and 310 - 8 = 302 instead of the exact start.
    EXPECT_EQ(NPoint(caster.GetX(), caster.GetY()), NPoint(102, 302)) << "integer steps land short";
    EXPECT_FALSE(caster.IsShunYiBacking());
}

TEST_F(CharacterSkillHitsTest, BlinkEdgeCases)
{
    struct Case {
        const char* what;
        int32_t side, offset, frames;
        int32_t casterX, targetX;
        NPoint after; // after one motion frame
    };
    // Side 1 lands between caster and target, side 0 beyond the target, and a target behind
    // mirrors both. For a target at 60, far is 60 - 50 = 10 and near is 60 + 50 = 110. The clamped
    // rows would otherwise land at 1950 + 400 = 2350 and 60 - 400 = -340.
    const Case cases[] = {
        {"0 frames: no move", 1, 50, 0, 100, 300, {100, 300}},
        {"negative frames: ends at once", 1, 50, -3, 100, 300, {100, 300}},
        {"far side", 0, 50, 1, 100, 300, {350, 300}},
        {"far side of a target behind", 0, 50, 1, 100, 60, {10, 300}},
        {"near side of a target behind", 1, 50, 1, 100, 60, {110, 300}},
        {"landing clamped to the grid", 0, 400, 1, 1800, 1950, {2119, 300}},
        {"landing clamped at the left edge", 0, 400, 1, 100, 60, {1, 300}},
    };
    for (const Case& c : cases) {
        NewWorld("13");
        SkillBase blink = SkillRow(kUltimate);
        blink.m_rangeSize = blink.m_rangeWidth = blink.m_rangeHeight = 3000;
        blink.m_blinkSide = c.side;
        blink.m_blinkOffset = c.offset;
        blink.m_blinkFrames = c.frames;
        g_Config.PutSkillBase(blink);
        FakeCharacter& caster = Caster(1, c.casterX, 300);
        Unit(10, 1, c.targetX, 300);
        caster.OnShunYiGo();
        // Even with 0 or negative frames the blink counts as started, and it is the next update
        // that ends it, leaving the position as it was.
        EXPECT_TRUE(caster.IsShunYiing()) << c.what;
        caster.UpdateActionRunning();
        EXPECT_FALSE(caster.IsShunYiing()) << c.what;
        EXPECT_EQ(NPoint(caster.GetX(), caster.GetY()), c.after) << c.what;
    }
}

// ---------------------------------------------------------------- skill levels

TEST_F(CharacterSkillHitsTest, SkillLevels)
{
    FakeCharacter& unit = Unit(1, 0, 100, 300);
    unit.SetAttackSkill(101, 3);
    unit.SetComboSkill(102, 0);
    unit.SetEffectSkill(103, 2);
    unit.SetTuPoSkill(104, 0);
    unit.SetJiNeng2Skill(105, 6);
    EXPECT_EQ(unit.GetSkillLevel(101), 3);
    EXPECT_EQ(unit.GetSkillLevel(103), 2);
    EXPECT_EQ(unit.GetSkillLevel(105), 6);
    // A skill that none of the slots being read holds counts as level 1, not 0.
    EXPECT_EQ(unit.GetSkillLevel(999), 1);
    EXPECT_EQ(unit.GetSkillLevel(104), 1) << "the breakthrough slot is not read";

    unit.SetSkillLevel(103, 5);
    EXPECT_EQ(unit.GetEffectSkillLevel(), 5);
    // Setting the level of the breakthrough skill also puts that skill and its level into the
    // ultimate slot, so 103 is no longer held there.
    unit.SetSkillLevel(104, 7);
    EXPECT_EQ(unit.GetEffectSkill(), 104) << "the breakthrough replaces the ultimate";
    EXPECT_EQ(unit.GetEffectSkillLevel(), 7);
    EXPECT_EQ(unit.GetTuPoSkillLevel(), 7);
    unit.SetSkillLevel(999, 9); // nobody holds it
    EXPECT_EQ(unit.GetAttackSkillLevel(), 3);

    unit.SetAttackSkill(101, 0);
    // A level of 0 is treated differently by slot: the attack is raised to 1 so that the unit
    // keeps one, while the combo skill is dropped.
    unit.CheckSkillValid();
    EXPECT_EQ(unit.GetAttackSkill(), 101);
    EXPECT_EQ(unit.GetAttackSkillLevel(), 1) << "an attack of level 0 becomes 1";
    EXPECT_EQ(unit.GetComboSkill(), 0) << "a combo of level 0 loses its skill";
    EXPECT_EQ(unit.GetEffectSkill(), 104);
    EXPECT_EQ(unit.GetJiNeng2Skill(), 105);

    // Brings the levels down to 1 whatever they were; the ultimate had 7 and the second skill 6.
    unit.SetNpcSkillLevel();
    EXPECT_EQ(unit.GetAttackSkillLevel(), 1);
    EXPECT_EQ(unit.GetEffectSkillLevel(), 1);
    EXPECT_EQ(unit.GetJiNeng2SkillLevel(), 1);
}

TEST_F(CharacterSkillHitsTest, HitCountersStartAgainWithEveryCastButRunThroughACombo)
{
    FakeCharacter& unit = Caster();
    ASSERT_NE(unit.DoAction(ActionNumber::kAttack, false, true), 0);
    // Each Take call moves its counter on by one, so the zeros checked after the next cast come
    // from a reset.
    unit.TakeFloatIndex();
    unit.TakeRepelIndex();
    unit.TakeComboIndex();
    unit.OnFinishCurAction();
    ASSERT_NE(unit.DoAction(ActionNumber::kAttack, false, false), 0);
    EXPECT_EQ(unit.GetFloatIndex(), 0) << "a second attack of the same skill starts again";
    EXPECT_EQ(unit.GetRepelIndex(), 0);
    EXPECT_EQ(unit.GetComboIndex(), 0);

    unit.SetBeHero(true);
    const int32_t speeds[5] = {0, 0, 0, 0, 0};
    unit.SetActionSpeed(3, speeds);
    unit.OnFinishCurAction();
    ASSERT_NE(unit.DoAction(ActionNumber::kComboFirst, false, true), 0);
    unit.TakeComboIndex();
    unit.TakeFloatIndex();
    unit.OnFinishCurAction();
    // The order is a plain attack, but after the first combo swing it becomes the second one. The
    // counters taken during the first swing carry on, and the ultimate ordered next sets them back
    // to 0.
    ASSERT_NE(unit.DoAction(ActionNumber::kAttack, false, false), 0);
    ASSERT_TRUE(unit.IsActioning(ActionNumber::kComboFirst + 1)) << "the second swing";
    EXPECT_EQ(unit.GetComboIndex(), 1) << "the swings of one combo share the counters";
    EXPECT_EQ(unit.GetFloatIndex(), 1);
    unit.OnFinishCurAction();
    ASSERT_NE(unit.DoAction(ActionNumber::kUltimate, false, false), 0);
    EXPECT_EQ(unit.GetComboIndex(), 0);
    EXPECT_EQ(unit.GetFloatIndex(), 0);
}

TEST_F(CharacterSkillHitsTest, CoolingDownUntilTheCooldownEnd)
{
    FakeCharacter& unit = Caster();
    ASSERT_NE(unit.DoAction(ActionNumber::kAttack, false, true), 0);
    // 30 frames x 10 / 15 attacks per ten seconds = 20 level frames from frame 1.
    EXPECT_EQ(unit.GetAttackCDEndFrame(), 21u);
    // The end frame itself is already free: 20 is the last cooling frame and 21 the first ready
    // one.
    w->map.State().m_levelFrames = 20;
    EXPECT_TRUE(unit.IsCDing());
    w->map.State().m_levelFrames = 21;
    EXPECT_FALSE(unit.IsCDing());
}

TEST_F(CharacterSkillHitsTest, TheSameSkillScenarioTwiceGivesTheSameResult)
{
    const std::string first = RunSkillScenario("2024 7 11");
    const std::string second = RunSkillScenario("2024 7 11");
    EXPECT_EQ(first, second);
    // The scenario does depend on the stream: another seed fights differently.
    EXPECT_NE(first, RunSkillScenario("99"));
    EXPECT_NE(first.find("203"), std::string::npos) << "critical hits happened";
}

} // namespace
