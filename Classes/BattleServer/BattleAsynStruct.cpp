#include "BattleAsynStruct.h"

#include "BattleRandom.h"

#include "BattleXmlAttr.h"
#include "FileUtils.h"
#include "Log.h"
#include "XmlLoader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

struct AttrField {
    const char* name;
    int32_t AttrDetail::*field;
};

// The AttrDetail attributes after the two hit-point values, in the order they are written.
const AttrField kAttrFields[] = {
    {"nFightPower", &AttrDetail::nFightPower},
    {"nAnger", &AttrDetail::nAnger},
    {"nCurAnger", &AttrDetail::nCurAnger},
    {"nAttack", &AttrDetail::nAttack},
    {"nDefense", &AttrDetail::nDefense},
    {"nDamageRate", &AttrDetail::nDamageRate},
    {"nReductionRate", &AttrDetail::nReductionRate},
    {"nMissRate", &AttrDetail::nMissRate},
    {"nBlockRate", &AttrDetail::nBlockRate},
    {"nBreakArmRate", &AttrDetail::nBreakArmRate},
    {"nCritRate", &AttrDetail::nCritRate},
    {"nAnticritRate", &AttrDetail::nAnticritRate},
    {"nBlockstrength", &AttrDetail::nBlockstrength},
    {"nCritstrength", &AttrDetail::nCritstrength},
    {"nCureAdd", &AttrDetail::nCureAdd},
    {"nCureReduce", &AttrDetail::nCureReduce},
    {"nLucky", &AttrDetail::nLucky},
    {"nDamageAddition", &AttrDetail::nDamageAddition},
    {"nDamageReduction", &AttrDetail::nDamageReduction},
    {"nArmyStar", &AttrDetail::nArmyStar},
    {"nArmyType", &AttrDetail::nArmyType},
    {"nArmyLevel", &AttrDetail::nArmyLevel},
};

struct RootField {
    const char* name;
    int BattleAsynStruct::*field;
};

// The integer attributes of the root, in the order they are written (the seed text follows).
const RootField kRootFields[] = {
    {"_taskID", &BattleAsynStruct::_taskID},
    {"_battleType", &BattleAsynStruct::_battleType},
    {"_copyId", &BattleAsynStruct::_copyId},
    {"_playerLvl", &BattleAsynStruct::_playerLvl},
    {"_castleNum", &BattleAsynStruct::_castleNum},
    {"_mingshiLvl", &BattleAsynStruct::_mingshiLvl},
    {"_mingshiId", &BattleAsynStruct::_mingshiId},
    {"_mingshiTimes", &BattleAsynStruct::_mingshiTimes},
    {"_weatherID", &BattleAsynStruct::_weatherID},
    {"_luckyData_left", &BattleAsynStruct::_luckyData_left},
    {"_luckyData_right", &BattleAsynStruct::_luckyData_right},
};

struct HeroField {
    const char* name;
    int PXPlayAttr::*field;
};

const HeroField kHeroFields[] = {
    {"_HeroId", &PXPlayAttr::_HeroId},       {"_Grade", &PXPlayAttr::_Grade},
    {"_Stars", &PXPlayAttr::_Stars},         {"_Level", &PXPlayAttr::_Level},
    {"_HeroIndex", &PXPlayAttr::_HeroIndex}, {"_dressId", &PXPlayAttr::_dressId},
    {"_gemSkill", &PXPlayAttr::_gemSkill},   {"_wingy", &PXPlayAttr::_wingy},
};

int attrValue(XmlAttribute a)
{
    return BattleXmlAttr::ParseInt(a.Value());
}

bool isNamed(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

// Hit points are written as signed decimals, so a negative current value survives a round trip;
// values from 0 up read the same as in the unsigned form.
void setInt64(XmlWriter::Element e, const char* name, int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    e.SetAttribute(name, text);
}

// The side of a _formation or _property element is its first attribute, whatever its name. The
// record has two sides; any other value is refused.
bool readSide(XmlElement e, int& side)
{
    const XmlAttribute first = e.FirstAttribute();
    if (!first) {
        platform::log("battle input: <%s> without a side, skipped", e.Name());
        return false;
    }
    side = attrValue(first);
    if (side != 0 && side != 1) {
        platform::log("battle input: <%s> for side %s, skipped", e.Name(), first.Value());
        return false;
    }
    return true;
}

// The key of a _property_node or mapArmyAttr element: its first attribute, which must be "id".
bool readKey(XmlElement e, int& key)
{
    const XmlAttribute first = e.FirstAttribute();
    if (!first)
        return false;
    if (!isNamed(first.Name(), "id")) {
        platform::log("battle input: <%s> whose first attribute is %s, not id, skipped", e.Name(), first.Name());
        return false;
    }
    key = attrValue(first);
    return true;
}

void readPropertys(XmlElement group, BattleAsynStruct& record)
{
    for (XmlElement p : group.Children("_property")) {
        int side = 0;
        if (!readSide(p, side))
            continue;
        for (XmlElement n : p.Children("_property_node")) {
            int id = 0;
            if (!readKey(n, id))
                continue;
            AttrDetail attr;
            BattleAsynStruct::readxmlnode(n, attr);
            record._formationProperty[side][id] = attr;
        }
    }
}

void readFormations(XmlElement group, BattleAsynStruct& record)
{
    for (XmlElement f : group.Children("_formation")) {
        int side = 0;
        if (!readSide(f, side))
            continue;
        for (XmlElement p : f.Children("position"))
            record._formationPos[side][BattleXmlAttr::Int(p, "baseid")] = BattleXmlAttr::Int(p, "pos");
    }
}

void readBuffList(XmlElement group, BattleAsynStruct& record)
{
    for (XmlElement b : group.Children("buff"))
        for (XmlAttribute a : b.Attributes())
            if (isNamed(a.Name(), "value"))
                record._buffList.push_back(attrValue(a));
}

void readPairs(XmlElement list, const char* itemName, std::vector<std::pair<int, int>>& pairs)
{
    if (!list)
        return;
    for (XmlElement i : list.Children(itemName))
        pairs.emplace_back(BattleXmlAttr::Int(i, "id"), BattleXmlAttr::Int(i, "level"));
}

void writePairs(XmlWriter::Element list, const char* itemName, const std::vector<std::pair<int, int>>& pairs)
{
    for (const auto& pair : pairs)
        list.AddChild(itemName).SetAttribute("id", pair.first).SetAttribute("level", pair.second);
}

PXPlayAttr readHero(XmlElement e)
{
    PXPlayAttr hero;
    for (XmlAttribute a : e.Attributes())
        for (const HeroField& f : kHeroFields)
            if (isNamed(a.Name(), f.name))
                hero.*f.field = attrValue(a);
    readPairs(e.FirstChild("SkillData"), "_Skills", hero._SkillData);
    readPairs(e.FirstChild("ZhanHunData"), "_ZhanHun", hero._ZhanHunData);
    if (XmlElement attr = e.FirstChild("AttrDetail"))
        BattleAsynStruct::readxmlnode(attr, hero._AttrDetail);
    return hero;
}

void readArmies(XmlElement group, PXPlayerData& player)
{
    for (XmlElement a : group.Children("mapArmyAttr")) {
        int id = 0;
        if (!readKey(a, id))
            continue;
        // Troop types are 8-bit: a larger id shares the entry of its low byte.
        if (id < 0 || id > 255)
            platform::log("battle input: troop type %d kept as %d", id, id & 0xFF);
        AttrDetail attr;
        BattleAsynStruct::readxmlnode(a, attr);
        player.mapArmyAttr[static_cast<uint8_t>(id & 0xFF)] = attr;
    }
}

void readPlayers(XmlElement group, BattleAsynStruct& record)
{
    for (XmlElement p : group.Children("playerData")) {
        PXPlayerData player;
        player.bCreated = BattleXmlAttr::Int(p, "bCreated") != 0;
        player.nSide = BattleXmlAttr::Int(p, "nSide");
        if (XmlElement heroes = p.FirstChild("PXPlayAttr"))
            for (XmlElement h : heroes.Children("vHero"))
                player.vHero.push_back(readHero(h));
        if (XmlElement armies = p.FirstChild("ArmyData"))
            readArmies(armies, player);
        record._playerData.push_back(player);
    }
}

} // namespace

BattleAsynStruct::BattleAsynStruct(int taskID, int battleType, int copyId, int playerLvl, int castleNum,
                                   int mingshiLvl, int mingshiId, int mingshiTimes, int weatherID,
                                   const std::vector<PXPlayerData>& players, const std::vector<int>& buffs,
                                   int luckyLeft, int luckyRight, std::string& randomSeed,
                                   const std::map<int, int>& formationPos0, const std::map<int, int>& formationPos1,
                                   const std::map<int, AttrDetail>& formationProperty0,
                                   const std::map<int, AttrDetail>& formationProperty1,
                                   BattleResultCallback callback)
    : _taskID(taskID)
    , _battleType(battleType)
    , _copyId(copyId)
    , _playerLvl(playerLvl)
    , _castleNum(castleNum)
    , _mingshiLvl(mingshiLvl)
    , _mingshiId(mingshiId)
    , _mingshiTimes(mingshiTimes)
    , _weatherID(weatherID)
    , _buffList(buffs)
    , _playerData(players)
    , _luckyData_left(luckyLeft)
    , _luckyData_right(luckyRight)
    , _callback(std::move(callback))
{
    randomSeed = SeedForNewTask();
    _randomSeed = randomSeed;
    _formationPos[0] = formationPos0;
    _formationPos[1] = formationPos1;
    _formationProperty[0] = formationProperty0;
    _formationProperty[1] = formationProperty1;
}

namespace {
const BattleRandom* g_headlessRandom = nullptr;
} // namespace

void BattleAsynStruct::SetHeadlessRandom(const BattleRandom* random)
{
    g_headlessRandom = random;
}

std::string BattleAsynStruct::SeedForNewTask()
{
    if (g_headlessRandom != nullptr)
        return g_headlessRandom->GetSeedString();
    return BattleRandom().GetSeedString();
}

void BattleAsynStruct::Clear()
{
    BattleResultCallback callback = std::move(_callback);
    *this = BattleAsynStruct();
    _callback = std::move(callback);
}

void BattleAsynStruct::xmlAttrNode(XmlWriter::Element element, const AttrDetail& attr)
{
    setInt64(element, "_xLife", attr._xLife);
    setInt64(element, "_xCurLife", attr._xCurLife);
    for (const AttrField& f : kAttrFields)
        element.SetAttribute(f.name, attr.*f.field);
}

void BattleAsynStruct::readxmlnode(XmlElement element, AttrDetail& attr)
{
    for (XmlAttribute a : element.Attributes()) {
        const char* name = a.Name();
        if (isNamed(name, "_xLife")) {
            attr._xLife = BattleXmlAttr::ParseInt64(a.Value());
        } else if (isNamed(name, "_xCurLife")) {
            attr._xCurLife = BattleXmlAttr::ParseInt64(a.Value());
        } else {
            for (const AttrField& f : kAttrFields)
                if (isNamed(name, f.name))
                    attr.*f.field = attrValue(a);
        }
    }
}

bool BattleAsynStruct::SaveInputToFile(const std::string& path) const
{
    XmlWriter doc;
    doc.SetDeclaration("1.0", "gb2312", "yes");
    XmlWriter::Element root = doc.Root("BattleAsynStruct");
    for (const RootField& f : kRootFields)
        root.SetAttribute(f.name, this->*f.field);
    root.SetAttribute("_randomSeed", _randomSeed);

    XmlWriter::Element propertys = root.AddChild("Propertys");
    for (int side = 0; side < 2; ++side) {
        XmlWriter::Element p = propertys.AddChild("_property");
        p.SetAttribute("nside", side);
        for (const auto& entry : _formationProperty[side]) {
            XmlWriter::Element node = p.AddChild("_property_node");
            node.SetAttribute("id", entry.first);
            xmlAttrNode(node, entry.second);
        }
    }

    XmlWriter::Element formations = root.AddChild("Formations");
    for (int side = 0; side < 2; ++side) {
        XmlWriter::Element f = formations.AddChild("_formation");
        f.SetAttribute("nside", side);
        for (const auto& entry : _formationPos[side])
            f.AddChild("position").SetAttribute("baseid", entry.first).SetAttribute("pos", entry.second);
    }

    XmlWriter::Element buffs = root.AddChild("BuffList");
    buffs.SetAttribute("count", static_cast<int>(_buffList.size()));
    for (int id : _buffList)
        buffs.AddChild("buff").SetAttribute("value", id);

    XmlWriter::Element players = root.AddChild("PXPlayerData");
    for (const PXPlayerData& player : _playerData) {
        XmlWriter::Element p = players.AddChild("playerData");
        p.SetAttribute("bCreated", player.bCreated ? 1 : 0);
        p.SetAttribute("nSide", player.nSide);
        XmlWriter::Element heroes = p.AddChild("PXPlayAttr");
        for (const PXPlayAttr& hero : player.vHero) {
            XmlWriter::Element h = heroes.AddChild("vHero");
            for (const HeroField& f : kHeroFields)
                h.SetAttribute(f.name, hero.*f.field);
            writePairs(h.AddChild("SkillData"), "_Skills", hero._SkillData);
            writePairs(h.AddChild("ZhanHunData"), "_ZhanHun", hero._ZhanHunData);
            xmlAttrNode(h.AddChild("AttrDetail"), hero._AttrDetail);
        }
        XmlWriter::Element armies = p.AddChild("ArmyData");
        for (const auto& army : player.mapArmyAttr) {
            XmlWriter::Element a = armies.AddChild("mapArmyAttr");
            a.SetAttribute("id", army.first);
            xmlAttrNode(a, army.second);
        }
    }
    // The writer's line names the file it could not write.
    return doc.SaveFile(path);
}

bool BattleAsynStruct::ReadInputToFile(const std::string& path)
{
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(path);
    if (bytes.empty()) {
        platform::log("battle input: %s not found or empty", path.c_str());
        return false;
    }
    // Read up to a NUL, as the text form is.
    std::string text(bytes.begin(), bytes.end());
    return readText(text.c_str(), ("battle input " + path).c_str());
}

bool BattleAsynStruct::ReadInputData(const char* text)
{
    return readText(text, "battle input");
}

bool BattleAsynStruct::readText(const char* text, const char* what)
{
    if (text == nullptr)
        return false;
    // A refused text (empty, malformed, too deep, no root) leaves the record unchanged.
    XmlLoader doc;
    if (!doc.LoadFromText(text, std::strlen(text), what))
        return false;
    const XmlElement root = doc.Root();
    for (XmlAttribute a : root.Attributes()) {
        if (isNamed(a.Name(), "_randomSeed")) {
            _randomSeed = a.Value();
            continue;
        }
        for (const RootField& f : kRootFields)
            if (isNamed(a.Name(), f.name))
                this->*f.field = attrValue(a);
    }
    for (XmlElement e : root.Children()) {
        if (e.IsNamed("Formations"))
            readFormations(e, *this);
        else if (e.IsNamed("BuffList"))
            readBuffList(e, *this);
        else if (e.IsNamed("PXPlayerData"))
            readPlayers(e, *this);
        else if (e.IsNamed("Propertys"))
            readPropertys(e, *this);
    }
    return true;
}
