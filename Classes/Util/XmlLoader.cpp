#include "XmlLoader.h"

#include "FileUtils.h"
#include "Log.h"

#include <cstring>
#include <tinyxml.h>

namespace {

// Index of the first occurrence of token at or after from, or length when absent.
size_t findToken(const char* text, size_t length, size_t from, const char* token)
{
    size_t n = std::strlen(token);
    if (n > length)
        return length;
    for (size_t i = from; i + n <= length; ++i)
        if (std::memcmp(text + i, token, n) == 0)
            return i;
    return length;
}

bool startsAt(const char* text, size_t length, size_t at, const char* token)
{
    size_t n = std::strlen(token);
    return at + n <= length && std::memcmp(text + at, token, n) == 0;
}

} // namespace

int XmlLoader::NestingDepth(const char* text, size_t length, int limit)
{
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < length) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (startsAt(text, length, i, "<!--")) {
            size_t end = findToken(text, length, i + 4, "-->");
            i = end == length ? length : end + 3;
        } else if (startsAt(text, length, i, "<![CDATA[")) {
            size_t end = findToken(text, length, i + 9, "]]>");
            i = end == length ? length : end + 3;
        } else if (startsAt(text, length, i, "<?")) {
            // TinyXML ends a declaration or processing instruction at its first '>', not at
            // "?>": skipping to "?>" would hide the tags in between from the count.
            size_t end = findToken(text, length, i + 2, ">");
            i = end == length ? length : end + 1;
        } else if (startsAt(text, length, i, "<!")) {
            size_t end = findToken(text, length, i + 2, ">");
            i = end == length ? length : end + 1;
        } else if (startsAt(text, length, i, "</")) {
            if (depth > 0)
                --depth;
            size_t end = findToken(text, length, i + 2, ">");
            i = end == length ? length : end + 1;
        } else {
            // An opening tag: find its '>' outside quoted attribute values.
            size_t j = i + 1;
            char quote = 0;
            while (j < length) {
                char c = text[j];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                ++j;
            }
            bool selfClosing = j < length && j > i + 1 && text[j - 1] == '/';
            if (!selfClosing) {
                ++depth;
                if (depth > deepest)
                    deepest = depth;
                if (deepest > limit)
                    return -1;
            }
            i = j < length ? j + 1 : length;
        }
    }
    return deepest;
}

bool XmlLoader::LoadFromText(TiXmlDocument& doc, const char* text, size_t length, const char* what)
{
    const char* name = what != nullptr ? what : "xml";
    if (text == nullptr || length == 0) {
        platform::log("XmlLoader: %s is empty", name);
        return false;
    }
    if (length > kMaxBytes) {
        platform::log("XmlLoader: %s is %zu bytes, over the limit of %zu", name, length, kMaxBytes);
        return false;
    }
    if (NestingDepth(text, length, kMaxDepth) < 0) {
        platform::log("XmlLoader: %s is nested deeper than %d levels, refused", name, kMaxDepth);
        return false;
    }
    // TinyXML reads up to a NUL, so hand it a terminated copy. In UTF-8 mode it steps over a
    // whole multi-byte character before looking at the bytes, so a text cut inside one would
    // be read up to three bytes past its NUL: the padding keeps that inside the copy.
    std::string copy(text, length);
    copy.append(4, '\0');
    doc.Clear();
    doc.Parse(copy.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (doc.Error()) {
        platform::log("XmlLoader: %s parse error: %s (row %d, column %d)", name, doc.ErrorDesc(),
                      doc.ErrorRow(), doc.ErrorCol());
        return false;
    }
    return true;
}

bool XmlLoader::LoadFromFile(TiXmlDocument& doc, const std::string& name)
{
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(name);
    if (bytes.empty()) {
        platform::log("XmlLoader: %s not found or empty", name.c_str());
        return false;
    }
    return LoadFromText(doc, reinterpret_cast<const char*>(bytes.data()), bytes.size(), name.c_str());
}
