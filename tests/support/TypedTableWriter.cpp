#include "TypedTableWriter.h"

#include "TableWriter.h"

#include <cstring>

namespace testsupport {

void putInt(std::vector<unsigned char>& out, int32_t v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

void putFloat(std::vector<unsigned char>& out, float v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

void putByte(std::vector<unsigned char>& out, uint8_t v)
{
    out.push_back(v);
}

void putString(std::vector<unsigned char>& out, const std::string& s)
{
    putInt(out, int32_t(s.size() + 1));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

TypedValue::TypedValue(const TypedTable& table) : m_kind(TABLE), m_table(std::make_shared<TypedTable>(table)) {}

void TypedValue::writeTo(std::vector<unsigned char>& out) const
{
    switch (m_kind) {
    case INT:
        putInt(out, m_int);
        break;
    case FLOAT:
        putFloat(out, m_float);
        break;
    case STRING:
        putString(out, m_string);
        break;
    case TABLE:
        m_table->writeTo(out);
        break;
    }
}

TypedTable& TypedTable::column(const std::string& name, int8_t type, bool key)
{
    m_columns.push_back(Column{name, type, key});
    return *this;
}

TypedTable& TypedTable::row(std::vector<TypedValue> values)
{
    m_rows.push_back(std::move(values));
    return *this;
}

void TypedTable::writeTo(std::vector<unsigned char>& out) const
{
    putInt(out, int32_t(m_columns.size()));
    for (const Column& c : m_columns) {
        putString(out, c.name);
        putByte(out, uint8_t(c.type));
        putByte(out, c.key ? 1 : 0);
    }
    putInt(out, int32_t(m_rows.size()));
    for (const auto& r : m_rows)
        for (const TypedValue& v : r)
            v.writeTo(out);
}

std::vector<unsigned char> TypedTable::bytes() const
{
    std::vector<unsigned char> out;
    writeTo(out);
    return out;
}

bool TypedTable::writeFile(const std::string& path) const
{
    return testsupport::writeFile(path, bytes());
}

TypedTable masterTable(const std::vector<std::pair<std::string, std::string>>& nameAndPath)
{
    TypedTable master;
    master.column("fileName", TypedTable::T_STRING, true).column("filePath", TypedTable::T_STRING);
    for (const auto& entry : nameAndPath)
        master.row({entry.first, entry.second});
    return master;
}

TypedTable guideGroupTable(const std::vector<GuideGroupRow>& rows)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true)
        .column("guideType", TypedTable::T_INT)
        .column("steps", TypedTable::T_STRING)
        .column("nextGroup", TypedTable::T_INT);
    for (const GuideGroupRow& r : rows)
        t.row({r.group, r.guideType, r.steps, r.nextGroup});
    return t;
}

TypedTable guideSpeakTable(const std::vector<std::pair<int, int>>& stepAndType)
{
    TypedTable t;
    t.column("id", TypedTable::T_INT, true).column("stepType", TypedTable::T_INT);
    for (const auto& r : stepAndType)
        t.row({r.first, r.second});
    return t;
}

bool writeSampleTypedTables(const std::string& dataDir)
{
    const std::string dbc = dataDir + "/dbc/";

    TypedTable items;
    items.column("id", TypedTable::T_INT, true)
        .column("name", TypedTable::T_STRING)
        .column("price", TypedTable::T_FLOAT)
        .column("icon", TypedTable::T_STRING3);
    items.row({1001, "Healing Draught", 12.5f, "item_1001.png"})
        .row({1002, "Iron Spear", 80.0f, "item_1002.png"})
        .row({1003, "War Banner", 150.0f, "item_1003.png"});

    TypedTable goods;
    goods.column("shopId", TypedTable::T_INT, true)
        .column("slot", TypedTable::T_INT, true)
        .column("itemId", TypedTable::T_INT)
        .column("count", TypedTable::T_INT);
    goods.row({1, 1, 1001, 5}).row({1, 2, 1002, 1}).row({2, 1, 1003, 1});

    TypedTable moveCamera;
    moveCamera.column("action", TypedTable::T_STRING).column("param", TypedTable::T_INT);
    moveCamera.row({"focusHero", 1}).row({"showArrow", 3});
    TypedTable tapButton;
    tapButton.column("action", TypedTable::T_STRING).column("param", TypedTable::T_INT);
    tapButton.row({"highlight", 7});

    TypedTable guide;
    guide.column("step", TypedTable::T_INT, true)
        .column("title", TypedTable::T_STRING)
        .column("actions", TypedTable::T_TABLE);
    guide.row({1, "Meet your hero", moveCamera}).row({2, "Open the shop", tapButton});

    // Meet the hero (step 2 is the critical one), open the shop, then a free-standing hint that
    // the flags do not track.
    TypedTable groups = guideGroupTable({{1, 0, "1,2,3", 2}, {2, 0, "4,5", 0}, {3, 1, "6", 0}});
    TypedTable speaks = guideSpeakTable({{1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {6, 0}});

    TypedTable master = masterTable({{"ItemInfo", "dbc/ItemInfo.dbc"},
                                     {"ShopGoods", "dbc/ShopGoods.dbc"},
                                     {"GuideStep", "dbc/GuideStep.dbc"},
                                     {"guidegroup", "dbc/guidegroup.dbc"},
                                     {"guidespeak", "dbc/guidespeak.dbc"}});

    return items.writeFile(dbc + "ItemInfo.dbc") && goods.writeFile(dbc + "ShopGoods.dbc") &&
           guide.writeFile(dbc + "GuideStep.dbc") && groups.writeFile(dbc + "guidegroup.dbc") &&
           speaks.writeFile(dbc + "guidespeak.dbc") && master.writeFile(dbc + "configfiles.dbc");
}

} // namespace testsupport
