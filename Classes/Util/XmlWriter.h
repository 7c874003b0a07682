#pragma once
// The writing side of XmlLoader: builds a document element by element, attributes in the order
// they are set, and writes it with an optional declaration. What it writes reads back through
// XmlLoader with the same texts; bytes are written as given, never transcoded.

#include <memory>
#include <string>

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

class XmlWriter {
public:
    // One element of the document being built; valid while its writer lives.
    class Element {
    public:
        explicit Element(pugi::xml_node_struct* node)
            : m_node(node)
        {
        }
        // Appends a child element and returns it.
        Element AddChild(const char* name);
        // Sets an attribute; a name set twice keeps its place and takes the later value.
        Element& SetAttribute(const char* name, const char* value);
        Element& SetAttribute(const char* name, const std::string& value) { return SetAttribute(name, value.c_str()); }
        Element& SetAttribute(const char* name, long long value);
        Element& SetAttribute(const char* name, int value) { return SetAttribute(name, static_cast<long long>(value)); }

    private:
        pugi::xml_node_struct* m_node;
    };

    XmlWriter();
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // The declaration written first; none unless set. An empty encoding or standalone is left out.
    void SetDeclaration(const std::string& version, const std::string& encoding, const std::string& standalone);
    // The root element (made on the first call, the same one afterwards).
    Element Root(const char* name);

    // The whole document as text, children indented by four spaces.
    std::string ToText() const;
    // Writes ToText() to a real path; false with a log line when the file cannot be written.
    bool SaveFile(const std::string& path) const;

private:
    std::unique_ptr<pugi::xml_document> m_doc;
    std::string m_declaration;
};
