#include "FakeManagerWorld.h"

#include "ConstConfig.h"

namespace testsupport {

// ---------------------------------------------------------------- character manager

InterfaceBaseCharacter* TestCharacterMgr::FindPXCharacterByID(uint32_t id)
{
    if (id == 0)
        return nullptr;
    auto it = m_characters.find(id);
    return it == m_characters.end() ? nullptr : it->second;
}

void TestCharacterMgr::MoveCharToCharLayer(InterfaceBaseCharacter* unit)
{
    m_log.push_back("MoveCharToCharLayer(" + std::to_string(unit ? unit->GetID() : 0) + ")");
}

void TestCharacterMgr::OnKillHappened(InterfaceBaseCharacter* attacker, InterfaceBaseCharacter* target)
{
    m_log.push_back("OnKillHappened(" + std::to_string(attacker ? attacker->GetID() : 0) + "," +
                    std::to_string(target ? target->GetID() : 0) + ")");
}

void TestCharacterMgr::OnUpdateSuperSkillCooldown(int32_t frames)
{
    m_log.push_back("OnUpdateSuperSkillCooldown(" + std::to_string(frames) + ")");
}

void TestCharacterMgr::ChangeBtHeroState(int buttonIndex, int state, bool on)
{
    m_log.push_back("ChangeBtHeroState(" + std::to_string(buttonIndex) + "," + std::to_string(state) + "," +
                    (on ? "1" : "0") + ")");
}

void TestCharacterMgr::DealCameraPosition()
{
    if (realCameraFollow)
        InterfaceCharacterMgr::DealCameraPosition();
    else
        m_log.push_back("DealCameraPosition");
}

std::pair<bool, int64_t> TestCharacterMgr::PXReduceHp(int code, int64_t amount, uint32_t targetId,
                                                      uint32_t attackerId, float delay, bool show)
{
    reduceCalls.push_back({code, amount, targetId, attackerId, m_map.GetMapLevelFrames()});
    return InterfaceCharacterMgr::PXReduceHp(code, amount, targetId, attackerId, delay, show);
}

void TestCharacterMgr::Add(FakeCharacter& unit)
{
    RegisterCharacter(&unit);
    const int column = unit.GetRealBlockX();
    const int row = unit.GetRealBlockY();
    unit.mapNext = GetSimpleCharacterHead(column, row);
    SetBlockHead(column, row, &unit);
}

void TestCharacterMgr::Unlink(FakeCharacter& unit)
{
    const int column = unit.GetRealBlockX();
    const int row = unit.GetRealBlockY();
    InterfaceBaseCharacter* head = GetSimpleCharacterHead(column, row);
    if (head == &unit) {
        SetBlockHead(column, row, unit.mapNext);
    } else {
        for (InterfaceBaseCharacter* cur = head; cur; cur = cur->GetMapNext()) {
            auto* fake = static_cast<FakeCharacter*>(cur);
            if (fake->mapNext == &unit) {
                fake->mapNext = unit.mapNext;
                break;
            }
        }
    }
    unit.mapNext = nullptr;
}

void TestCharacterMgr::MoveToCell(FakeCharacter& unit, int column, int row)
{
    Unlink(unit);
    unit.SetRealBlock(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    unit.mapNext = GetSimpleCharacterHead(column, row);
    SetBlockHead(column, row, &unit);
}

void TestCharacterMgr::Forget(uint32_t id)
{
    auto* unit = static_cast<FakeCharacter*>(FindPXCharacterByID(id));
    if (!unit)
        return;
    Unlink(*unit);
    UnregisterCharacter(id);
}

// ---------------------------------------------------------------- damage manager

float TestDamageManager::DrawHitRoll()
{
    ++draws;
    if (!rolls.empty()) {
        const float roll = rolls.front();
        rolls.pop_front();
        return roll;
    }
    return InterfaceDamageManager::DrawHitRoll();
}

const SkillBase* TestDamageManager::FindSkill(int skillId)
{
    auto it = skills.find(skillId);
    return it != skills.end() ? &it->second : InterfaceDamageManager::FindSkill(skillId);
}

const WeatherConfigData* TestDamageManager::FindWeather(int weatherId)
{
    auto it = weathers.find(weatherId);
    return it != weathers.end() ? &it->second : InterfaceDamageManager::FindWeather(weatherId);
}

// ---------------------------------------------------------------- world

ManagerWorld::ManagerWorld() : calls(map.calls), mgr(map, map.calls), damage(map, mgr, map.buffMgr)
{
    map.charMgrOverride = &mgr;
    map.damageMgrOverride = &damage;
}

FakeCharacter& ManagerWorld::MakeUnit(uint32_t id, int side, int32_t x, int32_t y)
{
    m_units.push_back(std::make_unique<FakeCharacter>(&map, calls));
    FakeCharacter& unit = *m_units.back();
    unit.SetID(id);
    unit.SetSide(side);
    unit.SetOriginalSide(side);
    unit.SetX(x);
    unit.SetY(y);
    const int bw = GCONST.MAPBLOCKWIDTH > 0 ? GCONST.MAPBLOCKWIDTH : 1;
    const int bh = GCONST.MAPBLOCKHEIGHT > 0 ? GCONST.MAPBLOCKHEIGHT : 1;
    unit.SetRealBlock(static_cast<uint8_t>(x / bw), static_cast<uint8_t>(y / bh));
    unit.SetManagers(&mgr, &map.magicSpriteMgr, &map.buffMgr, &map.camera, &damage);
    return unit;
}

FakeCharacter& ManagerWorld::AddUnit(uint32_t id, int side, int32_t x, int32_t y, int64_t hp)
{
    FakeCharacter& unit = MakeUnit(id, side, x, y);
    unit.SetHpMax(hp);
    unit.SetHp(hp);
    mgr.Add(unit);
    return unit;
}

} // namespace testsupport
