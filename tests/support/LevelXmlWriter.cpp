#include "LevelXmlWriter.h"

namespace testsupport {

XmlElementWriter& LevelXmlWriter::group(std::optional<XmlElementWriter>& slot, const char* name)
{
    if (!slot)
        slot.emplace(name);
    return *slot;
}

LevelXmlWriter& LevelXmlWriter::level(const std::string& name, const std::string& value)
{
    group(m_level, "Level").attr(name, value);
    return *this;
}

LevelXmlWriter& LevelXmlWriter::npcWave(const XmlElementWriter& wave)
{
    group(m_level, "Level").add(wave);
    return *this;
}

LevelXmlWriter& LevelXmlWriter::armyWave(const XmlElementWriter& wave)
{
    group(m_armyWaves, "ArmyWaves").add(wave);
    return *this;
}

LevelXmlWriter& LevelXmlWriter::trigger(const XmlElementWriter& trigger)
{
    group(m_triggers, "Triggers").add(trigger);
    return *this;
}

LevelXmlWriter& LevelXmlWriter::inherit(const std::string& list)
{
    group(m_inherit, "Inherit").add(XmlElementWriter("Hero").attr("inherit", list));
    return *this;
}

LevelXmlWriter& LevelXmlWriter::emptyGroup(const std::string& name)
{
    if (name == "Level")
        group(m_level, "Level");
    else if (name == "ArmyWaves")
        group(m_armyWaves, "ArmyWaves");
    else if (name == "Triggers")
        group(m_triggers, "Triggers");
    else if (name == "Inherit")
        group(m_inherit, "Inherit");
    else
        m_others.emplace_back(name);
    return *this;
}

LevelXmlWriter& LevelXmlWriter::other(const XmlElementWriter& element)
{
    m_others.push_back(element);
    return *this;
}

std::string LevelXmlWriter::str() const
{
    XmlElementWriter root("LevelData");
    for (const auto* g : {&m_level, &m_armyWaves, &m_triggers, &m_inherit})
        if (*g)
            root.add(**g);
    for (const XmlElementWriter& e : m_others)
        root.add(e);
    return root.document();
}

} // namespace testsupport
