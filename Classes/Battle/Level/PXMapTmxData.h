#pragma once
// Where a battle takes place, as read from its tiled map by PXMapReader: size, sheets and layers,
// lane cross lines, birth points, camera area and route, trigger areas and formation slots. All
// points are map pixels with y pointing up; trigger areas are block cells.

#include "NPoint.h"
#include "RoadLineNode.h"
#include "TriggerNode.h"

#include <array>
#include <map>
#include <string>
#include <vector>

struct PXMapTmxData {
    static const int kFormationSlots = 9;

    std::string mapName;
    std::vector<std::string> plistFiles; // sheet files, listed whether or not they exist
    std::vector<int> layers;
    std::vector<RoadLineNode> roadLines; // ordered by id, range lines first and last
    std::vector<NPoint> cameraRoute;
    std::map<int, TriggerNode> triggers;

    int mapWidth = 0;
    int mapHeight = 0;

    std::map<int, NPoint> armyBornPos0; // troop birth points of side 0 ("a#")
    std::map<int, NPoint> npcBornPos;   // NPC birth points ("b#")
    std::map<int, NPoint> armyBornPos1; // troop birth points of side 1 ("c#")

    NPoint selfBuildPos{};
    NPoint targetBuildPos{};

    NPoint heroFront0{};
    NPoint heroBack0{};
    NPoint heroFront1{};
    NPoint heroBack1{};

    // Camera area and the range its centre may take.
    int cameraLeft = 0;
    int cameraBottom = 0;
    int cameraWidth = 0;
    int cameraHeight = 0;
    int centerLeft = 0;
    int centerBottom = 0;
    int centerRight = 0;
    int centerTop = 0;

    // Slots 1 to 9 of side 0 and of side 1, at index slot - 1.
    std::array<std::array<NPoint, kFormationSlots>, 2> formationSlots{};

    bool fixCenter = false;
    NPoint fixCenterPos{};

    // Scale of the battle scene for this map and window. Kept here: only the client map makes it
    // the process-wide scene scale, so a headless load never changes what the client draws with.
    float sceneScale = 1.0f;

    void Clear() { *this = PXMapTmxData(); }
};
