#include "BattleAsynStruct.h"

#include "BattleRandom.h"

#include "BattleXmlAttr.h"
#include "FileUtils.h"
#include "Log.h"
#include "XmlLoader.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>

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

int attrValue(const TiXmlAttribute* a)
{
    return BattleXmlAttr::ParseInt(a->Value());
}

bool isNamed(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

TiXmlElement* addChild(TiXmlNode* parent, const char* name)
{
    return parent->LinkEndChild(new TiXmlElement(name))->ToElement();
}

// Hit points are written as signed decimals, so a negative current value survives a round trip;
// values from 0 up read the same as in the unsigned form.
void setInt64(TiXmlElement* e, const char* name, int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    e->SetAttribute(name, text);
}

// The side of a _formation or _property element is its first attribute, whatever its name. The
// record has two sides; any other value is refused.
bool readSide(const TiXmlElement* e, int& side)
{
    const TiXmlAttribute* first = e->FirstAttribute();
    if (first == nullptr) {
        platform::log("battle input: <%s> without a side, skipped", e->Value());
        return false;
    }
    side = attrValue(first);
    if (side != 0 && side != 1) {
        platform::log("battle input: <%s> for side %s, skipped", e->Value(), first->Value());
        return false;
    }
    return true;
}

// The key of a _property_node or mapArmyAttr element: its first attribute, which must be "id".
bool readKey(const TiXmlElement* e, int& key)
{
    const TiXmlAttribute* first = e->FirstAttribute();
    if (first == nullptr)
        return false;
    if (!isNamed(first->Name(), "id")) {
        platform::log("battle input: <%s> whose first attribute is %s, not id, skipped", e->Value(), first->Name());
        return false;
    }
    key = attrValue(first);
    return true;
}

void readPropertys(const TiXmlElement* group, BattleAsynStruct& record)
{
    for (const TiXmlElement* p = group->FirstChildElement("_property"); p != nullptr;
         p = p->NextSiblingElement("_property")) {
        int side = 0;
        if (!readSide(p, side))
            continue;
        for (const TiXmlElement* n = p->FirstChildElement("_property_node"); n != nullptr;
             n = n->NextSiblingElement("_property_node")) {
            int id = 0;
            if (!readKey(n, id))
                continue;
            AttrDetail attr;
            BattleAsynStruct::readxmlnode(n, attr);
            record._formationProperty[side][id] = attr;
        }
    }
}

void readFormations(const TiXmlElement* group, BattleAsynStruct& record)
{
    for (const TiXmlElement* f = group->FirstChildElement("_formation"); f != nullptr;
         f = f->NextSiblingElement("_formation")) {
        int side = 0;
        if (!readSide(f, side))
            continue;
        for (const TiXmlElement* p = f->FirstChildElement("position"); p != nullptr;
             p = p->NextSiblingElement("position"))
            record._formationPos[side][BattleXmlAttr::Int(p, "baseid")] = BattleXmlAttr::Int(p, "pos");
    }
}

void readBuffList(const TiXmlElement* group, BattleAsynStruct& record)
{
    for (const TiXmlElement* b = group->FirstChildElement("buff"); b != nullptr; b = b->NextSiblingElement("buff"))
        for (const TiXmlAttribute* a = b->FirstAttribute(); a != nullptr; a = a->Next())
            if (isNamed(a->Name(), "value"))
                record._buffList.push_back(attrValue(a));
}

void readPairs(const TiXmlElement* list, const char* itemName, std::vector<std::pair<int, int>>& pairs)
{
    if (list == nullptr)
        return;
    for (const TiXmlElement* i = list->FirstChildElement(itemName); i != nullptr;
         i = i->NextSiblingElement(itemName))
        pairs.emplace_back(BattleXmlAttr::Int(i, "id"), BattleXmlAttr::Int(i, "level"));
}

void writePairs(TiXmlElement* list, const char* itemName, const std::vector<std::pair<int, int>>& pairs)
{
    for (const auto& pair : pairs) {
        TiXmlElement* item = addChild(list, itemName);
        item->SetAttribute("id", pair.first);
        item->SetAttribute("level", pair.second);
    }
}

PXPlayAttr readHero(const TiXmlElement* e)
{
    PXPlayAttr hero;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next())
        for (const HeroField& f : kHeroFields)
            if (isNamed(a->Name(), f.name))
                hero.*f.field = attrValue(a);
    readPairs(e->FirstChildElement("SkillData"), "_Skills", hero._SkillData);
    readPairs(e->FirstChildElement("ZhanHunData"), "_ZhanHun", hero._ZhanHunData);
    if (const TiXmlElement* attr = e->FirstChildElement("AttrDetail"))
        BattleAsynStruct::readxmlnode(attr, hero._AttrDetail);
    return hero;
}

void readArmies(const TiXmlElement* group, PXPlayerData& player)
{
    for (const TiXmlElement* a = group->FirstChildElement("mapArmyAttr"); a != nullptr;
         a = a->NextSiblingElement("mapArmyAttr")) {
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

void readPlayers(const TiXmlElement* group, BattleAsynStruct& record)
{
    for (const TiXmlElement* p = group->FirstChildElement("playerData"); p != nullptr;
         p = p->NextSiblingElement("playerData")) {
        PXPlayerData player;
        player.bCreated = BattleXmlAttr::Int(p, "bCreated") != 0;
        player.nSide = BattleXmlAttr::Int(p, "nSide");
        if (const TiXmlElement* heroes = p->FirstChildElement("PXPlayAttr"))
            for (const TiXmlElement* h = heroes->FirstChildElement("vHero"); h != nullptr;
                 h = h->NextSiblingElement("vHero"))
                player.vHero.push_back(readHero(h));
        if (const TiXmlElement* armies = p->FirstChildElement("ArmyData"))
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

void BattleAsynStruct::xmlAttrNode(TiXmlElement* element, const AttrDetail& attr)
{
    setInt64(element, "_xLife", attr._xLife);
    setInt64(element, "_xCurLife", attr._xCurLife);
    for (const AttrField& f : kAttrFields)
        element->SetAttribute(f.name, attr.*f.field);
}

void BattleAsynStruct::readxmlnode(const TiXmlElement* element, AttrDetail& attr)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* name = a->Name();
        if (isNamed(name, "_xLife")) {
            attr._xLife = BattleXmlAttr::ParseInt64(a->Value());
        } else if (isNamed(name, "_xCurLife")) {
            attr._xCurLife = BattleXmlAttr::ParseInt64(a->Value());
        } else {
            for (const AttrField& f : kAttrFields)
                if (isNamed(name, f.name))
                    attr.*f.field = attrValue(a);
        }
    }
}

bool BattleAsynStruct::SaveInputToFile(const std::string& path) const
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "gb2312", "yes"));
    TiXmlElement* root = addChild(&doc, "BattleAsynStruct");
    for (const RootField& f : kRootFields)
        root->SetAttribute(f.name, this->*f.field);
    root->SetAttribute("_randomSeed", _randomSeed.c_str());

    TiXmlElement* propertys = addChild(root, "Propertys");
    for (int side = 0; side < 2; ++side) {
        TiXmlElement* p = addChild(propertys, "_property");
        p->SetAttribute("nside", side);
        for (const auto& entry : _formationProperty[side]) {
            TiXmlElement* node = addChild(p, "_property_node");
            node->SetAttribute("id", entry.first);
            xmlAttrNode(node, entry.second);
        }
    }

    TiXmlElement* formations = addChild(root, "Formations");
    for (int side = 0; side < 2; ++side) {
        TiXmlElement* f = addChild(formations, "_formation");
        f->SetAttribute("nside", side);
        for (const auto& entry : _formationPos[side]) {
            TiXmlElement* position = addChild(f, "position");
            position->SetAttribute("baseid", entry.first);
            position->SetAttribute("pos", entry.second);
        }
    }

    TiXmlElement* buffs = addChild(root, "BuffList");
    buffs->SetAttribute("count", static_cast<int>(_buffList.size()));
    for (int id : _buffList)
        addChild(buffs, "buff")->SetAttribute("value", id);

    TiXmlElement* players = addChild(root, "PXPlayerData");
    for (const PXPlayerData& player : _playerData) {
        TiXmlElement* p = addChild(players, "playerData");
        p->SetAttribute("bCreated", player.bCreated ? 1 : 0);
        p->SetAttribute("nSide", player.nSide);
        TiXmlElement* heroes = addChild(p, "PXPlayAttr");
        for (const PXPlayAttr& hero : player.vHero) {
            TiXmlElement* h = addChild(heroes, "vHero");
            for (const HeroField& f : kHeroFields)
                h->SetAttribute(f.name, hero.*f.field);
            writePairs(addChild(h, "SkillData"), "_Skills", hero._SkillData);
            writePairs(addChild(h, "ZhanHunData"), "_ZhanHun", hero._ZhanHunData);
            xmlAttrNode(addChild(h, "AttrDetail"), hero._AttrDetail);
        }
        TiXmlElement* armies = addChild(p, "ArmyData");
        for (const auto& army : player.mapArmyAttr) {
            TiXmlElement* a = addChild(armies, "mapArmyAttr");
            a->SetAttribute("id", army.first);
            xmlAttrNode(a, army.second);
        }
    }

    if (!doc.SaveFile(path.c_str())) {
        platform::log("battle input: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool BattleAsynStruct::ReadInputToFile(const std::string& path)
{
    std::vector<unsigned char> bytes = platform::FileUtils::GetInstance().getDataFromFile(path);
    if (bytes.empty()) {
        platform::log("battle input: %s not found or empty", path.c_str());
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    return ReadInputData(text.c_str());
}

bool BattleAsynStruct::ReadInputData(const char* text)
{
    if (text == nullptr)
        return false;
    TiXmlDocument doc;
    if (!XmlLoader::LoadFromText(doc, text, std::strlen(text), "battle input"))
        return false;
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr) {
        platform::log("battle input: no root element");
        return false;
    }
    for (const TiXmlAttribute* a = root->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (isNamed(a->Name(), "_randomSeed")) {
            _randomSeed = a->Value();
            continue;
        }
        for (const RootField& f : kRootFields)
            if (isNamed(a->Name(), f.name))
                this->*f.field = attrValue(a);
    }
    for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (isNamed(e->Value(), "Formations"))
            readFormations(e, *this);
        else if (isNamed(e->Value(), "BuffList"))
            readBuffList(e, *this);
        else if (isNamed(e->Value(), "PXPlayerData"))
            readPlayers(e, *this);
        else if (isNamed(e->Value(), "Propertys"))
            readPropertys(e, *this);
    }
    return true;
}
