#include "TableWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace testsupport {

TableWriter::TableWriter(int32_t rowCount, int32_t header)
{
    i32(header);
    i32(rowCount);
}

void TableWriter::put(const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

TableWriter& TableWriter::i32(int32_t v) { put(&v, 4); return *this; }
TableWriter& TableWriter::u32(uint32_t v) { put(&v, 4); return *this; }
TableWriter& TableWriter::f32(float v) { put(&v, 4); return *this; }
TableWriter& TableWriter::i64(int64_t v) { put(&v, 8); return *this; }
TableWriter& TableWriter::u8(uint8_t v) { put(&v, 1); return *this; }

TableWriter& TableWriter::text64(const std::string& s)
{
    char field[64];
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, s.data(), s.size() < 64 ? s.size() : 64);
    put(field, 64);
    return *this;
}

TableWriter& TableWriter::str(const std::string& s)
{
    u32(uint32_t(s.size() + 1));
    put(s.data(), s.size());
    u8(0);
    return *this;
}

TableWriter& TableWriter::strWithLength(uint32_t length, const std::string& bytes)
{
    u32(length);
    put(bytes.data(), bytes.size());
    return *this;
}

TableWriter& TableWriter::raw(const std::vector<unsigned char>& bytes)
{
    put(bytes.data(), bytes.size());
    return *this;
}

TableWriter& TableWriter::raw(const std::string& bytes)
{
    put(bytes.data(), bytes.size());
    return *this;
}

TableWriter& TableWriter::setRowCount(int32_t rowCount)
{
    if (m_bytes.size() >= 8)
        std::memcpy(m_bytes.data() + 4, &rowCount, 4);
    return *this;
}

TableWriter& TableWriter::truncate(size_t keepBytes)
{
    if (keepBytes < m_bytes.size())
        m_bytes.resize(keepBytes);
    return *this;
}

bool TableWriter::writeTo(const std::string& path) const
{
    return writeFile(path, m_bytes);
}

bool makeDirs(const std::string& path)
{
    if (path.empty())
        return true;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& contents)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeDirs(path.substr(0, slash)))
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = contents.empty() || std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool writeFile(const std::string& path, const std::string& contents)
{
    return writeFile(path, std::vector<unsigned char>(contents.begin(), contents.end()));
}

} // namespace testsupport
