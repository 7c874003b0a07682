#include "FakeBattle.h"

#include <algorithm>

#include "DamagetResult.h"
#include "ConstConfig.h"
#include "InterfaceBaseCharacter.h"
#include "Magic_Show_s.h"
#include "MapLanes.h"

namespace testsupport {

int countCalls(const CallLog& log, const std::string& call)
{
    return static_cast<int>(std::count(log.begin(), log.end(), call));
}

int countCallsStartingWith(const CallLog& log, const std::string& prefix)
{
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

// ---------------------------------------------------------------- character manager

void FakeCharacterMgr::ChangerBtHeroAnger(int side, int heroIndex, bool isAdd)
{
    m_log.push_back("ChangerBtHeroAnger(" + std::to_string(side) + "," + std::to_string(heroIndex) +
                    "," + (isAdd ? "true" : "false") + ")");
}

InterfaceBaseCharacter* FakeCharacterMgr::FindPXCharacterByID(uint32_t id)
{
    auto it = units.find(id);
    return it == units.end() ? nullptr : it->second;
}

void FakeCharacterMgr::DoClickHeroButton(int index)
{
    m_log.push_back("DoClickHeroButton(" + std::to_string(index) + ")");
}

std::vector<uint32_t> FakeCharacterMgr::GetHeroListBySide(int side)
{
    auto it = heroLists.find(side);
    return it == heroLists.end() ? std::vector<uint32_t>{} : it->second;
}

void FakeCharacterMgr::KillAllEnemy(int side)
{
    m_log.push_back("KillAllEnemy(" + std::to_string(side) + ")");
}

bool FakeCharacterMgr::GetWeakSide()
{
    m_log.push_back("GetWeakSide");
    return weakSide;
}

bool FakeCharacterMgr::DoStartLinkSkillByUI(int linkId)
{
    m_log.push_back("DoStartLinkSkillByUI(" + std::to_string(linkId) + ")");
    return linkSkillStarts;
}

void FakeCharacterMgr::DoDealForceAttackClick(uint32_t id)
{
    m_log.push_back("DoDealForceAttackClick(" + std::to_string(id) + ")");
}

InterfaceBaseCharacter* FakeCharacterMgr::FindPXGroupHeaderByID(uint32_t id)
{
    auto it = groupHeaders.find(id);
    return it == groupHeaders.end() ? nullptr : it->second;
}

void FakeCharacterMgr::ChangeBtHeroState(int buttonIndex, int state, bool on)
{
    m_log.push_back("ChangeBtHeroState(" + std::to_string(buttonIndex) + "," +
                    std::to_string(state) + "," + (on ? "1" : "0") + ")");
}

void FakeCharacterMgr::RemoveForceAttackArray(uint32_t id)
{
    m_log.push_back("RemoveForceAttackArray(" + std::to_string(id) + ")");
}

void FakeCharacterMgr::AddDisappearArray(uint32_t id)
{
    m_log.push_back("AddDisappearArray(" + std::to_string(id) + ")");
}

void FakeCharacterMgr::CalculateLinkSkill(int side)
{
    m_log.push_back("CalculateLinkSkill(" + std::to_string(side) + ")");
}

void FakeCharacterMgr::AddToBaoYi(uint32_t id)
{
    m_log.push_back("AddToBaoYi(" + std::to_string(id) + ")");
}

void FakeCharacterMgr::MoveCharToCharLayer(InterfaceBaseCharacter* unit)
{
    m_log.push_back("MoveCharToCharLayer(" + std::to_string(unit ? unit->GetID() : 0u) + ")");
}

void FakeCharacterMgr::EndForceAttackFirstTime()
{
    m_log.push_back("EndForceAttackFirstTime");
}

// ---------------------------------------------------------------- buff manager

bool FakeBuffManager::DealReturnLife(InterfaceBaseCharacter* unit, int64_t& reliveHp)
{
    m_log.push_back("DealReturnLife(" + std::to_string(unit ? unit->GetID() : 0) + ")");
    if (returnLife)
        reliveHp = returnLifeHp;
    return returnLife;
}

void FakeBuffManager::CalZhanHunOnHeroDead(InterfaceBaseCharacter* unit)
{
    m_log.push_back("CalZhanHunOnHeroDead(" + std::to_string(unit ? unit->GetID() : 0) + ")");
}

void FakeBuffManager::DealOnHeroDead(InterfaceBaseCharacter* unit)
{
    m_log.push_back("DealOnHeroDead(" + std::to_string(unit ? unit->GetID() : 0) + ")");
}

void FakeBuffManager::RemoveCharBuff(uint32_t unitId)
{
    m_log.push_back("RemoveCharBuff(" + std::to_string(unitId) + ")");
}

int32_t FakeBuffManager::GetLastDisorderBuff(InterfaceBaseCharacter*)
{
    return lastDisorderBuff;
}

int64_t FakeBuffManager::DealReCalDamage(uint32_t attackerId, uint32_t targetId, int64_t damage)
{
    m_log.push_back("DealReCalDamage(" + std::to_string(attackerId) + "," + std::to_string(targetId) + "," +
                    std::to_string(damage) + ")");
    return reCalAnswer < 0 ? damage : reCalAnswer;
}

int64_t FakeBuffManager::DealAdjustDamage(uint32_t holderId, int64_t damage)
{
    m_log.push_back("DealAdjustDamage(" + std::to_string(holderId) + "," + std::to_string(damage) + ")");
    return adjustAnswer < 0 ? damage : adjustAnswer;
}

// ---------------------------------------------------------------- camera

void FakeCamera::SetCameraFix(bool fixed, int32_t x, int32_t y)
{
    if (!fixed)
        return;
    SetXY(x, y);
    SetValidRange(x - GCONST.CAMERAWIDTH / 2, x + GCONST.CAMERAWIDTH / 2, x);
}

InterfaceCharacterMgr* FakeCamera::GetFitCharMgr()
{
    return m_map ? m_map->GetFitCharMgr() : nullptr;
}

// ---------------------------------------------------------------- other managers

void FakeDamageManager::ChangerWeather(int weatherId)
{
    m_log.push_back("ChangerWeather(" + std::to_string(weatherId) + ")");
}

Magic_Show_s* FakeMagicSpriteMgr::CreateMagic(int magicId, uint32_t, int, uint32_t ownerId,
                                              uint32_t targetId, int skillId, int,
                                              const NPoint& startPoint, const NPoint& targetPoint,
                                              int, int, int, int side)
{
    points.emplace_back(startPoint, targetPoint);
    m_log.push_back("CreateMagic(" + std::to_string(magicId) + "," + std::to_string(ownerId) + "," +
                    std::to_string(targetId) + "," + std::to_string(skillId) + "," +
                    std::to_string(side) + ")");
    if (!makeShows)
        return nullptr;
    shows.push_back(std::make_unique<Magic_Show_s>());
    Magic_Show_s* show = shows.back().get();
    if (makeReferences) {
        references.push_back(std::make_unique<Magic_Ref_s>());
        Magic_Ref_s* cast = references.back().get();
        cast->id = 3000 + static_cast<uint32_t>(references.size() - 1);
        cast->magicId = static_cast<uint16_t>(magicId);
        cast->ownerId = ownerId;
        cast->targetId = targetId;
        cast->skillId = skillId;
        show->reference = cast;
        liveShows[static_cast<int>(cast->id)] = show;
    }
    return show;
}

Magic_Show_s* FakeMagicSpriteMgr::FindMagicByCreatedID(int id)
{
    auto it = liveShows.find(id);
    return it == liveShows.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- map

FakeGameMap::FakeGameMap()
{
    charMgr.gameMap = this;
}
FakeGameMap::~FakeGameMap() = default;

void FakeGameMap::OpenBattleLog(const std::string& path, const std::string& mode)
{
    calls.push_back("OpenBattleLog(" + path + "," + mode + ")");
}

void FakeGameMap::CloseBattleLog()
{
    calls.push_back("CloseBattleLog");
}

void FakeGameMap::SetLevelStart(bool start)
{
    calls.push_back(start ? "SetLevelStart(true)" : "SetLevelStart(false)");
    m_levelStart = start;
    if (start) {
        ResetAllMapFrames();
        m_levelEnd = false;
        m_logicLevelEnd = false;
        m_buildCreated = false;
        m_heroBorn = false;
        m_luckyAngerGiven = false;
        m_everyoneIdle = 0;
    }
}

void FakeGameMap::DeleteGroupHeader(InterfaceBaseCharacter*)
{
    calls.push_back("DeleteGroupHeader");
}

void FakeGameMap::DeleteBaseCharacter(InterfaceBaseCharacter*)
{
    calls.push_back("DeleteBaseCharacter");
}

void FakeGameMap::SaveToFile(const std::string& text)
{
    battleLog.push_back(text);
}

InterfaceCharacterMgr* FakeGameMap::GetFitCharMgr()
{
    if (!managersPresent)
        return nullptr;
    return charMgrOverride ? charMgrOverride : &charMgr;
}

InterfaceCharacterSpriteMgr* FakeGameMap::GetFitCharSpriteMgr()
{
    return managersPresent ? &charSpriteMgr : nullptr;
}

InterfaceMagicSpriteMgr* FakeGameMap::GetFitMagicSpriteMgr()
{
    return managersPresent ? &magicSpriteMgr : nullptr;
}

InterfaceBuffManager* FakeGameMap::GetFitBuffMgr()
{
    if (!managersPresent)
        return nullptr;
    return buffMgrOverride ? buffMgrOverride : &buffMgr;
}

InterfaceCamera* FakeGameMap::GetFitCamera()
{
    return managersPresent ? &camera : nullptr;
}

InterfaceDamageManager* FakeGameMap::GetDamageMgr()
{
    if (!managersPresent)
        return nullptr;
    return damageMgrOverride ? damageMgrOverride : static_cast<InterfaceDamageManager*>(&damageMgr);
}

int FakeGameMap::OnSlowMotion()
{
    calls.push_back("OnSlowMotion");
    return slowMotionAnswer;
}

void FakeGameMap::StartJuQing()
{
    calls.push_back("StartJuQing");
}

void FakeGameMap::DealEventData()
{
    calls.push_back("DealEventData");
}

int FakeGameMap::CheckLevelEnd()
{
    calls.push_back("CheckLevelEnd");
    return endCodeAnswer;
}

void FakeGameMap::CalLevelResultInfo()
{
    calls.push_back("CalLevelResultInfo");
}

void FakeGameMap::WhenLevelEnd(int result)
{
    calls.push_back("WhenLevelEnd(" + std::to_string(result) + ")");
    InterfaceGameMap::WhenLevelEnd(result);
}

void FakeGameMap::Step(bool headless)
{
    AddMapSuperFrames();
    AddMapLogicFrames();
    AddMapLevelFrames();
    Update(headless);
}

} // namespace testsupport

namespace testsupport {

// ---------------------------------------------------------------- unit queries and blocks

namespace {
std::string b(bool v)
{
    return v ? "1" : "0";
}
std::string n(int64_t v)
{
    return std::to_string(v);
}
int sideGroup(int side)
{
    return (side == 0 || side == 2) ? 0 : 1;
}
} // namespace

uint32_t FakeCharacterMgr::GetForceAttackID(int side)
{
    return forceAttack[sideGroup(side)];
}

uint32_t FakeCharacterMgr::GetEnemyForceAttackID(int side)
{
    return forceAttack[1 - sideGroup(side)];
}

bool FakeCharacterMgr::GetCloseHeroBlock(uint32_t id, bool, int, int column, int row, int& outColumn, int& outRow)
{
    m_log.push_back("GetCloseHeroBlock(" + n(id) + "," + n(column) + "," + n(row) + ")");
    if (!heroBlockFound)
        return false;
    outColumn = heroBlockColumn;
    outRow = heroBlockRow;
    return true;
}

void FakeCharacterMgr::AddToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row, int delta)
{
    m_log.push_back("AddToNewBlock(" + b(isHero) + "," + b(isGroupLeader) + "," + n(side) + "," + n(column) +
                    "," + n(row) + "," + n(delta) + ")");
}

void FakeCharacterMgr::RemoveToNewBlock(bool isHero, bool isGroupLeader, int side, int column, int row)
{
    m_log.push_back("RemoveToNewBlock(" + b(isHero) + "," + b(isGroupLeader) + "," + n(side) + "," +
                    n(column) + "," + n(row) + ")");
}

void FakeCharacterMgr::AddSACharacter(int column, int row, uint32_t id)
{
    m_log.push_back("AddSACharacter(" + n(column) + "," + n(row) + "," + n(id) + ")");
}

void FakeBuffManager::AddSkillBuff(InterfaceBaseCharacter* caster, int32_t skillId, int32_t level,
                                   uint32_t mainTargetId, int32_t hitIndex, const DamagetResult& result,
                                   int32_t triggerKind, int32_t side, const HaloData*,
                                   const std::map<uint32_t, InterfaceBaseCharacter*>*, const std::vector<uint32_t>*,
                                   int32_t, int32_t)
{
    skillBuffs.push_back({caster ? caster->GetID() : 0u, skillId, level, mainTargetId, hitIndex, result, triggerKind});
    m_log.push_back("AddSkillBuff(" + n(caster ? caster->GetID() : 0) + "," + n(skillId) + "," + n(level) + "," +
                    n(triggerKind) + "," + n(side) + ")");
}

void FakeBuffManager::PostCalDamage(uint32_t targetId, uint32_t attackerId, int64_t damage)
{
    m_log.push_back("PostCalDamage(" + n(targetId) + "," + n(attackerId) + "," + n(damage) + ")");
}

void FakeBuffManager::CalZhanHunOnActionBegin(InterfaceBaseCharacter* unit)
{
    m_log.push_back("CalZhanHunOnActionBegin(" + n(unit ? unit->GetID() : 0) + ")");
}

void FakeBuffManager::CalZhanHunOnHited(InterfaceBaseCharacter* unit)
{
    m_log.push_back("CalZhanHunOnHited(" + n(unit ? unit->GetID() : 0) + ")");
}

// ---------------------------------------------------------------- fixture road

const RoadLineNode* FakeGameMap::GetNextRoadZone(int side, const NPoint& point) const
{
    if (road.empty())
        return InterfaceGameMap::GetNextRoadZone(side, point);
    if (sideGroup(side) == 0) {
        for (const RoadLineNode& line : road)
            if (line.a.x > point.x)
                return &line;
        return nullptr;
    }
    for (auto it = road.rbegin(); it != road.rend(); ++it)
        if (it->a.x < point.x)
            return &*it;
    return nullptr;
}

const RoadLineNode* FakeGameMap::GetNextRoadZone(const RoadLineNode* zone, int side) const
{
    if (road.empty())
        return InterfaceGameMap::GetNextRoadZone(zone, side);
    if (zone == nullptr || road.empty() || zone < road.data() || zone >= road.data() + road.size())
        return nullptr;
    const size_t index = static_cast<size_t>(zone - road.data());
    if (sideGroup(side) == 0)
        return index + 1 < road.size() ? &road[index + 1] : nullptr;
    return index > 0 ? &road[index - 1] : nullptr;
}

int FakeGameMap::GetCloseRoadLine(int side, const NPoint& point) const
{
    if (road.empty())
        return InterfaceGameMap::GetCloseRoadLine(side, point);
    const RoadLineNode* line = GetNextRoadZone(side, point);
    if (line == nullptr)
        return 0;
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int lane = 1; lane <= MapLanes::kLaneCount; ++lane) {
        const NPoint p = MapLanes::GetLanePoint(*line, lane);
        const int64_t dx = p.x - point.x;
        const int64_t dy = p.y - point.y;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = lane;
        }
    }
    return best;
}

NPoint FakeGameMap::GetCloseRoadPos(int side, int lane, int x) const
{
    if (road.empty())
        return InterfaceGameMap::GetCloseRoadPos(side, lane, x);
    lane = std::max(0, std::min(lane, MapLanes::kLaneCount));
    for (size_t i = 1; i < road.size(); ++i) {
        const NPoint p = MapLanes::GetLanePoint(road[i - 1], lane);
        const NPoint q = MapLanes::GetLanePoint(road[i], lane);
        if (p.x <= x && x <= q.x) {
            if (p.x == q.x)
                return NPoint(x, p.y);
            return NPoint(x, p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x));
        }
    }
    return NPoint();
}

bool FakeGameMap::IsInBattelField(int side, int x, bool both)
{
    if (!battleFieldFromCamera)
        return true;
    return InterfaceGameMap::IsInBattelField(side, x, both);
}

void FakeGameMap::AddMapBlock(int side, bool isGroupLeader, int column, int row, int delta, bool attack)
{
    calls.push_back("AddMapBlock(" + n(side) + "," + b(isGroupLeader) + "," + n(column) + "," + n(row) + "," +
                    n(delta) + "," + b(attack) + ")");
    InterfaceGameMap::AddMapBlock(side, isGroupLeader, column, row, delta, attack);
}

bool FakeGameMap::IsAttackBlock(int side, bool isGroupLeader, int column, int row) const
{
    if (attackBlocks.empty())
        return InterfaceGameMap::IsAttackBlock(side, isGroupLeader, column, row);
    return attackBlocks.count(std::make_tuple(side, column, row)) != 0;
}

} // namespace testsupport
