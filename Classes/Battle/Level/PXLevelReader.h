#pragma once
// Reads level files (XML under "Chapter/") into PXLevelData. The battle map's static
// ReadPXLevel operations are these. A file that cannot be read leaves the level data as it was
// and answers false with a log line; every group the file holds replaces the data's group.

#include "PXLevelData.h"

#include <string>

class PXLevelReader {
public:
    // List attributes of NPC waves are read only up to this many characters.
    static const size_t kMaxListChars = 64;

    static bool ReadPXLevel(const std::string& path, PXLevelData& levelData);
    // The level of a chapter for a copy type; false without reading for copy types that have no
    // level folder.
    static bool ReadPXLevel(int chapter, int level, int copyType, PXLevelData& levelData);

    // The level file of (chapter, level) for a copy type; empty for copy types without one.
    static std::string GetLevelPath(int chapter, int level, int copyType);
};
