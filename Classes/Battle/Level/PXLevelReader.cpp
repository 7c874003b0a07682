#include "PXLevelReader.h"

#include "BattleDataPath.h"
#include "BattleXmlAttr.h"
#include "ConstConfig.h"
#include "Log.h"
#include "ServerStringUtil.h"
#include "XmlLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Folder under "Chapter/" per copy type. Chapter-numbered folders take the chapter twice.
struct LevelFolder {
    int copyType;
    const char* folder;
    bool numbered; // "Chapter/<folder><chapter>/..."
};

const LevelFolder kLevelFolders[] = {
    {1, "Chapter", true},          {9, "Chapter", true},           {2, "EliteChapter", true},
    {3, "NightmareChapter", true}, {4, "experience", false},       {5, "Femalewarrior", false},
    {6, "money", false},           {7, "treasurehunt", false},     {8, "xunfangmingshi", false},
    {10, "qianli", false},         {11, "zhuluzhongyuan", false},  {12, "suijishijian", false},
    {13, "suijishijian", false},   {14, "FanPu", false},           {15, "qinlue", false},
    {16, "revenge", false},        {20, "jingjichang", false},     {30, "HeroStory", false},
    {90, "worldboss", false},      {91, "zhulu4", false},          {92, "zhulu3", false},
    {93, "zhulu1", false},         {94, "zhulu2", false},          {95, "guildboss", false},
    {96, "gerensai", false},       {97, "juntuanzhan", false},     {98, "yuanzheng", false},
};

int attrInt(XmlElement e, const char* name)
{
    return BattleXmlAttr::Int(e, name, 0);
}

// Seconds to level frames; a huge delay saturates instead of wrapping.
int secondsToFrames(int seconds)
{
    return BattleXmlAttr::ClampToInt(static_cast<long long>(seconds) * GCONST.CURRENTFRAMEPERSECOND);
}

// A "-"-separated list of integers; only the first maxChars characters count when maxChars is
// not 0.
std::vector<int> readList(XmlElement e, const char* name, size_t maxChars)
{
    std::vector<int> values;
    const char* text = e.Attribute(name);
    if (text == nullptr)
        return values;
    std::string s(text);
    if (maxChars != 0 && s.size() > maxChars)
        s.resize(maxChars);
    for (const std::string& piece : ServerStringUtil::split(s, "-"))
        values.push_back(BattleXmlAttr::ParseInt(piece.c_str()));
    return values;
}

// A building flag: the level files write a number (non-zero: the building is there); a level
// editor that writes the file's other flag form, the exact text "True", means the same. Any
// other text ("true", "yes") leaves the building out, as it always did.
bool readBuildFlag(XmlElement e, const char* name)
{
    const char* text = e.Attribute(name);
    if (text != nullptr && std::strcmp(text, "True") == 0)
        return true;
    return attrInt(e, name) != 0;
}

void readNpcWave(XmlElement e, const std::string& path, PXLevelData& data)
{
    PXNpcWaveData wave;
    wave.index = attrInt(e, "index");
    wave.nextFrame = secondsToFrames(attrInt(e, "delaytime"));
    wave.intertime = attrInt(e, "intertime");
    wave.roundnum = attrInt(e, "roundnum");
    if (wave.roundnum == 0)
        wave.roundnum = 1;
    wave.borncharacter = attrInt(e, "borncharacter");
    wave.deathcharacter = attrInt(e, "deathcharacter");
    wave.deatharmywave = attrInt(e, "deatharmywave");
    wave.bornarmywave = attrInt(e, "bornarmywave");
    wave.deathdrop = attrInt(e, "deathdrop");

    const size_t maxChars = PXLevelReader::kMaxListChars;
    std::vector<int> npctype = readList(e, "npctype", maxChars);
    std::vector<int> zhenxing = readList(e, "zhenxing", maxChars);
    std::vector<int> bornpos = readList(e, "bornpos", maxChars);
    wave.nextindex = readList(e, "nextindex", maxChars);

    size_t count = std::min(npctype.size(), std::min(zhenxing.size(), bornpos.size()));
    if (npctype.size() != count || zhenxing.size() != count || bornpos.size() != count)
        platform::log("level %s: NPC wave %d has %zu npctype, %zu zhenxing and %zu bornpos entries; "
                      "%zu units kept",
                      path.c_str(), wave.index, npctype.size(), zhenxing.size(), bornpos.size(), count);
    for (size_t k = 0; k < count; ++k)
        wave.nodes.push_back(PXNpcWaveDataNode{npctype[k], zhenxing[k], bornpos[k]});

    data.npcWaves[wave.index] = wave;
}

void readLevel(XmlElement e, const std::string& path, PXLevelData& data)
{
    data.selfbuild = readBuildFlag(e, "selfbuild");
    data.targetbuild = readBuildFlag(e, "targetbuild");
    const char* customAi = e.Attribute("bCustomAI");
    data.bCustomAI = customAi != nullptr && std::strcmp(customAi, "True") == 0;
    data.selfbuildID = attrInt(e, "selfbuildID");
    data.targetbuildID = attrInt(e, "targetbuildID");
    const char* customAiText = e.Attribute("strCustomAi");
    data.strCustomAi = customAiText != nullptr ? customAiText : "";
    data.nBossNpcID = attrInt(e, "nBossNpcID");
    data.failedcondition = attrInt(e, "failedcondition");
    data.failtime = attrInt(e, "failtime");
    data.failhero = attrInt(e, "failhero");
    data.successcondition = attrInt(e, "successcondition");
    data.successboss = attrInt(e, "successboss");
    data.successtime = attrInt(e, "successtime");
    data.successTargetLife_ID = attrInt(e, "successTargetLife_ID");
    data.successTargetLife_Percent = attrInt(e, "successTargetLife_Percent");
    data.heroborntype = attrInt(e, "heroborntype");
    data.heroborn_delaytime = attrInt(e, "heroborn_delaytime");
    data.heroborn_npcdead = attrInt(e, "heroborn_npcdead");
    data.heroborn_npcborn = attrInt(e, "heroborn_npcborn");
    data.heroborn_armydead = attrInt(e, "heroborn_armydead");
    data.heroborn_armyborn = attrInt(e, "heroborn_armyborn");

    data.npcWaves.clear();
    for (XmlElement w : e.Children())
        readNpcWave(w, path, data);
}

void readArmyWaves(XmlElement e, PXLevelData& data)
{
    data.armyWaves.clear();
    for (XmlElement w : e.Children()) {
        PXArmyWaveData wave;
        wave.index = attrInt(w, "index");
        wave.armytype = attrInt(w, "armytype");
        wave.borncondition = attrInt(w, "borncondition");
        wave.nextFrame = secondsToFrames(attrInt(w, "delaytime"));
        wave.intertime = attrInt(w, "intertime");
        wave.zhenxing = attrInt(w, "zhenxing");
        wave.roundnum = attrInt(w, "roundnum");
        wave.bornpos = attrInt(w, "bornpos");
        wave.nextindex = attrInt(w, "nextindex");
        wave.bornnpcwave = attrInt(w, "bornnpcwave");
        wave.deathnpcwave = attrInt(w, "deathnpcwave");
        data.armyWaves[wave.index] = wave;
    }
}

struct TriggerField {
    const char* name;
    int PXTriggerData::*field;
};

const TriggerField kTriggerFields[] = {
    {"triggerhappen", &PXTriggerData::triggerhappen},
    {"triggerhappen_time", &PXTriggerData::triggerhappen_time},
    {"triggerhappen_position", &PXTriggerData::triggerhappen_position},
    {"TriggerHappen_NpcID", &PXTriggerData::TriggerHappen_NpcID},
    {"triggeraction", &PXTriggerData::triggeraction},
    {"createnpc_id", &PXTriggerData::createnpc_id},
    {"createnpc_position", &PXTriggerData::createnpc_position},
    {"createnpc_camp", &PXTriggerData::createnpc_camp},
    {"createnpc_num", &PXTriggerData::createnpc_num},
    {"CreateNPC_DeadWave", &PXTriggerData::CreateNPC_DeadWave},
    {"CreateNPC_BornJuQing", &PXTriggerData::CreateNPC_BornJuQing},
    {"CreateNPC_DeadJuQing", &PXTriggerData::CreateNPC_DeadJuQing},
    {"CreateNPC_DeadTrigger", &PXTriggerData::CreateNPC_DeadTrigger},
    {"SecneEffect_ZhengPingTime", &PXTriggerData::SecneEffect_ZhengPingTime},
    {"SecneEffect_ZhengPingPos", &PXTriggerData::SecneEffect_ZhengPingPos},
    {"SecneEffect_EffectID", &PXTriggerData::SecneEffect_EffectID},
    {"SecneEffect_StartJuQing", &PXTriggerData::SecneEffect_StartJuQing},
    {"SecneEffect_EndJuQiong", &PXTriggerData::SecneEffect_EndJuQiong},
    {"MoveCamera_NpcID", &PXTriggerData::MoveCamera_NpcID},
    {"MoveCamera_Frames", &PXTriggerData::MoveCamera_Frames},
    {"MoveCamera_DeltaX", &PXTriggerData::MoveCamera_DeltaX},
    {"MoveCamera_DeltaY", &PXTriggerData::MoveCamera_DeltaY},
    {"lua_id", &PXTriggerData::lua_id},
};

void readTriggers(XmlElement e, PXLevelData& data)
{
    data.triggers.clear();
    int position = 0;
    for (XmlElement t : e.Children()) {
        PXTriggerData trigger;
        for (const TriggerField& f : kTriggerFields)
            trigger.*f.field = attrInt(t, f.name);
        data.triggers[position++] = trigger;
    }
}

void readInherit(XmlElement e, PXLevelData& data)
{
    data.inherit.clear();
    for (XmlElement c : e.Children()) {
        std::vector<int> ids = readList(c, "inherit", 0);
        data.inherit.insert(data.inherit.end(), ids.begin(), ids.end());
    }
}

} // namespace

std::string PXLevelReader::GetLevelPath(int chapter, int level, int copyType)
{
    for (const LevelFolder& f : kLevelFolders) {
        if (f.copyType != copyType)
            continue;
        char path[BattleDataPath::kMaxPathLength + 1];
        int n = f.numbered ? std::snprintf(path, sizeof path, "Chapter/%s%d/Chapter_%d_level_%d.xml", f.folder,
                                           chapter, chapter, level)
                           : std::snprintf(path, sizeof path, "Chapter/%s/Chapter_%d_level_%d.xml", f.folder,
                                           chapter, level);
        // Cannot happen with integers, but a cut path must never name another file.
        if (n < 0 || static_cast<size_t>(n) >= sizeof path)
            return std::string();
        return path;
    }
    return std::string();
}

bool PXLevelReader::ReadPXLevel(int chapter, int level, int copyType, PXLevelData& levelData)
{
    std::string path = GetLevelPath(chapter, level, copyType);
    if (path.empty()) {
        platform::log("level: copy type %d has no level file (chapter %d, level %d)", copyType, chapter, level);
        return false;
    }
    return ReadPXLevel(path, levelData);
}

bool PXLevelReader::ReadPXLevel(const std::string& path, PXLevelData& levelData)
{
    if (!BattleDataPath::IsSafePath(path)) {
        platform::log("level: path \"%s\" refused", path.c_str());
        return false;
    }
    // A missing or refused file leaves the level data as it was; the loader's line names it.
    XmlLoader doc;
    if (!doc.LoadFromFile(path))
        return false;
    for (XmlElement e : doc.Root().Children()) {
        const char* name = e.Name();
        if (std::strcmp(name, "Level") == 0)
            readLevel(e, path, levelData);
        else if (std::strcmp(name, "ArmyWaves") == 0)
            readArmyWaves(e, levelData);
        else if (std::strcmp(name, "Triggers") == 0)
            readTriggers(e, levelData);
        else if (std::strcmp(name, "Inherit") == 0)
            readInherit(e, levelData);
    }
    return true;
}
