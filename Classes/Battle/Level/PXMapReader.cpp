#include "PXMapReader.h"

#include "BattleDataPath.h"
#include "BattleXmlAttr.h"
#include "ConstConfig.h"
#include "Log.h"
#include "XmlLoader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace {

struct MapObject {
    std::string name;
    long long x = 0;
    long long y = 0;
    long long width = 0;
    long long height = 0;
    std::vector<NPoint> polyline; // offsets from (x, y), TMX orientation (y down)
};

// "x,y x,y ..." of a polyline's points attribute.
std::vector<NPoint> parsePoints(const char* text)
{
    std::vector<NPoint> points;
    if (text == nullptr)
        return points;
    const char* p = text;
    while (*p != '\0') {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '\0')
            break;
        const char* start = p;
        while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        std::string pair(start, p);
        size_t comma = pair.find(',');
        int px = BattleXmlAttr::ParseInt(pair.c_str());
        int py = comma == std::string::npos ? 0 : BattleXmlAttr::ParseInt(pair.c_str() + comma + 1);
        points.push_back(NPoint{px, py});
    }
    return points;
}

MapObject readObject(XmlElement e)
{
    MapObject o;
    o.name = e.Attribute("name", "");
    o.x = BattleXmlAttr::Int(e, "x");
    o.y = BattleXmlAttr::Int(e, "y");
    o.width = BattleXmlAttr::Int(e, "width");
    o.height = BattleXmlAttr::Int(e, "height");
    if (XmlElement line = e.FirstChild("polyline"))
        o.polyline = parsePoints(line.Attribute("points"));
    return o;
}

// The number that follows the first skip characters of a name; only for names longer than skip.
bool numberAfter(const std::string& name, size_t skip, int& number)
{
    if (name.size() <= skip)
        return false;
    number = BattleXmlAttr::ParseInt(name.c_str() + skip);
    return true;
}

class MapBuilder {
public:
    MapBuilder(const std::string& path, PXMapTmxData& tmx)
        : m_path(path)
        , m_tmx(tmx)
    {
    }

    void Read(XmlElement root)
    {
        m_tmx.mapWidth = clamp(static_cast<long long>(BattleXmlAttr::Int(root, "width")) *
                               BattleXmlAttr::Int(root, "tilewidth"));
        m_tmx.mapHeight = clamp(static_cast<long long>(BattleXmlAttr::Int(root, "height")) *
                                BattleXmlAttr::Int(root, "tileheight"));
        for (XmlElement e : root.Children()) {
            if (e.IsNamed("layer"))
                readLayer(e);
            else if (e.IsNamed("objectgroup"))
                readGroup(e);
        }
        finishRoadLines();
    }

private:
    static int clamp(long long v) { return BattleXmlAttr::ClampToInt(v); }

    // TMX y (down from the top) to map y (up from the bottom).
    long long flip(long long y) const { return m_tmx.mapHeight - y; }
    NPoint bottomLeft(const MapObject& o) const { return NPoint{clamp(o.x), clamp(flip(o.y + o.height))}; }

    void readLayer(XmlElement e)
    {
        const char* name = e.Attribute("name");
        if (name == nullptr || std::strstr(name, "layer") == nullptr)
            return;
        int number = 0;
        if (numberAfter(name, 5, number))
            m_tmx.layers.push_back(number);
    }

    void readGroup(XmlElement group)
    {
        const std::string name = group.Attribute("name", "");
        for (XmlElement e : group.Children("object")) {
            MapObject o = readObject(e);
            if (name == "roadline")
                readRoadLine(o);
            else if (name == "roadrange")
                readRoadRange(o);
            else if (name == "camp")
                readCamp(o);
            else if (name == "camera")
                readCamera(o);
            else if (name == "triggers")
                readTrigger(o);
        }
    }

    void readRoadLine(const MapObject& o)
    {
        if (o.polyline.empty()) {
            platform::log("map %s: road line \"%s\" has no polyline, skipped", m_path.c_str(), o.name.c_str());
            return;
        }
        RoadLineNode line;
        if (o.name.size() > 4)
            line.id = BattleXmlAttr::ParseInt(o.name.c_str() + 1);
        const NPoint& last = o.polyline.back();
        NPoint start{clamp(o.x), clamp(flip(o.y))};
        NPoint end{clamp(o.x + last.x), clamp(flip(o.y + last.y))};
        line.a = end.y < start.y ? end : start;
        line.b = end.y < start.y ? start : end;
        m_tmx.roadLines.push_back(line);
    }

    void readRoadRange(const MapObject& o)
    {
        int number = 0;
        if (!numberAfter(o.name, 5, number) || (number != 1 && number != 2) || o.polyline.empty())
            return;
        Range& r = m_ranges[number - 1];
        r.firstY = clamp(flip(o.y + o.polyline.front().y));
        r.lastY = clamp(flip(o.y + o.polyline.back().y));
    }

    void readCamp(const MapObject& o)
    {
        const std::string& n = o.name;
        NPoint p = bottomLeft(o);
        if (n == "ta") {
            m_tmx.selfBuildPos = p;
        } else if (n == "tb") {
            m_tmx.targetBuildPos = p;
        } else if (n == "ha1") {
            m_tmx.heroFront0 = p;
        } else if (n == "ha2") {
            m_tmx.heroBack0 = p;
        } else if (n == "hb1") {
            m_tmx.heroFront1 = p;
        } else if (n == "hb2") {
            m_tmx.heroBack1 = p;
        } else if (n.size() > 1 && (n[0] == 'a' || n[0] == 'b' || n[0] == 'c') &&
                   std::isdigit(static_cast<unsigned char>(n[1]))) {
            int number = BattleXmlAttr::ParseInt(n.c_str() + 1);
            std::map<int, NPoint>& births = n[0] == 'a' ? m_tmx.armyBornPos0
                                            : n[0] == 'b' ? m_tmx.npcBornPos
                                                          : m_tmx.armyBornPos1;
            births[number] = p;
        } else if (n.find("pa") != std::string::npos || n.find("pb") != std::string::npos) {
            int side = n.find("pa") != std::string::npos ? 0 : 1;
            int slot = 0;
            if (numberAfter(n, 2, slot) && slot >= 1 && slot <= PXMapTmxData::kFormationSlots)
                m_tmx.formationSlots[side][slot - 1] = p;
        }
    }

    void readCamera(const MapObject& o)
    {
        if (o.name == "camera") {
            int halfView = GCONST.CAMERAWIDTH / 2;
            m_tmx.cameraLeft = clamp(o.x);
            m_tmx.cameraBottom = clamp(flip(o.y + o.height));
            m_tmx.cameraWidth = clamp(o.width);
            m_tmx.cameraHeight = clamp(o.height);
            m_tmx.centerLeft = clamp(o.x + halfView);
            m_tmx.centerRight = clamp(o.x + o.width - halfView);
            m_tmx.centerBottom = clamp(flip(o.y + o.height));
            m_tmx.centerTop = clamp(flip(o.y));
        } else if (o.name == "route") {
            for (const NPoint& p : o.polyline)
                m_tmx.cameraRoute.push_back(NPoint{clamp(o.x + p.x), clamp(flip(o.y + p.y))});
        } else if (o.name == "fixcenter") {
            m_tmx.fixCenter = true;
            m_tmx.fixCenterPos = bottomLeft(o);
        }
    }

    void readTrigger(const MapObject& o)
    {
        int id = 0;
        if (!numberAfter(o.name, 7, id))
            return;
        const int blockWidth = GCONST.MAPBLOCKWIDTH;
        const int blockHeight = GCONST.MAPBLOCKHEIGHT;
        if (blockWidth <= 0 || blockHeight <= 0) {
            platform::log("map %s: block size %dx%d, trigger area \"%s\" skipped", m_path.c_str(), blockWidth,
                          blockHeight, o.name.c_str());
            return;
        }
        int left = clamp(o.x / blockWidth);
        int right = clamp((o.x + o.width) / blockWidth);
        int bottom = clamp(flip(o.y + o.height) / blockHeight);
        int top = clamp(flip(o.y) / blockHeight);
        m_tmx.triggers[id] = TriggerNode{NPoint{left, bottom}, NPoint{right, bottom}, NPoint{left, top},
                                         NPoint{right, top}};
    }

    // Sorts the cross lines and puts the range lines at the two ends of the road.
    void finishRoadLines()
    {
        std::vector<RoadLineNode>& lines = m_tmx.roadLines;
        std::stable_sort(lines.begin(), lines.end());
        RoadLineNode left;
        left.id = 0;
        left.a = NPoint{0, m_ranges[1].firstY};
        left.b = NPoint{0, m_ranges[0].firstY};
        left.range = 1;
        // The right range line takes the next free id, so ids stay unique and, for lines numbered
        // 1 to n, contiguous.
        int maxId = left.id;
        for (const RoadLineNode& l : lines)
            maxId = std::max(maxId, l.id);
        RoadLineNode right;
        right.id = maxId < INT_MAX ? maxId + 1 : maxId;
        int x = clamp(static_cast<long long>(PXMapReader::kRoadBlockColumns) * GCONST.MAPBLOCKWIDTH - 1);
        right.a = NPoint{x, m_ranges[1].lastY};
        right.b = NPoint{x, m_ranges[0].lastY};
        right.range = 1;
        lines.insert(lines.begin(), left);
        lines.push_back(right);
    }

    struct Range {
        int firstY = 0;
        int lastY = 0;
    };

    const std::string& m_path;
    PXMapTmxData& m_tmx;
    Range m_ranges[2]; // "range1" and "range2"
};

float sceneScaleFor(const PXMapTmxData& tmx, int windowWidth, int windowHeight, const std::string& path)
{
    float scale = 0.0f;
    if (GCONST.CAMERAWIDTH > 0)
        scale = static_cast<float>(windowWidth) / static_cast<float>(GCONST.CAMERAWIDTH);
    if (tmx.cameraHeight > 0 &&
        (scale <= 0.0f || static_cast<float>(windowHeight) / scale > static_cast<float>(tmx.cameraHeight)))
        scale = static_cast<float>(windowHeight) / static_cast<float>(tmx.cameraHeight);
    if (!(scale > 0.0f)) {
        platform::log("map %s: no scene scale for window %dx%d (camera width %d, camera height %d), using 1",
                      path.c_str(), windowWidth, windowHeight, GCONST.CAMERAWIDTH, tmx.cameraHeight);
        scale = 1.0f;
    }
    return scale;
}

} // namespace

bool PXMapReader::LoadPXMap(const std::string& name, PXMapTmxData& tmxData, int windowWidth, int windowHeight)
{
    tmxData.Clear();
    if (!BattleDataPath::IsSafeName(name)) {
        platform::log("map: name \"%s\" refused", name.c_str());
        return false;
    }
    std::string folder = "PXMap/pic/" + name + "/" + name;
    std::string path = folder + ".tmx";
    std::vector<std::string> sheets;
    for (int i = 0; i < 3; ++i)
        sheets.push_back(folder + "_plist" + std::to_string(i) + ".plist");
    if (sheets.back().size() > BattleDataPath::kMaxPathLength) {
        platform::log("map: name \"%s\" too long for a map path", name.c_str());
        return false;
    }
    tmxData.mapName = name;
    tmxData.plistFiles = sheets;

    // The loader's line names a missing or refused file.
    XmlLoader doc;
    if (!doc.LoadFromFile(path))
        return false;
    MapBuilder(path, tmxData).Read(doc.Root());
    tmxData.sceneScale = sceneScaleFor(tmxData, windowWidth, windowHeight, path);
    return true;
}
