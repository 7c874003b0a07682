#include "ServerStringUtil.h"

#include "Log.h"
#include "Md5.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool isAsciiLetterOrDigit(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

void replaceEvery(std::string& str, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    // Into a new string, searching on behind each match (so a with that contains what cannot
    // make this endless): replacing in place would move the tail once per match.
    size_t pos = str.find(what);
    if (pos == std::string::npos)
        return;
    std::string out;
    out.reserve(str.size());
    size_t from = 0;
    for (; pos != std::string::npos; pos = str.find(what, from)) {
        out.append(str, from, pos - from);
        out += with;
        from = pos + what.size();
    }
    out.append(str, from, std::string::npos);
    str.swap(out);
}

// Bytes of the UTF-8 character that starts at p (p[0] is not NUL): 1 to 6, 0 for a byte that
// cannot start a character, -1 when a NUL cuts the character short.
int utf8CharBytes(const unsigned char* p)
{
    unsigned char c = p[0];
    int n;
    if (c < 0x80)
        return 1;
    else if ((c & 0xE0) == 0xC0)
        n = 2;
    else if ((c & 0xF0) == 0xE0)
        n = 3;
    else if ((c & 0xF8) == 0xF0)
        n = 4;
    else if ((c & 0xFC) == 0xF8)
        n = 5;
    else if ((c & 0xFE) == 0xFC)
        n = 6;
    else
        return 0;
    for (int i = 1; i < n; ++i)
        if (p[i] == 0)
            return -1;
    return n;
}

// Sums the characters of str up to its NUL or its first broken character: an ASCII character
// counts 1, any longer one counts multiByteWidth.
int utf8Width(const char* str, int multiByteWidth)
{
    if (str == nullptr)
        return 0;
    const unsigned char* p = (const unsigned char*)str;
    int width = 0;
    while (*p != 0) {
        int bytes = utf8CharBytes(p);
        if (bytes <= 0)
            break;
        width += (bytes == 1) ? 1 : multiByteWidth;
        p += bytes;
    }
    return width;
}

std::string digestToHex(const unsigned char digest[16])
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return hex;
}

// Value of each Base64 symbol, -1 for bytes outside the alphabet.
struct Base64Table {
    signed char value[256];
    Base64Table()
    {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::memset(value, -1, sizeof(value));
        for (int i = 0; i < 64; ++i)
            value[(unsigned char)kAlphabet[i]] = (signed char)i;
    }
};

// Appends the whole bytes that `symbols` Base64 symbols (2, 3 or 4) carry.
void appendBase64Bytes(std::string& out, const int sym[4], int symbols)
{
    out.push_back(char((sym[0] << 2) | (sym[1] >> 4)));
    if (symbols >= 3)
        out.push_back(char(((sym[1] & 15) << 4) | (sym[2] >> 2)));
    if (symbols >= 4)
        out.push_back(char(((sym[2] & 3) << 6) | sym[3]));
}

} // namespace

void ServerStringUtil::trim(std::string& str, bool left, bool right)
{
    static const char* const kBlank = " \t\r";
    if (right)
        str.erase(str.find_last_not_of(kBlank) + 1); // npos + 1 == 0 clears an all-blank text
    if (left)
        str.erase(0, str.find_first_not_of(kBlank));
}

void ServerStringUtil::trim(char* str)
{
    if (str == nullptr)
        return;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t len = std::strlen(str);
    size_t begin = 0;
    while (begin < len && blank(str[begin]))
        ++begin;
    size_t end = len;
    while (end > begin && blank(str[end - 1]))
        --end;
    std::memmove(str, str + begin, end - begin);
    str[end - begin] = '\0';
}

void ServerStringUtil::replace(std::string& str, const std::string& chars, char c)
{
    for (char& ch : str)
        if (chars.find(ch) != std::string::npos)
            ch = c;
}

void ServerStringUtil::replace2(std::string& str, const std::string& what, std::string with)
{
    replaceEvery(str, what, with);
}

void ServerStringUtil::replace_all(std::string& str, const std::string& what, const std::string& with)
{
    replaceEvery(str, what, with);
}

void ServerStringUtil::erasechar(std::string& str, char c)
{
    str.erase(std::remove(str.begin(), str.end(), c), str.end());
}

void ServerStringUtil::toLowerCase(std::string& str)
{
    for (char& c : str)
        c = asciiLower(c);
}

void ServerStringUtil::toUpperCase(std::string& str)
{
    for (char& c : str)
        c = asciiUpper(c);
}

char* ServerStringUtil::ToLower(char* str)
{
    if (str != nullptr)
        for (char* p = str; *p != '\0'; ++p)
            *p = asciiLower(*p);
    return str;
}

bool ServerStringUtil::CharIsUpper(int c)
{
    return c >= 'A' && c <= 'Z';
}

bool ServerStringUtil::startsWith(const std::string& s, const std::string& prefix, bool lowerCase)
{
    if (prefix.empty() || prefix.size() > s.size())
        return false;
    std::string head = s.substr(0, prefix.size());
    if (lowerCase)
        toLowerCase(head);
    return head == prefix;
}

bool ServerStringUtil::endsWith(const std::string& s, const std::string& suffix, bool lowerCase)
{
    if (suffix.empty() || suffix.size() > s.size())
        return false;
    std::string tail = s.substr(s.size() - suffix.size());
    if (lowerCase)
        toLowerCase(tail);
    return tail == suffix;
}

std::string ServerStringUtil::standardisePath(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

void ServerStringUtil::splitFilename(const std::string& path, std::string& name, std::string& folder)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) {
        name = p;
        folder.clear();
    } else {
        folder = p.substr(0, slash + 1);
        name = p.substr(slash + 1);
    }
}

bool ServerStringUtil::match(const std::string& s, const std::string& pattern, bool caseSensitive)
{
    std::string str = s;
    std::string pat = pattern;
    if (!caseSensitive) {
        toLowerCase(str);
        toLowerCase(pat);
    }
    // Greedy walk that remembers the last "*" and, on a mismatch, lets that star swallow one
    // more character of s and retries from just after it.
    const size_t npos = std::string::npos;
    size_t si = 0, pi = 0;
    size_t starPat = npos, starStr = 0;
    while (si < str.size()) {
        if (pi < pat.size() && pat[pi] == '*') {
            starPat = pi++;
            starStr = si;
        } else if (pi < pat.size() && pat[pi] == str[si]) {
            ++pi;
            ++si;
        } else if (starPat != npos) {
            pi = starPat + 1;
            si = ++starStr;
        } else {
            return false;
        }
    }
    while (pi < pat.size() && pat[pi] == '*')
        ++pi;
    return pi == pat.size();
}

std::vector<std::string> ServerStringUtil::split(const std::string& s, const std::string& delims,
                                                 unsigned int maxSplits)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    unsigned int made = 0;
    while (start < s.size()) {
        size_t pos = s.find_first_of(delims, start);
        if (pos == start) {
            start = s.find_first_not_of(delims, start);
            if (start == std::string::npos)
                break;
            continue;
        }
        if (pos == std::string::npos || (maxSplits != 0 && made == maxSplits)) {
            pieces.push_back(s.substr(start));
            break;
        }
        pieces.push_back(s.substr(start, pos - start));
        ++made;
        start = s.find_first_not_of(delims, pos + 1);
        if (start == std::string::npos)
            break;
    }
    return pieces;
}

std::string ServerStringUtil::format(const char* fmt, ...)
{
    if (fmt == nullptr)
        return std::string();
    // A buffer of the caller's own: the log thread and the main thread both format.
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    if (n < 0)
        return std::string();
    return std::string(buffer, std::min<size_t>(size_t(n), sizeof(buffer) - 1));
}

bool ServerStringUtil::isSpace(const std::string& str)
{
    return str.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool ServerStringUtil::hasInvalidChar(const std::string& str)
{
    const size_t n = str.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = (unsigned char)str[i];
        if (isAsciiLetterOrDigit(c) || c == '_') {
            ++i;
            continue;
        }
        if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
            unsigned char trail = (unsigned char)str[i + 1];
            if (trail >= 0x40 && trail <= 0xFE) {
                i += 2;
                continue;
            }
        }
        return true;
    }
    return false;
}

bool ServerStringUtil::IsNumeric(const char* str)
{
    if (str == nullptr)
        return true;
    const char* p = str;
    if (*p == '-')
        ++p;
    int dots = 0;
    for (; *p != '\0'; ++p) {
        if (*p == '.') {
            if (++dots > 1)
                return false;
        } else if (*p < '0' || *p > '9') {
            return false;
        }
    }
    return true;
}

int ServerStringUtil::atoi(const char* str, int def)
{
    if (str == nullptr || *str == '\0')
        return def;
    // Clamped, so a number past the int range reads the same with a 64-bit long as with a
    // 32-bit one instead of wrapping ("-2147483649" must not become a large positive count).
    long value = std::strtol(str, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

int ServerStringUtil::toInt(const std::string& str)
{
    return atoi(str.c_str(), 0);
}

float ServerStringUtil::atof(const char* str, float def)
{
    if (str == nullptr || *str == '\0')
        return def;
    double d = std::strtod(str, nullptr);
    // Narrowing a double beyond the float range is undefined; say infinity outright.
    if (d > double(FLT_MAX))
        return HUGE_VALF;
    if (d < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(d);
}

float ServerStringUtil::toReal(const std::string& str)
{
    return atof(str.c_str(), 0.0f);
}

long long ServerStringUtil::atoll(const char* str, long long def)
{
    if (str == nullptr || *str == '\0')
        return def;
    // strtoll saturates where scanf's conversion of a number out of range is undefined.
    return std::strtoll(str, nullptr, 10);
}

std::string ServerStringUtil::toStr(const std::string& s, int& pos, char delim)
{
    if (pos < 0 || size_t(pos) >= s.size())
        return std::string();
    size_t end = s.find(delim, size_t(pos));
    std::string piece;
    if (end == std::string::npos) {
        piece = s.substr(size_t(pos));
        pos = int(s.size());
    } else {
        piece = s.substr(size_t(pos), end - size_t(pos));
        pos = int(end + 1);
    }
    return piece;
}

int ServerStringUtil::toInt(const std::string& s, int& pos, char delim)
{
    if (pos < 0 || size_t(pos) >= s.size())
        return 0;
    return atoi(toStr(s, pos, delim).c_str(), 0);
}

unsigned int ServerStringUtil::toUInt(const std::string& s, int& pos, char delim)
{
    if (pos < 0 || size_t(pos) >= s.size())
        return 0;
    std::string piece = toStr(s, pos, delim);
    // "%u" reads as a 32-bit strtoul does, without scanf's undefined result out of range: a
    // magnitude past 32 bits saturates, a smaller negated one wraps ("-1" is 4294967295, "-5"
    // 4294967291).
    const char* p = piece.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negated = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long magnitude = std::strtoull(p, nullptr, 10);
    if (magnitude > UINT_MAX)
        return UINT_MAX;
    const unsigned int value = static_cast<unsigned int>(magnitude);
    return negated ? 0u - value : value;
}

float ServerStringUtil::toFloat(const std::string& s, int& pos, char delim)
{
    if (pos < 0 || size_t(pos) >= s.size())
        return 0.0f;
    std::string piece = toStr(s, pos, delim);
    return std::strtof(piece.c_str(), nullptr); // infinity, not scanf's undefined result, past the range
}

std::string ServerStringUtil::GetCommerInt(int value, int /*ignored*/, int base)
{
    char printed[32];
    switch (base) {
    case 10:
        std::snprintf(printed, sizeof(printed), "%d", value);
        break;
    case 8:
        std::snprintf(printed, sizeof(printed), "%o", (unsigned int)value);
        break;
    case 16:
        std::snprintf(printed, sizeof(printed), "%x", (unsigned int)value);
        break;
    default:
        return std::string();
    }
    const size_t first = (printed[0] == '-') ? 1 : 0;
    const size_t digits = std::strlen(printed) - first;
    std::string out(printed, first);
    for (size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            out += ',';
        out += printed[first + i];
    }
    return out;
}

char ServerStringUtil::toHex(const unsigned char& nibble)
{
    unsigned char x = nibble & 0x0F;
    return char(x > 9 ? x - 10 + 'A' : x + '0');
}

std::string ServerStringUtil::UrlEncoding(const std::string& str)
{
    std::string out;
    out.reserve(str.size() * 3);
    for (char ch : str) {
        unsigned char c = (unsigned char)ch;
        if (isAsciiLetterOrDigit(c)) {
            out += char(c);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            out += '+';
        } else {
            unsigned char high = c >> 4, low = c & 15;
            out += '%';
            out += toHex(high);
            out += toHex(low);
        }
    }
    return out;
}

std::string ServerStringUtil::GetRandStr(unsigned int n)
{
    static const char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out(n, '0');
    for (unsigned int i = 0; i < n; ++i)
        out[i] = kChars[lrand48() % 62];
    return out;
}

int ServerStringUtil::UTF8_GetStrLen(const char* str)
{
    return utf8Width(str, 1);
}

std::string ServerStringUtil::UTF8_Substr(const char* str, int start, int count)
{
    if (str == nullptr)
        return std::string();
    if (start < 0)
        start = 0;
    const long long last = (count > 0) ? (long long)start + count - 1 : -1; // -1: to the end
    const unsigned char* p = (const unsigned char*)str;
    const unsigned char* from = nullptr;
    long long index = 0;
    while (*p != 0) {
        int bytes = utf8CharBytes(p);
        if (bytes == 0)
            return std::string();
        if (bytes < 0)
            break; // a character cut short by the end is not part of the text
        if (index == start)
            from = p;
        if (from != nullptr && index == last)
            return std::string((const char*)from, size_t(p + bytes - from));
        p += bytes;
        ++index;
    }
    if (from == nullptr)
        return std::string();
    return std::string((const char*)from, size_t(p - from));
}

int ServerStringUtil::UTF8_getStringLength(const char* str)
{
    return utf8Width(str, 2);
}

std::string ServerStringUtil::MD5(const char* data, int length)
{
    if (length < 0 || (data == nullptr && length > 0)) {
        platform::log("MD5: refused a length of %d%s", length, data == nullptr ? " without data" : "");
        return std::string();
    }
    md5_state_t state;
    unsigned char digest[16];
    md5_init(&state);
    md5_append(&state, (const unsigned char*)data, size_t(length));
    md5_finish(&state, digest);
    return digestToHex(digest);
}

std::string ServerStringUtil::MD5_BigFile(FILE* file)
{
    if (file == nullptr) {
        platform::log("MD5_BigFile: no file");
        return std::string();
    }
    // On the heap: worker threads with small stacks hash downloaded packages.
    std::vector<unsigned char> chunk(kBigFileChunk);
    md5_state_t state;
    md5_init(&state);
    for (;;) {
        size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        md5_append(&state, chunk.data(), got);
        if (got < chunk.size())
            break;
    }
    if (std::ferror(file)) {
        platform::log("MD5_BigFile: read error");
        return std::string();
    }
    unsigned char digest[16];
    md5_finish(&state, digest);
    return digestToHex(digest);
}

std::string ServerStringUtil::base64Decode(const unsigned char* data, int length, int& count)
{
    static const Base64Table table;
    std::string out;
    if (length <= 0)
        return out;
    if (data == nullptr) {
        platform::log("base64Decode: no data for %d bytes", length);
        return out;
    }
    out.reserve(size_t(length) / 4 * 3 + 3);
    int sym[4] = {0, 0, 0, 0};
    int place = 0;      // place in the current group of four
    bool ended = false; // a "=" has ended the current group; its remaining places are skipped
    int foreign = 0;
    for (int i = 0; i < length; ++i) {
        unsigned char c = data[i];
        if (c == '\r' || c == '\n')
            continue;
        if (!ended) {
            if (c == '=' && place >= 2) {
                appendBase64Bytes(out, sym, place);
                ended = true;
            } else {
                int v = table.value[c];
                if (v < 0) {
                    ++foreign;
                    v = 0;
                }
                sym[place] = v;
            }
        }
        if (++place == 4) {
            if (!ended)
                appendBase64Bytes(out, sym, 4);
            place = 0;
            ended = false;
        }
    }
    if (place != 0 && !ended) {
        if (place >= 2)
            appendBase64Bytes(out, sym, place);
        else
            platform::log("base64Decode: a lone character at the end carries no whole byte");
    }
    if (foreign != 0)
        platform::log("base64Decode: %d characters outside the alphabet read as 0", foreign);
    count += int(out.size());
    return out;
}

int ServerStringUtil::AutoCut(char* text, int length)
{
    if (text == nullptr)
        return 0;
    const size_t before = std::strlen(text);
    const size_t limit = length > 0 ? size_t(length) : 0;
    if (before > limit) {
        size_t cut = limit;
        // text[cut] is the first byte dropped; when it continues a character, drop that
        // character whole.
        while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80)
            --cut;
        text[cut] = '\0';
    }
    return before > size_t(INT_MAX) ? INT_MAX : int(before);
}
