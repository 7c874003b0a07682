#pragma once
// The registry of typed tables: every table that the master table "dbc/configfiles.dbc" lists,
// by its name. Scripts reach the tables through it. Main thread; reload only while no battle
// runs, since a reload frees every table and cell handed out before.

#include "TableData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CConfigDataEx {
public:
    CConfigDataEx() = default;
    virtual ~CConfigDataEx();
    CConfigDataEx(const CConfigDataEx&) = delete;
    CConfigDataEx& operator=(const CConfigDataEx&) = delete;

    static CConfigDataEx* getInstance();

    // clear, then loadAllConfig("dbc/configfiles.dbc").
    bool init();
    bool reloadAllConfig();
    void clear();
    // Loads every table the master table lists (columns "fileName" and "filePath"); a name
    // listed twice keeps its first table. A missing or empty master registers nothing and
    // succeeds. A listed table that fails to load empties the whole registry; a master row
    // without one of the two columns stops the load with the tables before it kept; a master
    // that is present but malformed registers nothing, keeps the registry and fails.
    // Each file is read at most once per load: names that list the same file (however its path
    // is spelled, the master itself included) share one table. A load that would read more
    // than kMaxLoadBytes of master and table files stops, empties the registry and fails.
    bool loadAllConfig(const std::string& masterPath);

    static constexpr size_t kMaxLoadBytes = size_t(256) << 20;

    const CTableData* getTableData(const std::string& tableName) const;
    // The names of the loaded tables, in name order.
    std::vector<std::string> getTableNames() const;
    // The table's own getters; null, or 0, for an unknown table.
    const CTableCell* getValue(const std::string& tableName, const CTableCell& key, const std::string& colName) const;
    const CTableCell* getValueByRowIndxColName(const std::string& tableName, int rowIndex, const std::string& colName) const;
    const CTableRow* getRowValue(const std::string& tableName, const CTableCell& key) const;
    const CTableRow* getRowValueByRowIndex(const std::string& tableName, int rowIndex) const;
    int getColType(const std::string& tableName, int colIndex) const;
    int getTableMaxCol(const std::string& tableName) const;
    int getTableMaxRow(const std::string& tableName) const;

private:
    std::map<std::string, std::shared_ptr<const CTableData>> m_tables;
};

extern CConfigDataEx g_ConfigEx;
