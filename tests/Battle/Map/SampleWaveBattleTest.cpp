// The sample level's waves, troop wave and trigger on the sample data: the copy's map and level
// are read, both sides bring spearmen, and the level is stepped for 40 seconds with the creation
// rules making every unit. The same level twice makes the same units at the same frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "ConfigData.h"
#include "ConstConfig.h"
#include "CreationWorld.h"
#include "FileUtils.h"
#include "Log.h"
#include "SampleGameData.h"

using namespace testsupport;

namespace {

constexpr int kCopy = 101; // chapter 1, level 1 on "pingyuan"
constexpr int kFrames = 40 * 30;

class SampleWaveBattleTest : public testsupport::SampleDataSuite<testsupport::SampleData::kTables> {
protected:
    // One line per unit created: "frame:model@x,y side s wave w".
    static bool Run(std::vector<std::string>& lines)
    {
        CreationMap map;
        if (!map.SetInLevel(1, kCopy, 30, 0, 0) ||
            !InterfaceGameMap::LoadPXMap(map.State().m_mapName, map.GetMapTmxData()) ||
            !InterfaceGameMap::ReadPXLevel(1, 1, 1, map.GetLevelData()))
            return false;
        for (int side = 0; side < 2; ++side) {
            PXPlayerData player;
            player.nSide = side;
            AttrDetail troop;
            troop._xLife = troop._xCurLife = 1500;
            troop.nArmyStar = 1;
            troop.nArmyType = 1;
            troop.nArmyLevel = 1;
            player.mapArmyAttr[1] = troop;
            map.State().m_players.push_back(player);
        }
        map.SetLevelStart(true);
        map.mgr.ResetAutoID();
        size_t seen = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            map.Tick();
            const auto& units = map.mgr.AllUnits();
            for (; seen < units.size(); ++seen) {
                CreatedUnit& unit = *units[seen];
                std::ostringstream line;
                line << frame << ":" << unit.GetModelName() << "@" << unit.GetX() << "," << unit.GetY() << " side "
                     << unit.GetSide() << " wave " << unit.GetBelongWaveIndex() << "/" << unit.GetArmyWaveIndex()
                     << (unit.IsBuild() ? " build" : "") << " hp " << unit.GetHp();
                lines.push_back(line.str());
            }
        }
        return true;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& prefix, const std::string& part)
    {
        int count = 0;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos)
                ++count;
        return count;
    }

};

TEST_F(SampleWaveBattleTest, TheLevelBringsItsBasesWavesTroopsAndTower)
{
    std::vector<std::string> lines;
    platform::ScopedLogCapture log;
    ASSERT_TRUE(Run(lines)) << log.text();
    std::ostringstream all;
    for (const std::string& line : lines)
        all << line << "\n";
    SCOPED_TRACE(all.str());

    // Both bases at once.
    EXPECT_EQ(Count(lines, "0:", "base_left"), 1);
    EXPECT_EQ(Count(lines, "0:", "base_right"), 1);
    EXPECT_EQ(Count(lines, "0:", " build"), 2);
    // NPC wave 1 after 2 seconds: two spearmen and an archer of wave 1.
    EXPECT_EQ(Count(lines, "60:", "soldier_spear"), 2);
    EXPECT_EQ(Count(lines, "60:", "soldier_archer"), 1);
    EXPECT_EQ(Count(lines, "60:", "wave 1/0"), 3);
    // The troop wave (index 3: the first troop of kind 1 each side has) after 5 seconds on both
    // sides, without a formation one soldier each, and again 20 seconds later.
    EXPECT_EQ(Count(lines, "150:", "army_spear"), 2);
    EXPECT_EQ(Count(lines, "150:", "wave 0/3"), 2);
    EXPECT_EQ(Count(lines, "750:", "army_spear"), 2);
    // Lu Bu with wave 2 after 20 seconds, hidden by no birth magic; his second round after 15 more.
    EXPECT_EQ(Count(lines, "600:", "lvbu"), 1);
    EXPECT_EQ(Count(lines, "1050:", "lvbu"), 1);
    // The arrow tower of the trigger after 30 seconds, in trigger area 1, on side 1.
    EXPECT_EQ(Count(lines, "900:", "tower"), 1);
    EXPECT_EQ(Count(lines, "900:", "side 1"), 1);
}

TEST_F(SampleWaveBattleTest, SameLevelTwiceMakesTheSameUnits)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    ASSERT_TRUE(Run(first));
    ASSERT_TRUE(Run(second));
    EXPECT_EQ(first, second);
    EXPECT_GE(first.size(), 10u);
}

} // namespace
