#include "XmlLoader.h"

#include "FileUtils.h"
#include "Log.h"
#include "XmlWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace {

// Entities and CDATA as XML defines them; nothing else is rewritten (no line-end or attribute
// blank normalisation), so attribute texts keep their bytes. Comments, instructions and the
// doctype are skipped by the parser and never reach a reader.
const unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes;

// Attributes of one element up to this count are compared pairwise; more are sorted.
const size_t kPairwiseAttributes = 16;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first attribute name that appears twice on node, or null.
const char* repeatedAttribute(const pugi::xml_node& node)
{
    std::vector<const char*> names;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        names.push_back(a.name());
    if (names.size() <= kPairwiseAttributes) {
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j)
                if (std::strcmp(names[i], names[j]) == 0)
                    return names[i];
        return nullptr;
    }
    std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    for (size_t i = 1; i < names.size(); ++i)
        if (std::strcmp(names[i - 1], names[i]) == 0)
            return names[i];
    return nullptr;
}

} // namespace

const char* XmlAttribute::Name() const
{
    return pugi::xml_attribute(m_attr).name();
}

const char* XmlAttribute::Value() const
{
    return pugi::xml_attribute(m_attr).value();
}

XmlAttribute XmlAttribute::Next() const
{
    return XmlAttribute(pugi::xml_attribute(m_attr).next_attribute().internal_object());
}

const char* XmlElement::Name() const
{
    return pugi::xml_node(m_node).name();
}

bool XmlElement::IsNamed(const char* name) const
{
    return m_node != nullptr && name != nullptr && std::strcmp(Name(), name) == 0;
}

const char* XmlElement::Attribute(const char* name, const char* missing) const
{
    if (m_node == nullptr || name == nullptr)
        return missing;
    pugi::xml_attribute a = pugi::xml_node(m_node).attribute(name);
    return a ? a.value() : missing;
}

XmlAttribute XmlElement::FirstAttribute() const
{
    return XmlAttribute(pugi::xml_node(m_node).first_attribute().internal_object());
}

std::string XmlElement::Text() const
{
    std::string out;
    bool pendingBlank = false;
    for (pugi::xml_node n = pugi::xml_node(m_node).first_child(); n && n.type() != pugi::node_element;
         n = n.next_sibling()) {
        const char* v = n.value();
        if (n.type() == pugi::node_cdata) {
            if (pendingBlank && !out.empty())
                out += ' ';
            pendingBlank = false;
            out += v;
        } else if (n.type() == pugi::node_pcdata) {
            for (; *v != '\0'; ++v) {
                if (isBlank(*v)) {
                    pendingBlank = true;
                    continue;
                }
                if (pendingBlank && !out.empty())
                    out += ' ';
                pendingBlank = false;
                out += *v;
            }
        }
    }
    return out;
}

XmlElement XmlElement::FirstChild(const char* name) const
{
    pugi::xml_node n = pugi::xml_node(m_node).first_child();
    for (; n; n = n.next_sibling())
        if (n.type() == pugi::node_element && (name == nullptr || std::strcmp(n.name(), name) == 0))
            break;
    return XmlElement(n.internal_object());
}

XmlElement XmlElement::NextSibling(const char* name) const
{
    if (m_node == nullptr)
        return XmlElement();
    pugi::xml_node n = pugi::xml_node(m_node).next_sibling();
    for (; n; n = n.next_sibling())
        if (n.type() == pugi::node_element && (name == nullptr || std::strcmp(n.name(), name) == 0))
            break;
    return XmlElement(n.internal_object());
}

XmlLoader::XmlLoader()
    : m_doc(new pugi::xml_document)
{
}

XmlLoader::~XmlLoader() = default;

bool XmlLoader::LoadFromText(const char* text, size_t length, const char* what)
{
    const char* name = what != nullptr ? what : "xml";
    m_doc->reset();
    m_loaded = false;
    m_depth = 0;
    if (text == nullptr || length == 0) {
        platform::log("XmlLoader: %s is empty", name);
        return false;
    }
    if (length > kMaxBytes) {
        platform::log("XmlLoader: %s is %zu bytes, over the limit of %zu", name, length, kMaxBytes);
        return false;
    }
    // Forcing UTF-8 keeps the bytes as they are: no byte-order guess, no conversion from the
    // encoding a declaration names ("gb2312" texts pass through untouched).
    pugi::xml_parse_result result = m_doc->load_buffer(text, length, kParseOptions, pugi::encoding_utf8);
    if (result.status == pugi::status_no_document_element) {
        platform::log("XmlLoader: %s has no root element", name);
        return false;
    }
    if (!result) {
        platform::log("XmlLoader: %s parse error: %s (at byte %td)", name, result.description(), result.offset);
        m_doc->reset();
        return false;
    }

    // One walk over the whole tree, without recursion: the exact nesting depth, and attribute
    // names unique per element as XML requires (the readers take the first of a name).
    int depth = 0;
    int deepest = 0;
    pugi::xml_node root = m_doc->root();
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        if (n.type() == pugi::node_element) {
            ++depth;
            deepest = std::max(deepest, depth);
            if (depth > kMaxDepth) {
                platform::log("XmlLoader: %s is nested deeper than %d levels, refused", name, kMaxDepth);
                m_doc->reset();
                return false;
            }
            if (const char* repeated = repeatedAttribute(n)) {
                platform::log("XmlLoader: %s parse error: <%s> repeats the attribute %s", name, n.name(), repeated);
                m_doc->reset();
                return false;
            }
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            --depth;
        }
        // Up until there is a next sibling, closing each element left on the way.
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            if (n != root && n.type() == pugi::node_element)
                --depth;
        }
        if (n == root)
            break;
        n = n.next_sibling();
    }
    m_depth = deepest;
    m_loaded = true;
    return true;
}

bool XmlLoader::LoadFromFile(const std::string& name)
{
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(name);
    if (bytes.empty()) {
        platform::log("XmlLoader: %s not found or empty", name.c_str());
        m_doc->reset();
        m_loaded = false;
        m_depth = 0;
        return false;
    }
    return LoadFromText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), name.c_str());
}

XmlElement XmlLoader::Root() const
{
    if (!m_loaded)
        return XmlElement();
    return XmlElement(m_doc->document_element().internal_object());
}

// The writing side lives here too: this file is the only one that talks to the parser.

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
