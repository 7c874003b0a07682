#pragma once
// Reads a battle map, the tiled map "PXMap/pic/<name>/<name>.tmx", into PXMapTmxData. The battle
// map's static LoadPXMap operation is this. The scene scale for the given window is computed into
// the map data; no process-wide constant is written.

#include "MapBlockGrid.h"
#include "PXMapTmxData.h"

#include <string>

class PXMapReader {
public:
    // The design window (the visible size at the reference aspect ratio), used when the caller has
    // no window of its own, as the headless map has not.
    static const int kDesignWindowWidth = 1136;
    static const int kDesignWindowHeight = 640;
    // The road spans the block grid's columns; the right range line sits on its last pixel.
    static const int kRoadBlockColumns = MapBlockGrid::kColumns;

    // Clears tmxData and reads the map. A name that is not one safe path piece is refused. False
    // with a log line when the map cannot be read; the data then holds only the name and sheets.
    static bool LoadPXMap(const std::string& name, PXMapTmxData& tmxData,
                          int windowWidth = kDesignWindowWidth, int windowHeight = kDesignWindowHeight);
};
