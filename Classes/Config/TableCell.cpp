#include "TableCell.h"

#include "TableData.h"

#include <cmath>
#include <utility>

CTableCell::CTableCell(int value) : m_tag(TAG_INT) { m_value.i = value; }
CTableCell::CTableCell(float value) : m_tag(TAG_FLOAT) { m_value.f = value; }
CTableCell::CTableCell(bool value) : m_tag(TAG_BOOL) { m_value.b = value; }
CTableCell::CTableCell(const std::string& text) : m_tag(TAG_STRING) { m_value.str = new std::string(text); }
CTableCell::CTableCell(const char* text) : m_tag(TAG_STRING) { m_value.str = new std::string(text != nullptr ? text : ""); }

CTableCell::CTableCell(const CTableCell& other)
{
    copy(other);
}

CTableCell::CTableCell(CTableCell&& other) noexcept : m_value(other.m_value), m_tag(other.m_tag)
{
    other.m_tag = TAG_NONE;
    other.m_value.i = 0;
}

CTableCell& CTableCell::operator=(const CTableCell& other)
{
    copy(other);
    return *this;
}

CTableCell& CTableCell::operator=(CTableCell&& other) noexcept
{
    if (this == &other)
        return *this;
    // Detach first: other may live inside the table this cell owns.
    Value value = other.m_value;
    uint8_t tag = other.m_tag;
    other.m_tag = TAG_NONE;
    other.m_value.i = 0;
    release();
    m_value = value;
    m_tag = tag;
    return *this;
}

CTableCell::~CTableCell()
{
    release();
}

CTableCell CTableCell::intValue(int value) { return CTableCell(value); }
CTableCell CTableCell::floatValue(float value) { return CTableCell(value); }
CTableCell CTableCell::booleanValue(bool value) { return CTableCell(value); }
CTableCell CTableCell::stringValue(const char* text) { return CTableCell(text); }
CTableCell CTableCell::stringValue(const std::string& text) { return CTableCell(text); }

CTableCell CTableCell::tableValue(const CTableData& table)
{
    CTableCell cell;
    cell.m_value.table = new CTableData(table);
    cell.m_tag = TAG_TABLE;
    return cell;
}

CTableCell CTableCell::tableValue(CTableData&& table)
{
    CTableCell cell;
    cell.m_value.table = new CTableData(std::move(table));
    cell.m_tag = TAG_TABLE;
    return cell;
}

void CTableCell::release()
{
    if (m_tag == TAG_STRING)
        delete m_value.str;
    else if (m_tag == TAG_TABLE)
        delete m_value.table;
    m_tag = TAG_NONE;
    m_value.i = 0;
}

void CTableCell::clear()
{
    release();
}

void CTableCell::copy(const CTableCell& other)
{
    if (this == &other)
        return;
    // Build the new value before the old one goes: other may live inside the table this cell
    // owns.
    Value value{0};
    if (other.m_tag == TAG_STRING)
        value.str = new std::string(*other.m_value.str);
    else if (other.m_tag == TAG_TABLE)
        value.table = new CTableData(*other.m_value.table);
    else
        value = other.m_value;
    uint8_t tag = other.m_tag;
    release();
    m_value = value;
    m_tag = tag;
}

const std::string& CTableCell::stringValue() const
{
    static const std::string empty;
    return m_tag == TAG_STRING ? *m_value.str : empty;
}

namespace {
// NaN sorts after every number and is equivalent to any other NaN.
bool floatLess(float a, float b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}
} // namespace

bool CTableCell::operator<(const CTableCell& other) const
{
    if (m_tag != other.m_tag)
        return m_tag < other.m_tag;
    switch (m_tag) {
    case TAG_INT:
        return m_value.i < other.m_value.i;
    case TAG_FLOAT:
        return floatLess(m_value.f, other.m_value.f);
    case TAG_BOOL:
        return !m_value.b && other.m_value.b;
    case TAG_STRING:
        return *m_value.str < *other.m_value.str;
    default:
        return false;
    }
}

bool CTableCell::operator==(const CTableCell& other) const
{
    if (m_tag != other.m_tag)
        return false;
    switch (m_tag) {
    case TAG_INT:
        return m_value.i == other.m_value.i;
    case TAG_FLOAT:
        return m_value.f == other.m_value.f;
    case TAG_BOOL:
        return m_value.b == other.m_value.b;
    case TAG_STRING:
        return *m_value.str == *other.m_value.str;
    default:
        return false;
    }
}
