#include "CreationWorld.h"

#include "ConstConfig.h"

namespace testsupport {

namespace {

std::string n(int64_t value)
{
    return std::to_string(value);
}

} // namespace

// ---------------------------------------------------------------- unit

void CreatedUnit::AddGroupMember(InterfaceBaseCharacter* member, NPoint)
{
    if (!member)
        return;
    members.push_back(member->GetID());
    member->SetBelongGroup(GetID());
}

bool CreatedUnit::AllMemberKilled()
{
    InterfaceCharacterMgr* mgr = GetCharMgr();
    for (uint32_t id : members) {
        InterfaceBaseCharacter* member = mgr ? mgr->FindPXCharacterByID(id) : nullptr;
        if (member && !member->IsLogicDead())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- manager

CreatedUnit* CreationCharacterMgr::Make(uint32_t id, int32_t x, int32_t y)
{
    m_units.push_back(std::make_unique<CreatedUnit>(&m_map, m_log));
    CreatedUnit* unit = m_units.back().get();
    unit->SetID(id);
    unit->SetManagers(this, m_map.GetFitMagicSpriteMgr(), m_map.GetFitBuffMgr(), m_map.GetFitCamera(),
                      m_map.GetDamageMgr());
    unit->SetXY(x, y);
    const int bw = GCONST.MAPBLOCKWIDTH > 0 ? GCONST.MAPBLOCKWIDTH : 1;
    const int bh = GCONST.MAPBLOCKHEIGHT > 0 ? GCONST.MAPBLOCKHEIGHT : 1;
    const int column = std::min(std::max(x / bw, 0), kBlockColumns - 1);
    const int row = std::min(std::max(y / bh, 0), kBlockRows - 1);
    unit->SetRealBlock(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    return unit;
}

InterfaceBaseCharacter* CreationCharacterMgr::FindPXCharacterByID(uint32_t id)
{
    auto it = m_characters.find(id);
    return it == m_characters.end() ? nullptr : it->second;
}

CreatedUnit* CreationCharacterMgr::Unit(uint32_t id)
{
    for (auto& unit : m_units)
        if (unit->GetID() == id)
            return unit.get();
    return nullptr;
}

InterfaceBaseCharacter* CreationCharacterMgr::CreatePXHuman(uint32_t id, const std::string& modelName, int32_t heroId,
                                                            int32_t scale, int32_t x, int32_t y, int32_t, bool flag,
                                                            int32_t dress)
{
    m_log.push_back("CreatePXHuman(" + n(id) + "," + modelName + "," + n(heroId) + "," + n(flag) + ")");
    CreatedUnit* unit = Make(id, x, y);
    unit->SetModelName(modelName);
    unit->SetHeroID(heroId);
    unit->SetScale(scale);
    unit->SetDress(dress);
    RegisterCharacter(unit);
    return unit;
}

InterfaceBaseCharacter* CreationCharacterMgr::CreateGroupHeader(uint32_t id, int32_t heroId, int32_t x, int32_t y)
{
    m_log.push_back("CreateGroupHeader(" + n(id) + "," + n(heroId) + ")");
    CreatedUnit* leader = Make(id, x, y);
    leader->SetHeroID(heroId);
    return leader;
}

InterfaceBaseCharacter* CreationCharacterMgr::CreateMound(InterfaceBaseCharacter* dead)
{
    m_log.push_back("CreateMound(" + n(dead ? dead->GetID() : 0) + ")");
    if (!dead)
        return nullptr;
    CreatedUnit* mound = Make(static_cast<uint32_t>(GetAutoID()), dead->GetX(), dead->GetY());
    mound->SetMoundMasterID(dead->GetID());
    mound->SetMoundDeleteFrame(m_map.GetMapLevelFrames() + static_cast<uint32_t>(GCONST.MOUNDLASTFRAME));
    RegisterMound(mound);
    return mound;
}

void CreationCharacterMgr::RemovePXCharacter(InterfaceBaseCharacter* unit)
{
    if (!unit)
        return;
    m_log.push_back("RemovePXCharacter(" + n(unit->GetID()) + ")");
    UnregisterCharacter(unit->GetID());
    if (CreatedUnit* created = Unit(unit->GetID()))
        created->removed = true;
}

void CreationCharacterMgr::AddToNpcBorn(uint32_t id, uint32_t frame)
{
    m_log.push_back("AddToNpcBorn(" + n(id) + "," + n(frame) + ")");
}

void CreationCharacterMgr::AddHeadTop(InterfaceBaseCharacter* unit)
{
    m_log.push_back("AddHeadTop(" + n(unit ? unit->GetID() : 0) + ")");
}

void CreationCharacterMgr::DealCharHpBar(InterfaceBaseCharacter* unit, int32_t kind)
{
    m_log.push_back("DealCharHpBar(" + n(unit ? unit->GetID() : 0) + "," + n(kind) + ")");
}

void CreationCharacterMgr::PlayRandomLinkSound(const std::vector<std::pair<int32_t, int32_t>>& heroes)
{
    m_log.push_back("PlayRandomLinkSound(" + n(static_cast<int64_t>(heroes.size())) + ")");
}

void CreationCharacterMgr::OnUpdateLinkSkill(int side)
{
    m_log.push_back("OnUpdateLinkSkill(" + n(side) + ")");
}

void CreationCharacterMgr::OnUpdateLinkSkillCooldown(int32_t frames)
{
    m_log.push_back("OnUpdateLinkSkillCooldown(" + n(frames) + ")");
}

bool CreationCharacterMgr::OnEndLinkSkill(int side, int linkId)
{
    m_log.push_back("OnEndLinkSkill(" + n(side) + "," + n(linkId) + ")");
    return true;
}

void CreationCharacterMgr::ShowAddBuffTips(InterfaceBaseCharacter* unit, int32_t tip, int32_t)
{
    m_log.push_back("ShowAddBuffTips(" + n(unit ? unit->GetID() : 0) + "," + n(tip) + ")");
}

bool CreationCharacterMgr::OnUseLinkSkill(int side, int linkId)
{
    m_log.push_back("OnUseLinkSkill(" + n(side) + "," + n(linkId) + ")");
    if (!linkStarts)
        return false;
    PayLinkSkill(side, linkId);
    return true;
}

// ---------------------------------------------------------------- visuals

void RecordingCharSpriteMgr::AddShadow(uint32_t unitId, uint8_t kind)
{
    m_log.push_back("AddShadow(" + n(unitId) + "," + n(kind) + ")");
}

void RecordingCharSpriteMgr::AddHpBar(uint32_t unitId, int32_t kind, int32_t side)
{
    m_log.push_back("AddHpBar(" + n(unitId) + "," + n(kind) + "," + n(side) + ")");
}

Magic_Show_s* UnitMagicSpriteMgr::CreateMagic(int magicId, uint32_t flags, int a, uint32_t ownerId, uint32_t targetId,
                                              int skillId, int b, const NPoint& startPoint, const NPoint& targetPoint,
                                              int c, int offsetX, int offsetY, int side)
{
    Magic_Show_s* show = FakeMagicSpriteMgr::CreateMagic(magicId, flags, a, ownerId, targetId, skillId, b, startPoint,
                                                         targetPoint, c, offsetX, offsetY, side);
    if (show)
        show->unit = &units[magicId];
    return show;
}

// ---------------------------------------------------------------- map

CreationMap::CreationMap()
{
    charMgrOverride = &mgr;
}

void CreationMap::Record(const std::string& call)
{
    trace.push_back(n(GetMapLevelFrames()) + ":" + call);
}

void CreationMap::CreateBuild()
{
    if (recordSpawns)
        return Record("CreateBuild");
    InterfaceGameMap::CreateBuild();
}

void CreationMap::CreatePlayerWave()
{
    if (recordSpawns)
        return Record("CreatePlayerWave");
    InterfaceGameMap::CreatePlayerWave();
}

void CreationMap::CreateNpcWaveData(const PXNpcWaveData& wave, int a, int b)
{
    if (recordSpawns)
        return Record("CreateNpcWaveData(" + n(wave.index) + ")");
    InterfaceGameMap::CreateNpcWaveData(wave, a, b);
}

void CreationMap::CreateArmyWave(int side, int waveIndex, const PXArmyWaveData& wave)
{
    if (recordSpawns)
        return Record("CreateArmyWave(" + n(side) + "," + n(waveIndex) + ")");
    InterfaceGameMap::CreateArmyWave(side, waveIndex, wave);
}

void CreationMap::CreateNpcByTrigger(const PXTriggerData& trigger)
{
    if (recordSpawns)
        return Record("CreateNpcByTrigger(" + n(trigger.createnpc_id) + ")");
    InterfaceGameMap::CreateNpcByTrigger(trigger);
}

void CreationMap::DealShock(int position, int time)
{
    Record("DealShock(" + n(position) + "," + n(time) + ")");
}

void CreationMap::Tick()
{
    Update(true);
    AddMapSuperFrames();
    AddMapLogicFrames();
    AddMapLevelFrames();
}

// ---------------------------------------------------------------- rows

CharBase MakeHero(int id, int job, int gender, int camp, bool melee)
{
    CharBase row;
    row.m_id = id;
    row.m_modelName = "hero_" + std::to_string(id);
    row.m_job = job;
    row.m_gender = gender;
    row.m_camp = camp;
    row.m_meleeFlag = melee ? 1 : 0;
    row.m_moveSpeed = 3000;
    return row;
}

NpcConfigData MakeNpc(int id, int kind, int64_t hp)
{
    NpcConfigData row;
    row.m_id = id;
    row.m_kind = kind;
    row.m_modelName = "npc_" + std::to_string(id);
    row.m_attr.m_hp = hp;
    row.m_treeName = "sanguo_npc";
    return row;
}

} // namespace testsupport
