#pragma once
// Builds binary table files (header word, row count, rows) from readable values, for tests and
// for the sample data generator. Raw bytes and arbitrary lengths make corrupt files on purpose.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TableWriter {
public:
    // Starts a table: header word and row count (the count is written as given, even if wrong).
    explicit TableWriter(int32_t rowCount = 0, int32_t header = 0);

    TableWriter& i32(int32_t v);
    TableWriter& u32(uint32_t v);
    TableWriter& f32(float v);
    TableWriter& i64(int64_t v);
    TableWriter& u8(uint8_t v);
    // A 64-byte text field, NUL-padded; longer text is cut to 64 bytes (no NUL then).
    TableWriter& text64(const std::string& s);
    // A length-prefixed string: length = size + 1, then the bytes and a NUL.
    TableWriter& str(const std::string& s);
    // A string field with a chosen length word, for malformed files.
    TableWriter& strWithLength(uint32_t length, const std::string& bytes);
    TableWriter& raw(const std::vector<unsigned char>& bytes);
    TableWriter& raw(const std::string& bytes);

    // Rewrites the row count in place.
    TableWriter& setRowCount(int32_t rowCount);
    // Drops bytes from the end (to cut a file short).
    TableWriter& truncate(size_t keepBytes);

    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

    // Writes the bytes to path, creating parent folders; false on failure.
    bool writeTo(const std::string& path) const;

private:
    void put(const void* data, size_t n);
    std::vector<unsigned char> m_bytes;
};

// Creates every missing folder of path (mkdir -p); false on failure.
bool makeDirs(const std::string& path);
// Writes text or bytes to path, creating parent folders.
bool writeFile(const std::string& path, const std::string& contents);
bool writeFile(const std::string& path, const std::vector<unsigned char>& contents);

} // namespace testsupport
