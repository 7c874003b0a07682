#include "ConfigDataEx.h"

#include "ProcessDataGuard.h"

#include "BinaryCursor.h"
#include "ConfigData.h"
#include "FileUtils.h"
#include "Log.h"

#include <filesystem>

CConfigDataEx g_ConfigEx;

namespace {
const char* const kMasterTable = "dbc/configfiles.dbc";

// The master table arrives with resource updates; the tables it names must stay inside the
// data folders, so absolute paths, ".." and backslashes are refused.
bool isDataPath(const std::string& path)
{
    return !path.empty() && path[0] != '/' && path.find('\\') == std::string::npos &&
           path.find("..") == std::string::npos;
}

// Which file a name reaches through the search paths, the same however it is spelled ("a",
// "./a", "x/../a", links): empty when there is none.
std::string fileIdentity(const std::string& name)
{
    const std::string found = platform::FileUtils::GetInstance().fullPathForFilename(name);
    if (found.empty())
        return found;
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(found, error);
    return error ? std::filesystem::path(found).lexically_normal().string() : canonical.string();
}

// The file's size, or 0 when it cannot be told (the read then finds out).
size_t fileSize(const std::string& identity)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(identity, error);
    return error ? 0 : size_t(size);
}
} // namespace

CConfigDataEx::~CConfigDataEx() = default;

CConfigDataEx* CConfigDataEx::getInstance()
{
    return &g_ConfigEx;
}

bool CConfigDataEx::init()
{
    const ProcessDataGuard::ReloadScope reload("CConfigDataEx init");
    if (!reload.Granted())
        return false;
    clear();
    return loadAllConfig(kMasterTable);
}

bool CConfigDataEx::reloadAllConfig()
{
    return init();
}

void CConfigDataEx::clear()
{
    m_tables.clear();
}

bool CConfigDataEx::loadAllConfig(const std::string& masterPath)
{
    // The master is read under its own name: no "_s" variant.
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(masterPath);
    if (bytes.empty())
        return true;
    auto master = std::make_shared<CTableData>();
    BinaryCursor cursor(bytes);
    if (!master->loadFromBytes(cursor, false)) {
        // Nothing is listed, so nothing is registered: the tables already held stay.
        platform::log("CConfigDataEx: master table %s is malformed", masterPath.c_str());
        return false;
    }

    // Tables read in this load by the file they came from; a master that lists one file under
    // many names (itself included) costs one read.
    std::map<std::string, std::shared_ptr<const CTableData>> byFile;
    const std::string masterIdentity = fileIdentity(masterPath);
    if (!masterIdentity.empty())
        byFile[masterIdentity] = master;
    size_t bytesRead = bytes.size();

    for (int i = 0; i < master->getRows(); ++i) {
        const CTableCell* name = master->getValueByRowIndexColName(i, "fileName");
        const CTableCell* path = master->getValueByRowIndexColName(i, "filePath");
        if (name == nullptr || path == nullptr) {
            platform::log("CConfigDataEx: row %d of %s lacks fileName or filePath", i, masterPath.c_str());
            return false;
        }
        if (!isDataPath(path->stringValue())) {
            platform::log("CConfigDataEx: table %s has the unsafe path \"%s\"; refused", name->stringValue().c_str(),
                          path->stringValue().c_str());
            clear();
            return false;
        }
        const std::string file = CConfigData::GetInstance()->CheckFileName(path->stringValue().c_str());
        const std::string identity = fileIdentity(file);
        std::shared_ptr<const CTableData> table;
        auto known = identity.empty() ? byFile.end() : byFile.find(identity);
        if (known != byFile.end()) {
            table = known->second;
        } else {
            const size_t size = fileSize(identity);
            if (size > kMaxLoadBytes - bytesRead) {
                platform::log("CConfigDataEx: table %s (%s, %zu bytes) would take the tables of %s past %zu bytes; "
                              "load stopped",
                              name->stringValue().c_str(), file.c_str(), size, masterPath.c_str(), kMaxLoadBytes);
                clear();
                return false;
            }
            bytesRead += size;
            auto loaded = std::make_shared<CTableData>();
            if (!loaded->loadFile(file)) {
                platform::log("CConfigDataEx: table %s (%s) failed to load", name->stringValue().c_str(), file.c_str());
                clear();
                return false;
            }
            if (!identity.empty())
                byFile[identity] = loaded;
            table = std::move(loaded);
        }
        m_tables.emplace(name->stringValue(), std::move(table));
    }
    return true;
}

const CTableData* CConfigDataEx::getTableData(const std::string& tableName) const
{
    auto it = m_tables.find(tableName);
    return it != m_tables.end() ? it->second.get() : nullptr;
}

const CTableCell* CConfigDataEx::getValue(const std::string& tableName, const CTableCell& key, const std::string& colName) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getValue(key, colName) : nullptr;
}

const CTableCell* CConfigDataEx::getValueByRowIndxColName(const std::string& tableName, int rowIndex, const std::string& colName) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getValueByRowIndexColName(rowIndex, colName) : nullptr;
}

const CTableRow* CConfigDataEx::getRowValue(const std::string& tableName, const CTableCell& key) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getRowValue(key) : nullptr;
}

const CTableRow* CConfigDataEx::getRowValueByRowIndex(const std::string& tableName, int rowIndex) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getRowValueByRowIndex(rowIndex) : nullptr;
}

int CConfigDataEx::getColType(const std::string& tableName, int colIndex) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getColType(colIndex) : 0;
}

int CConfigDataEx::getTableMaxCol(const std::string& tableName) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getCols() : 0;
}

int CConfigDataEx::getTableMaxRow(const std::string& tableName) const
{
    const CTableData* table = getTableData(tableName);
    return table != nullptr ? table->getRows() : 0;
}

std::vector<std::string> CConfigDataEx::getTableNames() const
{
    std::vector<std::string> names;
    for (const auto& table : m_tables)
        names.push_back(table.first);
    return names;
}
