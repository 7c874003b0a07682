#pragma once
// The one way into XML for every reader of the system. The loader owns a parsed document and
// hands out XmlElement views of it; readers never see the parser. The parser (pugixml) builds
// the tree without recursion, so no document can exhaust the stack; the loader then refuses a
// document larger than kMaxBytes, nested deeper than kMaxDepth (counted exactly on the tree) or
// repeating an attribute in one element. Every refusal is one log line naming the document.
//
// Bytes are never transcoded: whatever the declaration says, texts come back as the bytes of
// the file (entities decoded, character references as UTF-8).

#include <cstddef>
#include <memory>
#include <string>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
} // namespace pugi

class XmlAttribute {
public:
    XmlAttribute() = default;
    explicit XmlAttribute(pugi::xml_attribute_struct* a)
        : m_attr(a)
    {
    }
    explicit operator bool() const { return m_attr != nullptr; }
    bool operator==(const XmlAttribute& o) const { return m_attr == o.m_attr; }
    bool operator!=(const XmlAttribute& o) const { return m_attr != o.m_attr; }
    // Both "" on a null attribute.
    const char* Name() const;
    const char* Value() const;
    XmlAttribute Next() const;

private:
    pugi::xml_attribute_struct* m_attr = nullptr;
};

// A view of one element; valid while the loader that made it lives. Every operation on a null
// view answers null, "" or the default.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(pugi::xml_node_struct* node)
        : m_node(node)
    {
    }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const XmlElement& o) const { return m_node == o.m_node; }
    bool operator!=(const XmlElement& o) const { return m_node != o.m_node; }

    const char* Name() const;
    bool IsNamed(const char* name) const;

    // The text of the named attribute, or missing when the element has none of that name.
    const char* Attribute(const char* name, const char* missing = nullptr) const;
    XmlAttribute FirstAttribute() const;

    // The element's character data before its first child element, comments and processing
    // instructions skipped: runs of blanks in plain text become one space and the ends are
    // trimmed (CDATA sections are kept as they are). Empty when there is none.
    std::string Text() const;

    // Child elements, optionally only those of one name.
    XmlElement FirstChild(const char* name = nullptr) const;
    XmlElement NextSibling(const char* name = nullptr) const;

    // for (XmlElement c : e.Children()) / e.Children("item"); for (XmlAttribute a : e.Attributes())
    class Range;
    class AttributeRange;
    Range Children(const char* name = nullptr) const;
    AttributeRange Attributes() const;

private:
    pugi::xml_node_struct* m_node = nullptr;
};

class XmlElement::Range {
public:
    class Iterator {
    public:
        Iterator(XmlElement e, const char* name)
            : m_e(e)
            , m_name(name)
        {
        }
        XmlElement operator*() const { return m_e; }
        Iterator& operator++()
        {
            m_e = m_e.NextSibling(m_name);
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_e != o.m_e; }

    private:
        XmlElement m_e;
        const char* m_name;
    };
    Range(XmlElement first, const char* name)
        : m_first(first)
        , m_name(name)
    {
    }
    Iterator begin() const { return Iterator(m_first, m_name); }
    Iterator end() const { return Iterator(XmlElement(), m_name); }

private:
    XmlElement m_first;
    const char* m_name;
};

class XmlElement::AttributeRange {
public:
    class Iterator {
    public:
        explicit Iterator(XmlAttribute a)
            : m_a(a)
        {
        }
        XmlAttribute operator*() const { return m_a; }
        Iterator& operator++()
        {
            m_a = m_a.Next();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_a != o.m_a; }

    private:
        XmlAttribute m_a;
    };
    explicit AttributeRange(XmlAttribute first)
        : m_first(first)
    {
    }
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(XmlAttribute()); }

private:
    XmlAttribute m_first;
};

inline XmlElement::Range XmlElement::Children(const char* name) const
{
    return Range(FirstChild(name), name);
}

inline XmlElement::AttributeRange XmlElement::Attributes() const
{
    return AttributeRange(FirstAttribute());
}

class XmlLoader {
public:
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxBytes = size_t(64) << 20;

    XmlLoader();
    ~XmlLoader();
    XmlLoader(const XmlLoader&) = delete;
    XmlLoader& operator=(const XmlLoader&) = delete;

    // Parses text, replacing any earlier document; what names the document in log lines. False
    // (with one log line) when the text is empty, too large, malformed, too deep, repeats an
    // attribute or has no root element.
    bool LoadFromText(const char* text, size_t length, const char* what);
    bool LoadFromText(const std::string& text, const char* what)
    {
        return LoadFromText(text.data(), text.size(), what);
    }
    // Reads name through the platform search paths (writable folder first) and parses it.
    bool LoadFromFile(const std::string& name);

    // The document's root element; null before a successful load.
    XmlElement Root() const;
    // The deepest element nesting of the loaded document (the root alone is 1).
    int Depth() const { return m_depth; }

private:
    std::unique_ptr<pugi::xml_document> m_doc;
    bool m_loaded = false;
    int m_depth = 0;
};
