#include "TableFileReader.h"

#include "FileUtils.h"
#include "Log.h"

#include <vector>

namespace {

std::function<void(const std::string&)>& observer()
{
    static std::function<void(const std::string&)> s_observer;
    return s_observer;
}

} // namespace

void TableRow::Attr(BaseAttrDetail& a, bool word12)
{
    a.m_hp = Int64();
    a.m_attack = Int();
    a.m_defence = Int();
    a.m_critRate = Int();
    a.m_critResist = Int();
    a.m_blockRate = Int();
    a.m_blockIgnoreRate = Int();
    a.m_damageRate = Int();
    a.m_reductionRate = Int();
    if (word12)
        a.m_word12 = Int();
}

void TableFileReader::SetObserver(std::function<void(const std::string&)> o)
{
    observer() = std::move(o);
}

void TableFileReader::NotifyObserver(const std::string& fileName)
{
    if (observer())
        observer()(fileName);
}

int TableFileReader::Read(const std::string& fileName, Source source, const std::function<void(TableRow&)>& readRow,
                          const std::function<void()>& storeRow)
{
    NotifyObserver(fileName);
    const platform::FileUtils& files = platform::FileUtils::GetInstance();
    std::vector<unsigned char> bytes =
        source == Source::PackageOnly ? files.getDataFromPackage(fileName) : files.getDataFromFile(fileName);
    if (bytes.empty()) {
        platform::log("table %s not found or empty; the table stays empty", fileName.c_str());
        return 0;
    }
    BinaryCursor cursor(bytes);
    int32_t header = 0;
    int32_t rowCount = 0;
    if (!cursor.readInt(header) || !cursor.readInt(rowCount)) {
        platform::log("table %s is shorter than its header; the table stays empty", fileName.c_str());
        return 0;
    }
    if (rowCount < 0) {
        platform::log("table %s has a row count of %d; the table stays empty", fileName.c_str(), rowCount);
        return 0;
    }
    TableRow row(cursor);
    int stored = 0;
    for (int32_t i = 0; i < rowCount; ++i) {
        readRow(row);
        if (!row.ok()) {
            platform::log("table %s: row %d of %d is cut short or malformed; %d rows kept", fileName.c_str(), i + 1,
                          rowCount, stored);
            break;
        }
        storeRow();
        ++stored;
    }
    return stored;
}
