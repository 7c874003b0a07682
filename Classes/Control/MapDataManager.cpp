#include "MapDataManager.h"

#include "BinaryCursor.h"
#include "FileUtils.h"
#include "Log.h"

#include <cstdio>

MapDataManager* MapDataManager::s_pSharedManager = nullptr;
std::vector<unsigned char> MapDataManager::s_mapsNavInfo;

MapDataManager* MapDataManager::sharedManager()
{
    if (s_pSharedManager == nullptr)
        s_pSharedManager = new MapDataManager();
    return s_pSharedManager;
}

void MapDataManager::Destroy()
{
    delete s_pSharedManager;
    s_pSharedManager = nullptr;
    s_mapsNavInfo.clear();
    s_mapsNavInfo.shrink_to_fit();
}

MapDataManager::~MapDataManager()
{
    dropCached();
}

void MapDataManager::dropCached()
{
    m_maps.clear();
}

MapData* MapDataManager::getMapDataByMapID(int mapId)
{
    auto cached = m_maps.find(mapId);
    if (cached != m_maps.end())
        return cached->second.get();
    dropCached();

    char path[64];
    std::snprintf(path, sizeof path, "%s%diPad.map", "physicsBin/", mapId);
    const std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(path);
    if (bytes.empty()) {
        platform::log("MapDataManager: grid file %s is missing or empty", path);
        return nullptr;
    }
    std::unique_ptr<MapData> map = parseGridFile(bytes.data(), bytes.size(), path);
    if (!map)
        return nullptr;
    MapData* result = map.get();
    m_maps[mapId] = std::move(map);
    return result;
}

std::unique_ptr<MapData> MapDataManager::parseGridFile(const unsigned char* data, size_t size, const char* what)
{
    if (what == nullptr)
        what = "grid file";
    int32_t cellSize = 0;
    int32_t rows = 0;
    int32_t cols = 0;
    BinaryCursor cursor(data, data != nullptr ? size : 0);
    if (!cursor.readInt(cellSize) || !cursor.readInt(rows) || !cursor.readInt(cols)) {
        platform::log("MapDataManager: %s is shorter than its %zu-byte header", what, kHeaderBytes);
        return nullptr;
    }
    if (cellSize <= 0 || rows <= 0 || cols <= 0) {
        platform::log("MapDataManager: %s refused: cell size %d, rows %d, columns %d must all be positive", what,
                      cellSize, rows, cols);
        return nullptr;
    }
    const int64_t cells = int64_t(rows) * int64_t(cols);
    if (cells > MapData::kMaxCells) {
        platform::log("MapDataManager: %s refused: %d x %d cells is more than %d", what, rows, cols,
                      MapData::kMaxCells);
        return nullptr;
    }
    if (cursor.remaining() != size_t(cells)) {
        platform::log("MapDataManager: %s refused: %zu cell bytes for %d x %d cells", what, cursor.remaining(), rows,
                      cols);
        return nullptr;
    }
    std::vector<unsigned char> cur(cursor.position(), cursor.position() + cursor.remaining());
    std::unique_ptr<MapData> map(new MapData());
    map->setCellSize(cellSize);
    map->setRow(rows);
    map->setCol(cols);
    map->setCur(std::move(cur));
    return map;
}
