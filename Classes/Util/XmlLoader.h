#pragma once
// The one way into TinyXML for every XML reader of the system. TinyXML's parser recurses once
// per nesting level and brings the process down on a document nested deep enough, so a
// document is scanned first and refused when it is nested deeper than kMaxDepth or larger than
// kMaxBytes. Failures are logged and answered with false.

#include <cstddef>
#include <string>

class TiXmlDocument;

class XmlLoader {
public:
    static const int kMaxDepth = 256;
    static const size_t kMaxBytes = size_t(64) << 20;

    // Parses text into doc; what names the document in log lines.
    static bool LoadFromText(TiXmlDocument& doc, const char* text, size_t length, const char* what);
    static bool LoadFromText(TiXmlDocument& doc, const std::string& text, const char* what)
    {
        return LoadFromText(doc, text.data(), text.size(), what);
    }
    // Reads name through the platform search paths (writable folder first) and parses it.
    static bool LoadFromFile(TiXmlDocument& doc, const std::string& name);

    // The deepest element nesting of text, or -1 when it passes limit (scanning stops there).
    static int NestingDepth(const char* text, size_t length, int limit);
};
