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
#include <tinyxml.h>

namespace {

// The document's root, or null (with the loader's log line) when the file is missing or broken.
const TiXmlElement* loadRoot(TiXmlDocument& doc, const char* file)
{
    TableFileReader::NotifyObserver(file);
    if (!XmlLoader::LoadFromFile(doc, file))
        return nullptr;
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr)
        platform::log("CConfigData: %s has no root element", file);
    return root;
}

bool named(const TiXmlElement* e, const char* name)
{
    return std::strcmp(e->Value(), name) == 0;
}

int32_t intAttribute(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    return v == nullptr ? 0 : ConfigListParser::Atoi(v);
}

int32_t intText(const TiXmlElement* e)
{
    const char* t = e->GetText();
    return t == nullptr ? 0 : ConfigListParser::Atoi(t);
}

std::string text(const TiXmlElement* e)
{
    const char* t = e->GetText();
    return t == nullptr ? std::string() : std::string(t);
}

#define FOR_CHILDREN(child, parent) \
    for (const TiXmlElement* child = (parent)->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())

} // namespace

void CConfigData::ReadLocalServerList()
{
    m_vecLocalServer.clear();
    TiXmlDocument doc;
    const TiXmlElement* root = loadRoot(doc, "LocalServerList.xml");
    if (root == nullptr)
        return;
    FOR_CHILDREN(e, root)
    {
        if (named(e, "NoVxServer")) {
            m_bNoVxServer = intText(e) != 0;
        } else if (named(e, "EnableLocalServer")) {
            m_bEnableLocalServer = intText(e) != 0;
        } else if (named(e, "server")) {
            LocalServerData s;
            FOR_CHILDREN(field, e)
            {
                if (named(field, "sid"))
                    s.sid = text(field);
                else if (named(field, "server_name"))
                    s.server_name = text(field);
                else if (named(field, "ip"))
                    s.ip = text(field);
                else if (named(field, "port"))
                    s.port = text(field);
                else if (named(field, "status"))
                    s.status = text(field);
                else if (named(field, "icon"))
                    s.icon = text(field);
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
    TiXmlDocument doc;
    const TiXmlElement* root = loadRoot(doc, "RangeConfig.xml");
    if (root == nullptr)
        return;
    FOR_CHILDREN(e, root)
    {
        if (!named(e, "range"))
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
            if (named(p, "point"))
                points.emplace_back(intAttribute(p, "blockX"), intAttribute(p, "blockY"));
        }
    }
}

void CConfigData::ReadRoadInfo()
{
    std::fill(std::begin(m_roadTable), std::end(m_roadTable), 0);
    TiXmlDocument doc;
    const TiXmlElement* root = loadRoot(doc, "RoadInfo.xml");
    if (root == nullptr)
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
    TiXmlDocument doc;
    const TiXmlElement* root = loadRoot(doc, "Formationconfig.xml");
    if (root == nullptr)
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
    TiXmlDocument doc;
    const TiXmlElement* root = loadRoot(doc, "HeroPosConfig.xml");
    if (root == nullptr)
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
    TiXmlDocument doc;
    const TiXmlElement* root = loadRoot(doc, "SoundConfig.xml");
    if (root == nullptr)
        return;
    FOR_CHILDREN(group, root)
    {
        FOR_CHILDREN(s, group)
        {
            const char* name = s->Attribute("name");
            const char* seconds = s->Attribute("seconds");
            m_mapAudioLength[name == nullptr ? std::string() : std::string(name)] =
                seconds == nullptr ? 0.0 : std::strtod(seconds, nullptr);
        }
    }
}
