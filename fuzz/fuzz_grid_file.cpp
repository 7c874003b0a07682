// Path grids "physicsBin/<id>iPad.map", then a search across whatever grid was taken.
#include "FuzzScratch.h"
#include "MapDataManager.h"
#include "PhysicsLayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PutOnly("physicsBin/1iPad.map", data, size);
    MapData* map = MapDataManager::sharedManager()->getMapDataByMapID(1);
    if (map != nullptr) {
        CPhysicsLayer layer;
        layer.init(map);
        layer.createMapNavigationInfo(map, true);
        layer.setStart(0.0f, 0.0f);
        layer.setEnd(1e9f, 1e9f);
        if (layer.astarSearch() == 1)
            layer.getPathPos(layer.getPathLength() - 1);
        layer.getRandomPoint();
        layer.isPointReachable(platform::Rect(-1.0f, -1.0f, 1e9f, 1e9f));
    }
    MapDataManager::Destroy();
    return 0;
}
