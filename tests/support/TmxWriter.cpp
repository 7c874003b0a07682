#include "TmxWriter.h"

namespace testsupport {

TmxWriter::TmxWriter(int width, int height, int tileWidth, int tileHeight)
    : m_map("map")
{
    m_map.attr("version", "1.0")
        .attr("orientation", "orthogonal")
        .attr("width", width)
        .attr("height", height)
        .attr("tilewidth", tileWidth)
        .attr("tileheight", tileHeight);
}

TmxWriter::Group& TmxWriter::group(const std::string& name)
{
    for (Group& g : m_groups)
        if (g.name == name)
            return g;
    m_groups.push_back(Group{name, {}});
    return m_groups.back();
}

TmxWriter& TmxWriter::layer(const std::string& name)
{
    m_layers.push_back(name);
    return *this;
}

TmxWriter& TmxWriter::object(const std::string& groupName, const std::string& name, int x, int y, int width,
                             int height, const Points& polyline)
{
    XmlElementWriter o("object");
    o.attr("id", static_cast<long long>(group(groupName).objects.size() + 1)).attr("name", name).attr("x", x).attr("y", y);
    if (width != 0 || height != 0)
        o.attr("width", width).attr("height", height);
    if (!polyline.empty()) {
        std::string points;
        for (const auto& p : polyline)
            points += (points.empty() ? "" : " ") + std::to_string(p.first) + "," + std::to_string(p.second);
        o.add(XmlElementWriter("polyline").attr("points", points));
    }
    group(groupName).objects.push_back(o);
    return *this;
}

TmxWriter& TmxWriter::rawObject(const std::string& groupName, const XmlElementWriter& object)
{
    group(groupName).objects.push_back(object);
    return *this;
}

std::string TmxWriter::str() const
{
    XmlElementWriter map = m_map;
    for (const std::string& name : m_layers)
        map.add(XmlElementWriter("layer").attr("name", name));
    for (const Group& g : m_groups) {
        XmlElementWriter group("objectgroup");
        group.attr("name", g.name);
        for (const XmlElementWriter& o : g.objects)
            group.add(o);
        map.add(group);
    }
    return map.document();
}

} // namespace testsupport
