#pragma once
// Builds tiled maps (TMX) from readable values: the map's tile counts and sizes, layers by name
// and objects of named object groups, in TMX orientation (y down from the top).

#include "XmlElementWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class TmxWriter {
public:
    using Points = std::vector<std::pair<int, int>>;

    TmxWriter(int width, int height, int tileWidth, int tileHeight);

    TmxWriter& layer(const std::string& name);
    // An object of group (the group is created on first use); a non-empty polyline is written
    // as its points.
    TmxWriter& object(const std::string& group, const std::string& name, int x, int y, int width = 0,
                      int height = 0, const Points& polyline = {});
    // An object written exactly as given (odd or missing attributes).
    TmxWriter& rawObject(const std::string& group, const XmlElementWriter& object);

    std::string str() const;
    bool write(const std::string& path) const { return writeTextFile(path, str()); }

private:
    struct Group {
        std::string name;
        std::vector<XmlElementWriter> objects;
    };
    Group& group(const std::string& name);

    XmlElementWriter m_map;
    std::vector<std::string> m_layers;
    std::vector<Group> m_groups;
};

} // namespace testsupport
