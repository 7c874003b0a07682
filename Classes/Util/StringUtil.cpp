#include "StringUtil.h"

#include "Log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <zlib.h>

std::string StringUtil::U2G(const char* /*utf8*/)
{
    return std::string();
}

std::string StringUtil::G2U(const char* /*gbk*/)
{
    return std::string();
}

char* StringUtil::ungZip(const std::string& body)
{
    size_t length = 0;
    return ungZip(body, length);
}

char* StringUtil::ungZip(const std::string& body, size_t& length)
{
    length = 0;
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // 15 window bits plus 32: zlib detects a gzip or a zlib header by itself.
    int ret = inflateInit2(&stream, 15 + 32);
    if (ret != Z_OK) {
        platform::log("inflateInit2 error:%d", ret);
        return nullptr;
    }

    // One byte of room beyond the bound tells a body of exactly kMaxInflated bytes from a
    // larger one.
    const size_t room = kMaxInflated + 1;
    const size_t kMaxStep = size_t(1) << 30; // avail_in and avail_out are 32-bit
    std::unique_ptr<char[]> out;
    size_t capacity = 0;
    size_t produced = 0;
    size_t consumed = 0;
    bool failed = false;
    ret = Z_OK;
    while (ret != Z_STREAM_END) {
        if (produced == capacity) {
            if (capacity == room) {
                platform::log("ungZip: inflated body is over %zu bytes, refused", kMaxInflated);
                failed = true;
                break;
            }
            size_t grown = std::min(room, std::max<size_t>(capacity * 2, std::max<size_t>(body.size() * 4, 16384)));
            std::unique_ptr<char[]> bigger(new char[grown + 1]);
            if (produced != 0)
                std::memcpy(bigger.get(), out.get(), produced);
            out = std::move(bigger);
            capacity = grown;
        }
        const size_t inStep = std::min(body.size() - consumed, kMaxStep);
        const size_t outStep = std::min(capacity - produced, kMaxStep);
        stream.next_in = (Bytef*)(body.data() + consumed);
        stream.avail_in = uInt(inStep);
        stream.next_out = (Bytef*)(out.get() + produced);
        stream.avail_out = uInt(outStep);
        ret = inflate(&stream, Z_NO_FLUSH);
        consumed += inStep - stream.avail_in;
        produced += outStep - stream.avail_out;
        if (ret == Z_STREAM_END)
            break;
        if (ret == Z_BUF_ERROR) {
            // No progress with room to write: zlib wants input the body does not have.
            platform::log("inflate error:%d", ret);
            if (consumed == body.size())
                platform::log("ungZip: body of %zu bytes ends before its stream does", body.size());
            failed = true;
            break;
        }
        if (ret != Z_OK) {
            platform::log("inflate error:%d", ret);
            failed = true;
            break;
        }
    }
    if (!failed && produced > kMaxInflated) {
        platform::log("ungZip: inflated body is over %zu bytes, refused", kMaxInflated);
        failed = true;
    }
    if (!failed && consumed != body.size())
        platform::log("ungZip: %zu bytes after the end of the stream ignored", body.size() - consumed);

    int endRet = inflateEnd(&stream);
    if (endRet != Z_OK) {
        platform::log("inflateEnd error:%d", endRet);
        failed = true;
    }
    if (failed)
        return nullptr;
    out[produced] = '\0';
    length = produced;
    return out.release();
}
