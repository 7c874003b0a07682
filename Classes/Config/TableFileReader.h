#pragma once
// The one way a fixed-layout ".dbc" table is read: the whole file, a header word, a row count,
// then the rows, each built as a fresh record, read field by field and stored only when it was
// read whole. A missing file is an empty table with one log line; a file that ends inside a
// row keeps the rows before it, logs once and stops; a malformed string length stops the table
// at that row. The file's bytes are released when the read returns.

#include "BaseAttrDetail.h"
#include "BinaryCursor.h"

#include <cstdint>
#include <functional>
#include <string>

// The fields of one row, read in file order. After a failed read every later read fails too and
// leaves its value untouched, so a reader reads all its fields and the table checks once.
class TableRow {
public:
    explicit TableRow(BinaryCursor& cursor) : m_cursor(cursor) {}

    bool ok() const { return m_cursor.ok(); }
    int32_t Int() { int32_t v = 0; m_cursor.readInt(v); return v; }
    float Float() { float v = 0; m_cursor.readFloat(v); return v; }
    int64_t Int64() { int64_t v = 0; m_cursor.readInt64(v); return v; }
    std::string Text64() { std::string v; m_cursor.readText64(v); return v; }
    std::string String() { std::string v; m_cursor.readString(v); return v; }
    // Hit points, then words 2, 4, 6, 7, 8, 9, 10, 11 and, with word12, 12.
    void Attr(BaseAttrDetail& a, bool word12);

private:
    BinaryCursor& m_cursor;
};

class TableFileReader {
public:
    enum class Source { SearchPaths, PackageOnly };

    // Reads the rows of fileName; readRow reads one row's fields and reports whether it wants
    // the row stored (storeRow runs only for rows read whole). Returns the rows stored.
    static int Read(const std::string& fileName, Source source, const std::function<void(TableRow&)>& readRow,
                    const std::function<void()>& storeRow);

    // The same with a fresh record of type R for every row.
    template <class R>
    static int ReadRecords(const std::string& fileName, Source source, const std::function<void(TableRow&, R&)>& read,
                           const std::function<void(R&)>& store)
    {
        R record;
        return Read(
            fileName, source,
            [&](TableRow& row) {
                record = R();
                read(row, record);
            },
            [&]() { store(record); });
    }

    // Every file name a reader asks for is passed here first (tests and tools follow the load
    // order with it). An empty function removes the observer.
    static void SetObserver(std::function<void(const std::string&)> observer);
    // Readers of other files (the XML layouts) report their file names the same way.
    static void NotifyObserver(const std::string& fileName);
};
