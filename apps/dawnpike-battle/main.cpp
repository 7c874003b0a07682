// dawnpike-battle: the command-line host of the headless battle runner.
//   dawnpike-battle --data DIR    load the constants, every table, level, map and behaviour
//                                 design of the game data in DIR and print what was read

#include "ConfigData.h"
#include "ConfigDataEx.h"
#include "ConstConfig.h"
#include "FileUtils.h"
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

int usage()
{
    std::fprintf(stderr, "usage: dawnpike-battle --data DIR\n");
    return 2;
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

// Design nodes below a design's root, counted without recursion.
int countDesignNodes(const Behavior_Tree_Node* root)
{
    int count = 0;
    std::vector<const Behavior_Tree_Node*> pending;
    if (root != nullptr && root->GetFirstChild() != nullptr)
        pending.push_back(root->GetFirstChild());
    while (!pending.empty()) {
        const Behavior_Tree_Node* node = pending.back();
        pending.pop_back();
        ++count;
        if (node->GetNextSibling() != nullptr)
            pending.push_back(node->GetNextSibling());
        if (node->GetFirstChild() != nullptr)
            pending.push_back(node->GetFirstChild());
    }
    return count;
}

// The behaviour designs "AIBehavior/filelist.xml" lists, one line each.
bool printBehaviorDesigns()
{
    if (g_behaviorMgr.LoadBehaviorFile() == 0) {
        std::fprintf(stderr, "dawnpike-battle: AIBehavior/filelist.xml is missing or unusable\n");
        return false;
    }
    std::printf("behaviour designs:\n");
    for (const auto& entry : g_behaviorMgr.GetRoots())
        std::printf("  %-48s agent %s, %d nodes\n", entry.first.c_str(), entry.second->GetAgentType().c_str(),
                    countDesignNodes(entry.second->GetRoot()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            dataDir = argv[++i];
        else
            return usage();
    }
    if (dataDir.empty())
        return usage();
    if (!isFolder(dataDir)) {
        std::fprintf(stderr, "dawnpike-battle: data folder %s does not exist\n", dataDir.c_str());
        return 1;
    }
    platform::FileUtils::GetInstance().setSearchPaths({dataDir});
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
    const bool levels = printLevels();
    const bool designs = printBehaviorDesigns();
    return levels && designs ? 0 : 1;
}
