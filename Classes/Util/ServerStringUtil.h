#pragma once
// The library's string toolbox: static operations shared by the battle, the widgets, the shell
// and the scripts. Bytes are treated as unsigned; case changes are ASCII only. A null text is
// read as an empty one.

#include <cstdio>
#include <string>
#include <vector>

class ServerStringUtil {
public:
    // Removes spaces, tabs and carriage returns from the right end, then from the left end.
    static void trim(std::string& str, bool left = true, bool right = true);
    // Removes spaces, tabs, carriage returns and line feeds from both ends, in place.
    static void trim(char* str);

    // Every character of chars becomes c.
    static void replace(std::string& str, const std::string& chars, char c);
    // Both replace every occurrence of what by with, left to right; the search goes on after
    // the inserted text, so with may contain what. An empty what replaces nothing.
    static void replace2(std::string& str, const std::string& what, std::string with);
    static void replace_all(std::string& str, const std::string& what, const std::string& with);
    static void erasechar(std::string& str, char c);

    static void toLowerCase(std::string& str);
    static void toUpperCase(std::string& str);
    // "A" to "Z" lowered in place; returns str.
    static char* ToLower(char* str);
    static bool CharIsUpper(int c);
    // False for an empty prefix or one longer than s. lowerCase lowers s only, never prefix.
    static bool startsWith(const std::string& s, const std::string& prefix, bool lowerCase = true);
    static bool endsWith(const std::string& s, const std::string& suffix, bool lowerCase = true);

    // Backslashes become "/" and a "/" ends the result. An empty path stays empty: turning it
    // into "/" would make every name joined to it absolute.
    static std::string standardisePath(const std::string& path);
    // name = after the last "/", folder = up to and including it (backslashes count as "/").
    // Without a "/" the whole path is the name and the folder is empty.
    static void splitFilename(const std::string& path, std::string& name, std::string& folder);

    // Wildcard match where "*" stands for any run of characters, also an empty one.
    static bool match(const std::string& s, const std::string& pattern, bool caseSensitive = true);

    // The pieces of s between runs of any characters of delims; never an empty piece. With
    // maxSplits non-zero, once that many pieces are made the rest of s is the last piece.
    static std::vector<std::string> split(const std::string& s, const std::string& delims = "\t\n ",
                                          unsigned int maxSplits = 0);

    // printf-style; output beyond 1023 characters is cut. Never pass a format string that
    // comes from scripts or data.
    static std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // True when str holds only spaces, tabs, carriage returns and line feeds (or nothing).
    static bool isSpace(const std::string& str);
    // False when every character is an ASCII letter, a digit, "_" or a two-byte GBK character.
    static bool hasInvalidChar(const std::string& str);
    // An optional leading "-", then digits with at most one "."; the digits may be absent, so
    // "", "-" and "." count as numeric (they read as 0).
    static bool IsNumeric(const char* str);

    // Number parsers: the default for an empty text, else the platform's reading.
    static int atoi(const char* str, int def = 0);
    static int toInt(const std::string& str);
    static float atof(const char* str, float def = 0.0f);
    static float toReal(const std::string& str);
    static long long atoll(const char* str, long long def = 0);

    // Cursor readers: when pos is inside s, the piece from pos up to the next delim (or the
    // end) and pos moved past that delim; else nothing and pos unchanged.
    static std::string toStr(const std::string& s, int& pos, char delim);
    static int toInt(const std::string& s, int& pos, char delim);
    static unsigned int toUInt(const std::string& s, int& pos, char delim);
    static float toFloat(const std::string& s, int& pos, char delim);

    // value in base 10, 8 or 16 (any other base gives ""), with a "," before every group of
    // three digits from the right; a minus sign is not a digit.
    static std::string GetCommerInt(int value, int ignored = 0, int base = 10);
    // The hex digit ("0" to "9", "A" to "F") of the low four bits.
    static char toHex(const unsigned char& nibble);
    // ASCII letters and digits as they are, white space as "+", every other byte as %XX.
    static std::string UrlEncoding(const std::string& str);
    // n characters of [0-9a-zA-Z] from lrand48: for visual variety only, never for secrets.
    static std::string GetRandStr(unsigned int n);

    // Characters of a UTF-8 text; counting stops at an invalid lead byte or a character that
    // the end of the text cuts short.
    static int UTF8_GetStrLen(const char* str);
    // Characters start to start + count - 1 (start below 0 counts as 0; count 0 or too large
    // means to the end). "" for null, an invalid lead byte or a start at or past the end.
    static std::string UTF8_Substr(const char* str, int start, int count);
    // Display width: 1 per single-byte character, 2 per multi-byte one.
    static int UTF8_getStringLength(const char* str);

    // MD5 digests as 32 lower-case hex digits; "" and a log line on bad input or a read error.
    static std::string MD5(const char* data, int length);
    // The file from its current position to its end.
    static std::string MD5_BigFile(FILE* file);
    static constexpr size_t kBigFileChunk = 1038336;

    // Standard Base64 (RFC 4648 alphabet). CR and LF are skipped; "=" in the third or fourth
    // place ends a group early; other characters outside the alphabet count as 0 (and are
    // logged); a trailing group of 2 or 3 characters gives its 1 or 2 whole bytes. The number
    // of decoded bytes is added to count.
    static std::string base64Decode(const unsigned char* data, int length, int& count);

    // Cuts a NUL-terminated text to at most length bytes without splitting a UTF-8 character;
    // returns the length the text had before.
    static int AutoCut(char* text, int length);
};
