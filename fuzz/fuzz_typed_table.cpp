// Typed tables from bytes: bit 0 of the first byte says nested, the rest is the table.
#include "BinaryCursor.h"
#include "TableData.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BinaryCursor cursor(data + 1, size - 1);
    CTableData table;
    if (table.loadFromBytes(cursor, (data[0] & 1) != 0)) {
        for (int i = -1; i <= table.getRows(); ++i)
            table.getValueByRowIndexColIndex(i, i);
    }
    return 0;
}
