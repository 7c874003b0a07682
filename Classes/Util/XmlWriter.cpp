#include "XmlWriter.h"

#include "Log.h"

#include <cstdio>
#include <pugixml.hpp>

XmlWriter::Element XmlWriter::Element::AddChild(const char* name)
{
    return Element(pugi::xml_node(m_node).append_child(name).internal_object());
}

XmlWriter::Element& XmlWriter::Element::SetAttribute(const char* name, const char* value)
{
    pugi::xml_node node(m_node);
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value != nullptr ? value : "");
    return *this;
}

XmlWriter::Element& XmlWriter::Element::SetAttribute(const char* name, long long value)
{
    return SetAttribute(name, std::to_string(value).c_str());
}

XmlWriter::XmlWriter()
    : m_doc(new pugi::xml_document)
{
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::SetDeclaration(const std::string& version, const std::string& encoding, const std::string& standalone)
{
    // Written by hand so the line keeps the form the record files have always had
    // (a blank before "?>").
    m_declaration = "<?xml version=\"" + version + "\"";
    if (!encoding.empty())
        m_declaration += " encoding=\"" + encoding + "\"";
    if (!standalone.empty())
        m_declaration += " standalone=\"" + standalone + "\"";
    m_declaration += " ?>\n";
}

XmlWriter::Element XmlWriter::Root(const char* name)
{
    pugi::xml_node root = m_doc->document_element();
    if (!root)
        root = m_doc->append_child(name);
    return Element(root.internal_object());
}

namespace {
struct StringSink : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
} // namespace

std::string XmlWriter::ToText() const
{
    StringSink sink;
    sink.text = m_declaration;
    m_doc->save(sink, "    ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return sink.text;
}

bool XmlWriter::SaveFile(const std::string& path) const
{
    const std::string text = ToText();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f != nullptr && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        platform::log("XmlWriter: cannot write %s", path.c_str());
    return ok;
}
