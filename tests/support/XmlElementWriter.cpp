#include "XmlElementWriter.h"

#include <cstdio>
#include <sys/stat.h>

namespace testsupport {
namespace {

std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

XmlElementWriter::XmlElementWriter(std::string name)
    : m_name(std::move(name))
{
}

XmlElementWriter& XmlElementWriter::attr(const std::string& name, const std::string& value)
{
    m_attrs.emplace_back(name, value);
    return *this;
}

XmlElementWriter& XmlElementWriter::attr(const std::string& name, const char* value)
{
    return attr(name, std::string(value));
}

XmlElementWriter& XmlElementWriter::attr(const std::string& name, long long value)
{
    return attr(name, std::to_string(value));
}

XmlElementWriter& XmlElementWriter::add(const XmlElementWriter& child)
{
    m_children.push_back(child);
    return *this;
}

std::string XmlElementWriter::str(int depth) const
{
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    std::string out = pad + "<" + m_name;
    for (const auto& a : m_attrs)
        out += " " + a.first + "=\"" + escape(a.second) + "\"";
    if (m_children.empty())
        return out + "/>\n";
    out += ">\n";
    for (const XmlElementWriter& c : m_children)
        out += c.str(depth + 1);
    return out + pad + "</" + m_name + ">\n";
}

std::string XmlElementWriter::document() const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + str();
}

bool writeTextFile(const std::string& path, const std::string& text)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace testsupport
