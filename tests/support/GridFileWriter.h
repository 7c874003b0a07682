#pragma once
// Builds path-grid files ("physicsBin/<id>iPad.map") from ASCII pictures, one string per row
// from the top: '.' is a free cell (byte 0), '#' a blocked one (byte 1), and any other
// character the byte the legend gives it. The file stores the cells column by column after a
// header of cell size, rows and columns.

#include <map>
#include <string>
#include <vector>

namespace testsupport {

using GridPicture = std::vector<std::string>;

// The whole file; empty for an empty or ragged picture or a character without a byte.
std::vector<unsigned char> gridFileBytes(int cellSize, const GridPicture& picture,
                                         const std::map<char, unsigned char>& legend = {});
// Writes dataDir/physicsBin/<mapId>iPad.map; false on failure.
bool writeGridFile(const std::string& dataDir, int mapId, int cellSize, const GridPicture& picture,
                   const std::map<char, unsigned char>& legend = {});
// A header with any values, followed by cellBytes bytes of 0 (for malformed files).
std::vector<unsigned char> gridFileHeader(int cellSize, int rows, int cols, size_t cellBytes = 0);

} // namespace testsupport
