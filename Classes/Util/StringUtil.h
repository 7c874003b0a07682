#pragma once
// Text helpers of the HTTP side: code-page conversion (not done on this platform) and the
// inflation of gzip or zlib bodies of HTTP replies.

#include <cstddef>
#include <string>

class StringUtil {
public:
    // Always "": this platform does no code-page conversion.
    static std::string U2G(const char* utf8);
    static std::string G2U(const char* gbk);

    // Inflates a whole gzip or zlib body (the wrapper is detected). Returns a new[] buffer
    // holding the inflated bytes and a NUL after them, which the caller delete[]s; null, with
    // a log line, on a zlib error, a body that ends before its stream does, or an inflated
    // size over kMaxInflated. The second form also gives the inflated length (binary bodies
    // may hold NULs); it is 0 on failure.
    static char* ungZip(const std::string& body);
    static char* ungZip(const std::string& body, size_t& length);

    static constexpr size_t kMaxInflated = size_t(64) << 20;
};
