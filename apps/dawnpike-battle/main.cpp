// dawnpike-battle: the command-line host of the headless battle runner.
//   dawnpike-battle --data DIR [--json] RECORD.xml...   run each battle input record on the game
//                                                       data in DIR and print one result each
//   dawnpike-battle --data DIR    load the constants, every table, the magic definitions, every
//                                 level, map and behaviour design of the game data in DIR and
//                                 print what was read

#include "BattleHost.h"
#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "InterfaceMagicSpriteMgr.h"
#include "Log.h"
#include "PXBehaviorManager.h"
#include "PXLevelData.h"
#include "PXLevelReader.h"
#include "PXMapReader.h"
#include "PXMapTmxData.h"
#include "TableData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: dawnpike-battle --data DIR [--json] [RECORD.xml...]\n";

int usage()
{
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

int help()
{
    std::printf("%s", kUsage);
    std::printf(
        "\n"
        "Runs battles headless: each RECORD.xml is a battle input record (players, heroes, formations,\n"
        "buffs, luck, weather and the random seed) that is played on the game data in DIR, from the\n"
        "level's first step to its end, and one result is printed per record, in the order given:\n"
        "task id, result code, end code, level frames and steps, and for every hero of both sides\n"
        "its hit points, anger and damage dealt. Without a record, the data is read and summarised.\n"
        "\n"
        "  --data DIR   the game data folder (constants, tables, levels, maps, designs)\n"
        "  --json       one JSON object per result line instead of the text form\n"
        "  --help       this text\n"
        "\n"
        "Result codes: 0 won, 1 lost, 2 the record could not be read or set up (missing or\n"
        "malformed file, unknown copy, missing level or map; the message names the file), 3 no end\n"
        "condition was met within the step cap (twice the level's time limit, or 30 minutes).\n"
        "End code: the level's end condition bit that ended the battle.\n"
        "\n"
        "Exit status: 0 when every record ran, 1 when some could not (or the data is unusable),\n"
        "2 for a usage error.\n");
    return 0;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The typed tables listed by "dbc/configfiles.dbc", with their row counts.
bool printTypedTables()
{
    CConfigDataEx& typed = *CConfigDataEx::getInstance();
    if (!typed.init()) {
        std::fprintf(stderr, "dawnpike-battle: the typed tables of dbc/configfiles.dbc could not be read\n");
        return false;
    }
    std::printf("typed tables:\n");
    for (const std::string& name : typed.getTableNames())
        std::printf("  %-48s %d rows\n", name.c_str(), typed.getTableMaxRow(name));
    return true;
}

// One line for the level file and one for the tiled map of every copy record.
bool printLevels()
{
    bool ok = true;
    std::printf("levels:\n");
    for (const auto& entry : g_Config.GetCopyConfigTable()) {
        const CopyConfigData& copy = entry.second;
        const int copyType = copy.m_stageValue1;
        const int chapter = copy.m_stageValue2;
        const int level = copy.m_stageValue3;
        PXLevelData levelData;
        if (!PXLevelReader::ReadPXLevel(chapter, level, copyType, levelData)) {
            std::fprintf(stderr, "dawnpike-battle: copy %d: level file %s unreadable\n", copy.m_id,
                         PXLevelReader::GetLevelPath(chapter, level, copyType).c_str());
            ok = false;
            continue;
        }
        std::printf("  copy %d level %s: %zu npc waves, %zu army waves, %zu triggers, win bits 0x%x, "
                    "lose bits 0x%x, time limit %d s\n",
                    copy.m_id, PXLevelReader::GetLevelPath(chapter, level, copyType).c_str(),
                    levelData.npcWaves.size(), levelData.armyWaves.size(), levelData.triggers.size(),
                    unsigned(levelData.successcondition), unsigned(levelData.failedcondition), levelData.failtime);
        PXMapTmxData map;
        if (!PXMapReader::LoadPXMap(copy.m_stageText1, map)) {
            std::fprintf(stderr, "dawnpike-battle: copy %d: map %s unreadable\n", copy.m_id, copy.m_stageText1.c_str());
            ok = false;
            continue;
        }
        std::printf("  copy %d map %s: %d x %d pixels, %zu road lines, %zu triggers, camera %d x %d, "
                    "scene scale %.4f\n",
                    copy.m_id, map.mapName.c_str(), map.mapWidth, map.mapHeight, map.roadLines.size(),
                    map.triggers.size(), map.cameraWidth, map.cameraHeight, double(map.sceneScale));
    }
    return ok;
}

// The nodes of a tree held as first-child and next-sibling links, counted without recursion.
template <class Node, class FirstChild, class NextSibling>
size_t countTreeNodes(const Node* first, FirstChild firstChild, NextSibling nextSibling)
{
    size_t count = 0;
    std::vector<const Node*> pending;
    if (first != nullptr)
        pending.push_back(first);
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        ++count;
        if (const Node* next = nextSibling(node))
            pending.push_back(next);
        if (const Node* child = firstChild(node))
            pending.push_back(child);
    }
    return count;
}

// The magic definitions of "magicfile.xml" and the visual units they name.
bool printMagic()
{
    if (InterfaceMagicSpriteMgr::init() != 1) {
        std::fprintf(stderr, "dawnpike-battle: %s is missing or unusable\n", InterfaceMagicSpriteMgr::kMagicFile);
        return false;
    }
    size_t nodes = 0;
    for (const auto& root : InterfaceMagicSpriteMgr::GetMagicRoots())
        nodes += countTreeNodes<Magic_Node_s>(
            root.second->tree->child, [](const Magic_Node_s* n) { return n->child; },
            [](const Magic_Node_s* n) { return n->next; });
    std::printf("magic: %s: %zu definitions, %zu nodes, %zu units\n", InterfaceMagicSpriteMgr::kMagicFile,
                InterfaceMagicSpriteMgr::GetMagicRoots().size(), nodes, InterfaceMagicSpriteMgr::GetMagicUnits().size());
    return true;
}

// The behaviour designs "AIBehavior/filelist.xml" lists, one line each.
bool printBehaviorDesigns()
{
    if (g_behaviorMgr.LoadBehaviorFile() == 0) {
        std::fprintf(stderr, "dawnpike-battle: AIBehavior/filelist.xml is missing or unusable\n");
        return false;
    }
    std::printf("behaviour designs:\n");
    for (const auto& entry : g_behaviorMgr.GetRoots()) {
        const Behavior_Tree_Node* root = entry.second->GetRoot();
        const size_t nodes = countTreeNodes<Behavior_Tree_Node>(
            root != nullptr ? root->GetFirstChild() : nullptr,
            [](const Behavior_Tree_Node* n) { return n->GetFirstChild(); },
            [](const Behavior_Tree_Node* n) { return n->GetNextSibling(); });
        std::printf("  %-48s agent %s, %zu nodes\n", entry.first.c_str(), entry.second->GetAgentType().c_str(), nodes);
    }
    return true;
}

// The data a headless battle reads, loaded once for every record; then the records.
int runBattles(const std::string& dataDir, const BattleHostOptions& battles)
{
    if (GCONST.init() < 0) {
        std::fprintf(stderr, "dawnpike-battle: %s/ConstConfig.xml is missing or unusable\n", dataDir.c_str());
        return 1;
    }
    g_Config.preInit();
    g_Config.init();
    if (g_behaviorMgr.LoadBehaviorFile() == 0) {
        std::fprintf(stderr, "dawnpike-battle: AIBehavior/filelist.xml is missing or unusable\n");
        return 1;
    }
    if (InterfaceMagicSpriteMgr::init() != 1) {
        std::fprintf(stderr, "dawnpike-battle: %s is missing or unusable\n", InterfaceMagicSpriteMgr::kMagicFile);
        return 1;
    }
    return RunBattleRecords(battles);
}

} // namespace

int main(int argc, char** argv)
{
    std::string dataDir;
    BattleHostOptions battles;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            dataDir = argv[++i];
        else if (std::strcmp(argv[i], "--json") == 0)
            battles.json = true;
        else if (std::strcmp(argv[i], "--help") == 0)
            return help();
        else if (argv[i][0] == '-' && argv[i][1] != '\0')
            return usage();
        else
            battles.records.push_back(argv[i]);
    }
    if (dataDir.empty())
        return usage();
    if (!isFolder(dataDir)) {
        std::fprintf(stderr, "dawnpike-battle: data folder %s does not exist\n", dataDir.c_str());
        return 1;
    }
    platform::FileUtils::GetInstance().setSearchPaths({dataDir});
    if (!battles.records.empty())
        return runBattles(dataDir, battles);
    std::printf("data folder: %s\n", dataDir.c_str());

    const int constants = GCONST.init();
    if (constants < 0) {
        std::fprintf(stderr, "dawnpike-battle: %s/ConstConfig.xml is missing or unusable\n", dataDir.c_str());
        return 1;
    }
    std::printf("constants set: %d\n", constants);
    std::printf("frame rate: %d frames per second\n", int(GCONST.CURRENTFRAMEPERSECOND));
    std::printf("logic step: %.6f s\n", GCONST.LOGICSTEP);
    std::printf("scene scale: %.4f\n", double(GCONST.CURRENTSCALE));

    g_Config.preInit();
    g_Config.init();
    int empty = 0;
    std::printf("tables:\n");
    for (const auto& table : g_Config.GetTableSizes()) {
        std::printf("  %-48s %zu rows\n", table.first.c_str(), table.second);
        empty += table.second == 0 ? 1 : 0;
    }
    if (empty > 0)
        std::printf("%d tables are empty\n", empty);

    if (!printTypedTables())
        return 1;
    if (!printMagic())
        return 1;
    const bool levels = printLevels();
    const bool designs = printBehaviorDesigns();
    return levels && designs ? 0 : 1;
}
