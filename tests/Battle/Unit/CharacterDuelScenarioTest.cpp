// Two heroes on a fixture road walk toward each other, meet and trade attacks. The same seed
// must give the same battle frame by frame, down to the count of random words drawn. Where the
// behaviour trees are still missing, a small scripted decision stands in for them.

#include <gtest/gtest.h>

#include <sstream>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FakeCharacterWorld.h"

using namespace testsupport;

namespace {

constexpr int kHeroId = 7;
constexpr int kSkill = 4001;
constexpr int kSwingFrames = 12;   // frames the stand-in animator plays one swing

struct Duel {
    FakeCharacterWorld world;
    std::vector<std::string> frames;
    int attacks = 0;
    int combos = 0;
};

void Decide(FakeCharacter& unit, std::map<uint32_t, int>& swingLeft)
{
    if (unit.IsAttacking()) {
        if (--swingLeft[unit.GetID()] <= 0)
            unit.OnFinishCurAction();
        return;
    }
    if (unit.HasFightingEnemy() && unit.IsInRange() && unit.CanDoAttack()) {
        if (unit.DoAction(5, false, false) != 0)
            swingLeft[unit.GetID()] = kSwingFrames;
        return;
    }
    if (!unit.CanDoMove())
        return;
    if (unit.IsRunning() && (unit.GetX() != unit.GetMoveToX() || unit.GetY() != unit.GetMoveToY()))
        unit.ActMoveTo();
    else
        unit.FindPath();
}

void RunDuel(Duel& duel, const std::string& seed, int frameCount)
{
    FakeGameMap& map = duel.world.map;
    map.SetMapRandSeed(seed);
    map.camera.SetValidRange(0, 2000, 1000);
    for (int i = 0; i < 9; ++i) {
        RoadLineNode line;
        line.id = i + 2;
        line.a = NPoint(200 * (i + 1), 100);
        line.b = NPoint(200 * (i + 1), 660);
        map.road.push_back(line);
    }
    FakeCharacter* units[2];
    for (int side = 0; side < 2; ++side) {
        FakeCharacter& unit = duel.world.AddUnit(static_cast<uint32_t>(side + 1));
        unit.realActions = true;
        unit.SetSide(side);
        unit.SetOriginalSide(side);
        unit.SetBeHero(true);
        unit.SetMelee(true);
        unit.heroId = kHeroId;
        unit.SetMoveSpeed(40 + 10 * side);
        unit.SetAttackSkill(kSkill, 1);
        unit.SetComboSkill(kSkill + 1, 1);
        const int32_t speeds[5] = {0, 0, 0, 0, 0};
        unit.SetActionSpeed(3, speeds);
        unit.SetPosLine(side == 0 ? 4 : 9);
        unit.SetOriginalPosLine(side == 0 ? 4 : 9);
        unit.SetXY(side == 0 ? 150 : 1850, side == 0 ? 300 : 500);
        unit.PostResetPosition();
        units[side] = &unit;
    }
    units[0]->SetTargetID(2);
    units[1]->SetTargetID(1);

    std::map<uint32_t, int> swingLeft;
    for (int frame = 0; frame < frameCount; ++frame) {
        map.State().m_superFrames++;
        map.State().m_logicFrames++;
        map.State().m_levelFrames++;
        for (FakeCharacter* unit : units)
            unit->UpdateActionRunning();
        for (FakeCharacter* unit : units) {
            const bool wasAttacking = unit->IsAttacking();
            Decide(*unit, swingLeft);
            if (!wasAttacking && unit->IsAttacking()) {
                ++duel.attacks;
                if (unit->GetCurAction().m_wAction >= 6)
                    ++duel.combos;
            }
        }
        std::ostringstream line;
        for (FakeCharacter* unit : units)
            line << unit->GetX() << "," << unit->GetY() << " a" << unit->GetCurAction().m_wAction << " s"
                 << unit->GetState() << " c" << unit->GetComboCount() << " | ";
        line << "draws " << map.State().m_random.GetDrawCount();
        duel.frames.push_back(line.str());
    }
}

class CharacterDuelScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GCONST.Reset();
        g_Config.Reset();
        GCONST.CURRENTFRAMEPERSECOND = 30;
        GCONST.MAPBLOCKWIDTH = 40;
        GCONST.MAPBLOCKHEIGHT = 30;
        GCONST.LIANJIRATE = 5000;
        CharBase hero;
        hero.m_id = kHeroId;
        hero.m_attackRate = 15;
        g_Config.PutCharBase(hero);
        SkillBase attack;
        attack.m_id = kSkill;
        attack.m_rangeKind = 2;
        attack.m_rangeSize = attack.m_rangeWidth = 120;
        attack.m_rangeHeight = 250;
        g_Config.PutSkillBase(attack);
    }
    void TearDown() override
    {
        g_Config.Reset();
        GCONST.Reset();
    }
};

TEST_F(CharacterDuelScenarioTest, SameSeedSameBattleFrameByFrame)
{
    Duel first;
    Duel second;
    RunDuel(first, "20240611", 600);
    RunDuel(second, "20240611", 600);
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i)
        ASSERT_EQ(first.frames[i], second.frames[i]) << "first difference at frame " << i;

    // The duel really happened: they met, swung, drew for combos and sometimes comboed.
    EXPECT_GT(first.attacks, 4);
    EXPECT_GT(first.combos, 0);
    EXPECT_GT(first.world.map.State().m_random.GetDrawCount(), 1u);
    EXPECT_EQ(first.world.map.State().m_random.GetDrawCount(), second.world.map.State().m_random.GetDrawCount());
}

TEST_F(CharacterDuelScenarioTest, AnotherSeedChangesTheDraws)
{
    Duel first;
    Duel other;
    RunDuel(first, "20240611", 600);
    RunDuel(other, "99", 600);
    EXPECT_NE(first.frames, other.frames);
}

} // namespace
