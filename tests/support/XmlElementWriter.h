#pragma once
// Builds XML text from readable values, for fixtures of the XML readers: an element with its
// attributes in the order given and its child elements. Values are escaped.

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class XmlElementWriter {
public:
    explicit XmlElementWriter(std::string name);

    XmlElementWriter& attr(const std::string& name, const std::string& value);
    XmlElementWriter& attr(const std::string& name, const char* value);
    XmlElementWriter& attr(const std::string& name, long long value);
    XmlElementWriter& attr(const std::string& name, int value) { return attr(name, static_cast<long long>(value)); }
    XmlElementWriter& add(const XmlElementWriter& child);

    const std::string& name() const { return m_name; }
    // The element and its children, indented by depth.
    std::string str(int depth = 0) const;
    // str() after an XML declaration.
    std::string document() const;

private:
    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_attrs;
    std::vector<XmlElementWriter> m_children;
};

// Writes text to path, creating the missing folders on the way; false on any failure.
bool writeTextFile(const std::string& path, const std::string& text);

} // namespace testsupport
