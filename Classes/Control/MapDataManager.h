#pragma once
// Loads the walkability grids of free-movement maps from "physicsBin/<id>iPad.map" and caches
// the last one loaded; it also owns the navigation grid that CPhysicsLayer builds from a map.
// Grid files arrive with resource updates, so a file is taken only when it is exactly well
// formed. A script that still holds a dropped map, or the manager after Destroy, finds it dead.
// Main thread only.

#include "MapData.h"
#include "ZRLuaHandler.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class MapDataManager : public ZRLuaHandler {
public:
    // The grid file: i32 cell size, i32 rows, i32 columns (little-endian), then the cell bytes.
    static constexpr size_t kHeaderBytes = 12;

    static MapDataManager* sharedManager();
    // Deletes the instance with its cached map and the navigation grid.
    static void Destroy();

    // The cached map of the id, else the cached map is dropped and the id's file read. Null
    // (with a log line) when the file is missing or refused.
    MapData* getMapDataByMapID(int mapId);

    // A map from the bytes of a grid file: null, with a log line naming what, unless the size is
    // exactly the header plus rows x columns, both are positive, the grid has at most
    // MapData::kMaxCells cells and the cell size is positive.
    static std::unique_ptr<MapData> parseGridFile(const unsigned char* data, size_t size, const char* what);

    static MapDataManager* s_pSharedManager;
    // The current navigation grid, row by row, one byte per cell (0 free). Built and read by
    // CPhysicsLayer; emptied with the manager.
    static std::vector<unsigned char> s_mapsNavInfo;

private:
    MapDataManager() = default;
    ~MapDataManager() override;
    void dropCached();

    // At most one entry.
    std::map<int, std::unique_ptr<MapData>> m_maps;
};
