#pragma once
// Builds level files (the XML under "Chapter/") from readable values: the "Level" element with
// its NPC waves, then "ArmyWaves", "Triggers" and "Inherit", each written only once used.

#include "XmlElementWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class LevelXmlWriter {
public:
    // An attribute of "Level".
    LevelXmlWriter& level(const std::string& name, const std::string& value);
    LevelXmlWriter& npcWave(const XmlElementWriter& wave);
    LevelXmlWriter& armyWave(const XmlElementWriter& wave);
    LevelXmlWriter& trigger(const XmlElementWriter& trigger);
    LevelXmlWriter& inherit(const std::string& list);
    // Writes the group even when nothing was added to it.
    LevelXmlWriter& emptyGroup(const std::string& name);
    // Any other child of the root, written last.
    LevelXmlWriter& other(const XmlElementWriter& element);

    std::string str() const;
    bool write(const std::string& path) const { return writeTextFile(path, str()); }

private:
    XmlElementWriter& group(std::optional<XmlElementWriter>& slot, const char* name);

    std::optional<XmlElementWriter> m_level;
    std::optional<XmlElementWriter> m_armyWaves;
    std::optional<XmlElementWriter> m_triggers;
    std::optional<XmlElementWriter> m_inherit;
    std::vector<XmlElementWriter> m_others;
};

} // namespace testsupport
