// The readers of CConfigData's six XML layout files. The root's name is not checked; names are
// matched exactly; unknown elements and attributes are skipped. None of them uses the "_s"
// file choice.

#include "AlertRange.h"
#include "ConfigData.h"
#include "ConfigListParser.h"
#include "Log.h"
#include "TableFileReader.h"
#include "XmlLoader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The document's root, or a null view when the file is missing or refused (the loader's log
// line names the file).
XmlElement loadRoot(XmlLoader& doc, const char* file)
{
    TableFileReader::NotifyObserver(file);
    if (!doc.LoadFromFile(file))
        return XmlElement();
    return doc.Root();
}

int32_t intAttribute(XmlElement e, const char* name)
{
    const char* v = e.Attribute(name);
    return v == nullptr ? 0 : ConfigListParser::Atoi(v);
}

int32_t intText(XmlElement e)
{
    return ConfigListParser::Atoi(e.Text().c_str());
}

#define FOR_CHILDREN(child, parent) for (XmlElement child : (parent).Children())

} // namespace

void CConfigData::ReadLocalServerList()
{
    m_vecLocalServer.clear();
    XmlLoader doc;
    const XmlElement root = loadRoot(doc, "LocalServerList.xml");
    if (!root)
        return;
    FOR_CHILDREN(e, root)
    {
        if (e.IsNamed("NoVxServer")) {
            m_bNoVxServer = intText(e) != 0;
        } else if (e.IsNamed("EnableLocalServer")) {
            m_bEnableLocalServer = intText(e) != 0;
        } else if (e.IsNamed("server")) {
            LocalServerData s;
            FOR_CHILDREN(field, e)
            {
                if (field.IsNamed("sid"))
                    s.sid = field.Text();
                else if (field.IsNamed("server_name"))
                    s.server_name = field.Text();
                else if (field.IsNamed("ip"))
                    s.ip = field.Text();
                else if (field.IsNamed("port"))
                    s.port = field.Text();
                else if (field.IsNamed("status"))
                    s.status = field.Text();
                else if (field.IsNamed("icon"))
                    s.icon = field.Text();
            }
            m_vecLocalServer.push_back(s);
        }
    }
    if (!m_bEnableLocalServer)
        m_vecLocalServer.clear();
}

void CConfigData::ReadRangeConfig()
{
    // Only the ranges the file names are emptied and refilled.
    XmlLoader doc;
    const XmlElement root = loadRoot(doc, "RangeConfig.xml");
    if (!root)
        return;
    FOR_CHILDREN(e, root)
    {
        if (!e.IsNamed("range"))
            continue;
        const int32_t distant = intAttribute(e, "distant");
        if (distant < 0 || distant > 5) {
            platform::log("CConfigData: RangeConfig.xml range distant=%d skipped", distant);
            continue;
        }
        std::vector<NPoint>& points = *ptrAlert[distant];
        points.clear();
        FOR_CHILDREN(p, e)
        {
            if (p.IsNamed("point"))
                points.emplace_back(intAttribute(p, "blockX"), intAttribute(p, "blockY"));
        }
    }
}

void CConfigData::ReadRoadInfo()
{
    std::fill(std::begin(m_roadTable), std::end(m_roadTable), 0);
    XmlLoader doc;
    const XmlElement root = loadRoot(doc, "RoadInfo.xml");
    if (!root)
        return;
    FOR_CHILDREN(e, root)
    {
        const int32_t num = intAttribute(e, "num");
        FOR_CHILDREN(c, e)
        {
            const int32_t priority = intAttribute(c, "priority");
            if (num < 1 || num > 6 || priority < 1 || priority > num)
                continue;
            m_roadTable[num * (num - 1) / 2 + priority - 1] = intAttribute(c, "index");
        }
    }
}

void CConfigData::ReadFormationConfig()
{
    m_mapFormation.clear();
    XmlLoader doc;
    const XmlElement root = loadRoot(doc, "Formationconfig.xml");
    if (!root)
        return;
    FOR_CHILDREN(e, root)
    {
        std::vector<NPoint> points;
        FOR_CHILDREN(p, e)
        points.emplace_back(intAttribute(p, "posX"), intAttribute(p, "posY"));
        m_mapFormation[intAttribute(e, "id")] = points;
    }
}

void CConfigData::ReadHeroPosConfig()
{
    m_vecHeroPos.clear();
    XmlLoader doc;
    const XmlElement root = loadRoot(doc, "HeroPosConfig.xml");
    if (!root)
        return;
    FOR_CHILDREN(group, root)
    {
        FOR_CHILDREN(position, group)
        {
            std::vector<NPoint> row;
            FOR_CHILDREN(p, position)
            row.emplace_back(intAttribute(p, "posx"), intAttribute(p, "posy"));
            m_vecHeroPos.push_back(row);
        }
    }
}

void CConfigData::ReadSoundConfig()
{
    m_mapAudioLength.clear();
    XmlLoader doc;
    const XmlElement root = loadRoot(doc, "SoundConfig.xml");
    if (!root)
        return;
    FOR_CHILDREN(group, root)
    {
        FOR_CHILDREN(s, group)
        {
            const char* name = s.Attribute("name", "");
            const char* seconds = s.Attribute("seconds");
            m_mapAudioLength[name] =
                seconds == nullptr ? 0.0 : std::strtod(seconds, nullptr);
        }
    }
}
