#include "IntegrationWorld.h"

#include <algorithm>

#include "BTNode.h"
#include "ConfigData.h"
#include "ConstConfig.h"
#include "PXLevelReader.h"
#include "PXMapReader.h"

namespace testsupport {

// ---------------------------------------------------------------- unit

InterfaceGameMap* IntegrationUnit::GetFitGameMap()
{
    return &m_map;
}

void IntegrationUnit::OnScriptedHitFrame()
{
    ++hitFrames;
    // The hit event the attack's animation would carry: the skill-hit rules pick the targets.
    const int32_t action = GetCurAction().m_wAction;
    const char* event = action == ActionNumber::kUltimate ? "Event_effecthit"
                        : ActionNumber::IsCombo(action)   ? "Event_attackframe1"
                                                          : "Event_attackframe";
    if (InterfaceCharAnimator* animator = GetAnimator())
        animator->OnTrackEvent(0, event);
}

// ---------------------------------------------------------------- animator

void IntegrationAnimator::UpdateAnimation(int32_t speed, bool skip, int32_t frames)
{
    StepFrameEvents();
    if (skip || action == 1 || action == 2)
        return;
    m_elapsed += int64_t(frames) * std::max<int64_t>(0, (int64_t(speed) + 10000) / 1000);
    const bool attack = action >= 5 && action <= 11;
    if (attack && !m_hitDone && m_elapsed >= kHitFrame * 10) {
        m_hitDone = true;
        m_unit->OnScriptedHitFrame();
    }
    // The hit frame may have started another action (a reaction of the unit itself).
    if (m_elapsed >= kActionFrames * 10 && action != 1 && action != 2) {
        m_elapsed = 0;
        action = 0;
        m_unit->OnFinishCurAction();
    }
}

int32_t IntegrationAnimator::SetAnimation(int32_t newAction, bool)
{
    if (GetActionAnimationName(newAction) == nullptr)
        return 0;
    StartActionEvents(newAction);
    action = newAction;
    m_elapsed = 0;
    m_hitDone = false;
    return 1;
}

// ---------------------------------------------------------------- character manager

IntegrationCharacterMgr::~IntegrationCharacterMgr() = default;

InterfaceBaseCharacter* IntegrationCharacterMgr::FindPXCharacterByID(uint32_t id)
{
    if (id == 0)
        return nullptr;
    auto it = m_characters.find(id);
    return it == m_characters.end() ? nullptr : it->second;
}

InterfaceGameMap* IntegrationCharacterMgr::GetFitGameMap()
{
    return &m_map;
}
InterfaceDamageManager* IntegrationCharacterMgr::GetDamageMgr()
{
    return m_map.GetDamageMgr();
}
InterfaceBuffManager* IntegrationCharacterMgr::GetFitBuffMgr()
{
    return m_map.GetFitBuffMgr();
}
InterfaceMagicSpriteMgr* IntegrationCharacterMgr::GetFitMagicSpriteMgr()
{
    return m_map.GetFitMagicSpriteMgr();
}
InterfaceCamera* IntegrationCharacterMgr::GetFitCamera()
{
    return m_map.GetFitCamera();
}
InterfaceCharacterSpriteMgr* IntegrationCharacterMgr::GetFitCharSpriteMgr()
{
    return m_map.GetFitCharSpriteMgr();
}

std::pair<bool, int64_t> IntegrationCharacterMgr::PXReduceHp(int code, int64_t amount, uint32_t targetId,
                                                             uint32_t attackerId, float delay, bool show)
{
    const std::pair<bool, int64_t> result =
        InterfaceCharacterMgr::PXReduceHp(code, amount, targetId, attackerId, delay, show);
    hpChanges.push_back({code, amount, targetId, attackerId, result.first, result.second});
    return result;
}

void IntegrationCharacterMgr::Unlink(IntegrationUnit& unit)
{
    for (int column = 0; column < kBlockColumns; ++column)
        for (int row = 0; row < kBlockRows; ++row) {
            InterfaceBaseCharacter* head = GetSimpleCharacterHead(column, row);
            if (head == &unit) {
                SetBlockHead(column, row, unit.m_mapNext);
                unit.m_mapNext = nullptr;
                return;
            }
            for (auto* cur = static_cast<IntegrationUnit*>(head); cur; cur = cur->m_mapNext)
                if (cur->m_mapNext == &unit) {
                    cur->m_mapNext = unit.m_mapNext;
                    unit.m_mapNext = nullptr;
                    return;
                }
        }
}

void IntegrationCharacterMgr::LinkAtHead(IntegrationUnit& unit, int column, int row)
{
    unit.m_mapNext = static_cast<IntegrationUnit*>(GetSimpleCharacterHead(column, row));
    SetBlockHead(column, row, &unit);
}

void IntegrationCharacterMgr::AddSACharacter(int column, int row, uint32_t id)
{
    auto* unit = static_cast<IntegrationUnit*>(FindPXCharacterByID(id));
    if (!unit || !IsOnGrid(column, row))
        return;
    Unlink(*unit);
    LinkAtHead(*unit, column, row);
}

IntegrationUnit& IntegrationCharacterMgr::AddHero(std::unique_ptr<IntegrationUnit> owned)
{
    IntegrationUnit& unit = *owned;
    m_units.push_back(std::move(owned));
    LinkAtHead(unit, unit.GetRealBlockX(), unit.GetRealBlockY());
    RegisterCharacter(&unit);
    AddHeroArray(unit.GetID());
    AddToNewBlock(true, false, unit.GetSide(), unit.GetRealBlockX(), unit.GetRealBlockY(), 1);
    return unit;
}

// ---------------------------------------------------------------- damage manager

InterfaceCharacterMgr* IntegrationDamageManager::GetFitCharMgr()
{
    return m_map.GetFitCharMgr();
}
InterfaceBuffManager* IntegrationDamageManager::GetFitBuffMgr()
{
    return m_map.GetFitBuffMgr();
}
InterfaceGameMap* IntegrationDamageManager::GetFitGameMap()
{
    return &m_map;
}

// ---------------------------------------------------------------- map

IntegrationMap::IntegrationMap() : damageMgr(*this), charMgr(*this) {}

IntegrationMap::~IntegrationMap()
{
    damageMgr.ClearAllChar();
}

void IntegrationMap::SetLevelStart(bool start)
{
    if (!start) {
        m_levelStart = false;
        damageMgr.ClearAllChar();
        return;
    }
    m_levelStart = true;
    ResetAutoID();
    ResetAllMapFrames();
    camera.SetX(0);
    SetMapRandSeed(m_randomSeedText);
    m_levelEnd = false;
    m_logicLevelEnd = false;
    m_buildCreated = false;
    m_heroBorn = false;
    m_luckyAngerGiven = false;
    m_everyoneIdle = 0;
    camera.ResumeCamera(true);
    m_blockGrid.Clear();
}

bool IntegrationMap::PrepareCopy(int battleType, int copyId, int playerLevel)
{
    if (!SetInLevel(battleType, copyId, playerLevel, 0, 0))
        return false;
    if (!PXMapReader::LoadPXMap(m_mapName, m_mapTmxData))
        return false;
    if (!PXLevelReader::ReadPXLevel(m_chapter, m_level, m_copyType, m_levelData))
        return false;
    InitCamera();
    return true;
}

IntegrationUnit* IntegrationMap::CreateHero(int heroId, int side, int x, int y, const AttrDetail& attr)
{
    const CharBase* base = g_Config.GetCharBase(heroId);
    if (!base)
        return nullptr;
    auto owned = std::make_unique<IntegrationUnit>(*this);
    IntegrationUnit& unit = *owned;
    unit.SetID(static_cast<uint32_t>(charMgr.GetAutoID()));
    unit.SetHeroID(heroId);
    unit.SetModelName(base->m_modelName);
    unit.SetXY(x, y);
    unit.SetSide(side);
    unit.SetOriginalSide(side);
    unit.SetBeHero(true);
    unit.SetMelee(base->IsMelee());
    unit.SetSearchRange(base->m_searchMode, base->m_alertRange, base->m_searchRadius, base->m_searchWidth,
                        base->m_searchHeight);
    unit.SetAttackSkill(base->m_attackSkill, 1);
    unit.SetComboSkill(base->m_comboSkill, 1);
    unit.SetEffectSkill(base->m_effectSkill, 1);
    unit.SetJob(base->m_job);
    unit.SetGender(base->m_gender);
    unit.SetCamp(base->m_camp);
    unit.SetAntiBuffFlag(base->m_antiBuffFlags);
    unit.SetSkillSpeakSound(base->m_speakSound);
    unit.SetActionSpeed(base->m_maxCombo, base->m_comboSpeeds);
    if (GCONST.CURRENTFRAMEPERSECOND > 0)
        unit.SetMoveSpeed(base->m_moveSpeed / GCONST.CURRENTFRAMEPERSECOND);
    const int lane = GetCloseRoadLine(side, NPoint(x, y));
    unit.SetPosLine(lane);
    unit.SetOriginalPosLine(lane);
    unit.SetHpMax(attr._xLife);
    unit.SetHp(attr._xLife);
    unit.SetAnimator(std::make_unique<IntegrationAnimator>(&unit));
    unit.SetManagers(&charMgr, &magicSpriteMgr, &buffMgr, &camera, &damageMgr);
    if (side == 1) {
        unit.SetFacing(1);
        unit.SetBodyFlipX(true);
    }
    const int bw = GCONST.MAPBLOCKWIDTH > 0 ? GCONST.MAPBLOCKWIDTH : 1;
    const int bh = GCONST.MAPBLOCKHEIGHT > 0 ? GCONST.MAPBLOCKHEIGHT : 1;
    // The cell is the creation's own; only later moves go through SetRealBlockXY.
    unit.SetCreationCell(static_cast<uint8_t>(std::clamp(x / bw, 0, kBlockColumns - 1)),
                         static_cast<uint8_t>(std::clamp(y / bh, 0, kBlockRows - 1)));
    damageMgr.AddChar(unit.GetID(), attr);
    charMgr.AddHero(std::move(owned));
    return &unit;
}

void IntegrationMap::PrepareCameraRange()
{
    if (m_mapTmxData.fixCenter)
        return;
    const int32_t c = std::max(m_mapTmxData.centerLeft, std::min(camera.GetX(), m_mapTmxData.centerRight));
    camera.SetValidRange(c - GCONST.CAMERAWIDTH / 2, c + GCONST.CAMERAWIDTH / 2, c);
}

void IntegrationMap::Step()
{
    AddMapSuperFrames();
    AddMapLogicFrames();
    if (!m_levelStart)
        return;
    m_animFrameOffset = 0;
    if (IsLevelPause())
        return;
    if (!IsHeiPing())
        PrepareCameraRange();
    if (!IsHeiPing() && !IsEveryoneIdle(true) && !IsLinkSkillPause())
        AddMapLevelFrames();
    camera.Update();
    Update(true);
    charMgr.Update(true);
}

int16_t IntegrationMap::GetBlockCounter(int column, int row, int counter) const
{
    return static_cast<int16_t>(m_blockGrid.GetCounter(column, row, counter));
}

// ---------------------------------------------------------------- scripted decision

namespace {

using namespace PX::AI::BehaviorTree;

class ScriptedTask : public Task {
public:
    explicit ScriptedTask(const std::function<void(InterfaceBaseCharacter&)>& decide) : m_decide(decide) {}
    void OnInit(const PX::AnyData&) override {}
    int OnUpdate(const PX::AnyData& input, PX::AnyData&) override
    {
        InterfaceBaseCharacter** slot = input.Get<InterfaceBaseCharacter*>();
        if (!slot || !*slot)
            return kFailure;
        m_decide(**slot);
        return kSuccess;
    }
    void OnTerminate(const PX::AnyData&) override {}

private:
    const std::function<void(InterfaceBaseCharacter&)>& m_decide;
};

class ScriptedNode : public BTNode {
public:
    explicit ScriptedNode(std::function<void(InterfaceBaseCharacter&)> decide) : m_decide(std::move(decide)) {}
    Task* CreateTask() override
    {
        return CachedTask([this] { return new ScriptedTask(m_decide); });
    }
    void DestroyTask(Task* task) override { DeleteTask(task); }

private:
    std::function<void(InterfaceBaseCharacter&)> m_decide;
};

} // namespace

std::unique_ptr<PX::AI::BehaviorTree::BTNode> MakeScriptedTree(std::function<void(InterfaceBaseCharacter&)> decide)
{
    return std::make_unique<ScriptedNode>(std::move(decide));
}

} // namespace testsupport
