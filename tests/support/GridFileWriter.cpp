#include "GridFileWriter.h"

#include "TableWriter.h"

namespace testsupport {

namespace {

void putI32(std::vector<unsigned char>& out, int32_t v)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

} // namespace

std::vector<unsigned char> gridFileHeader(int cellSize, int rows, int cols, size_t cellBytes)
{
    std::vector<unsigned char> out;
    putI32(out, cellSize);
    putI32(out, rows);
    putI32(out, cols);
    out.resize(out.size() + cellBytes, 0);
    return out;
}

std::vector<unsigned char> gridFileBytes(int cellSize, const GridPicture& picture,
                                         const std::map<char, unsigned char>& legend)
{
    const int rows = int(picture.size());
    if (rows == 0)
        return {};
    const int cols = int(picture[0].size());
    for (const std::string& line : picture)
        if (int(line.size()) != cols)
            return {};
    std::vector<unsigned char> out = gridFileHeader(cellSize, rows, cols);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const char ch = picture[size_t(r)][size_t(c)];
            auto it = legend.find(ch);
            if (it != legend.end())
                out.push_back(it->second);
            else if (ch == '#')
                out.push_back(1);
            else if (ch == '.')
                out.push_back(0);
            else
                return {};
        }
    return out;
}

bool writeGridFile(const std::string& dataDir, int mapId, int cellSize, const GridPicture& picture,
                   const std::map<char, unsigned char>& legend)
{
    const std::vector<unsigned char> bytes = gridFileBytes(cellSize, picture, legend);
    if (bytes.empty())
        return false;
    return writeFile(dataDir + "/physicsBin/" + std::to_string(mapId) + "iPad.map", bytes);
}

} // namespace testsupport
