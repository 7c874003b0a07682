#include "MagicWorld.h"

#include <fstream>

#include "FileUtils.h"
#include "Magic_Ref_s.h"
#include "Magic_Show_s.h"
#include "Magic_Unit_s.h"
#include "TempDir.h"

namespace testsupport {

namespace {

std::string n(int64_t v)
{
    return std::to_string(v);
}

std::string at(InterfaceGameMap* map)
{
    return "@" + n(map ? map->GetMapLevelFrames() : 0);
}

} // namespace

// ---------------------------------------------------------------- visual

bool RecordingMagicVisual::setAnimation(const std::string& name, bool)
{
    animation = name;
    return true;
}

void RecordingMagicVisual::UpdateAnimation(int speed)
{
    ++steps;
    speeds.push_back(speed);
    auto it = events.find(steps);
    if (it == events.end() || !m_show || !m_show->reference)
        return;
    Magic_Ref_s* ref = m_show->reference;
    for (const std::string& event : it->second) {
        if (event == "hit") {
            m_show->ClearOwnerLastAttackTarget();
            m_show->OnHitOnce(ref->hitCounter++);
        } else if (event == "shoe") {
            m_show->OnShoeHitOnce(ref->hitCounter++);
        } else if (event == "float") {
            m_show->OnFloatHit(ref->floatCounter++);
        } else if (event == "repel") {
            m_show->OnRepelHit(ref->repelCounter++);
        } else if (event == "complete") {
            m_show->OnCompleteOnce();
        }
    }
}

// ---------------------------------------------------------------- units and managers

void MagicCaster::OnBallHitFrame(uint32_t targetId, int32_t skill, int32_t index, Magic_Show_s*)
{
    m_log.push_back("OnBallHitFrame(" + n(targetId) + "," + n(skill) + "," + n(index) + ")" + at(m_map));
    if (onBallHit)
        onBallHit();
}

DamagetResult MagicCaster::OnEffectHitFrame(InterfaceBaseCharacter* target, int32_t index, Magic_Show_s*)
{
    const uint32_t id = target ? target->GetID() : 0;
    m_log.push_back("OnEffectHitFrame(" + n(id) + "," + n(index) + ")" + at(m_map));
    DamagetResult result;
    auto it = effectDamage.find(id);
    result.value = it == effectDamage.end() ? 0 : it->second;
    return result;
}

void MagicCaster::OnEffectHitFrameFromAnimation(int32_t index, Magic_Show_s*)
{
    m_log.push_back("OnEffectHitFrameFromAnimation(" + n(index) + ")" + at(m_map));
}

void MagicCharacterMgr::MoveMagicToHeiPing(Magic_Show_s* show)
{
    m_log.push_back("MoveMagicToHeiPing(" + n(show && show->reference ? show->reference->id : 0) + ")");
}

void MagicCharacterMgr::MoveMagicToRightLayer(Magic_Show_s* show)
{
    m_log.push_back("MoveMagicToRightLayer(" + n(show && show->reference ? show->reference->id : 0) + ")");
}

void MagicCharacterMgr::OnLianXieHitHappened(int32_t skillId, int32_t hitIndex, int32_t side, Magic_Show_s*)
{
    m_log.push_back("OnLianXieHitHappened(" + n(skillId) + "," + n(hitIndex) + "," + n(side) + ")");
}

void MagicBuffRecorder::AddSkillBuff(InterfaceBaseCharacter* caster, int32_t skillId, int32_t level,
                                     uint32_t mainTargetId, int32_t hitIndex, const DamagetResult& result,
                                     int32_t triggerKind, int32_t side, const HaloData*,
                                     const std::map<uint32_t, InterfaceBaseCharacter*>*, const std::vector<uint32_t>*,
                                     int32_t, int32_t)
{
    calls.push_back(Call{caster ? caster->GetID() : 0, skillId, level, mainTargetId, hitIndex, result, triggerKind, side});
}

Magic_Ref_s* PoolMagicSpriteMgr::CreateMagicRef_s()
{
    return m_map.NEW_Magic_Ref_s();
}

void PoolMagicSpriteMgr::DeleteMagicRef_s(Magic_Ref_s* ref)
{
    m_map.DEL_Magic_Ref_s(ref);
}

Magic_Show_s* PoolMagicSpriteMgr::CreateMagicShow_s()
{
    return poolGives ? m_map.NEW_Magic_Show_s() : nullptr;
}

void PoolMagicSpriteMgr::DeleteMagicShow_s(Magic_Show_s* show)
{
    m_map.DEL_Magic_Show_s(show);
}

Magic_Show_s* PoolMagicSpriteMgr::CreateMagicShow(Magic_Show_s** list, int, uint32_t, Magic_Unit_s* unit, int,
                                                  Magic_Ref_s* ref)
{
    if (!ref)
        return nullptr;
    Magic_Show_s* show = CreateMagicShow_s();
    if (!show)
        return nullptr;
    show->charMgr = &m_charMgr;
    show->reference = ref; // so that makeVisual can tell the cast
    if (makeVisual)
        show->visual = makeVisual(show, unit);
    if (show->visual && unit)
        show->visual->setAnimation(unit->spineAction, false);
    show->next = *list;
    if (*list)
        (*list)->prev = show;
    *list = show;
    return show;
}

void TestMagicManager::StopMagicShow(Magic_Show_s* show)
{
    m_log.push_back("StopMagicShow(" + n(show && show->reference ? show->reference->id : 0) + ")");
}

void TestMagicManager::RemoveTrackTailData(uint32_t refId)
{
    m_log.push_back("RemoveTrackTailData(" + n(refId) + ")");
}

// ---------------------------------------------------------------- world

MagicWorld::MagicWorld() : calls(map.calls)
{
    map.charMgrOverride = &charMgr;
    charMgr.gameMap = &map;
    InterfaceMagicSpriteMgr::Clear();
    sprites.ResetAutoID();
}

MagicWorld::~MagicWorld()
{
    sprites.FinishAllMagic();
    InterfaceMagicSpriteMgr::Clear();
    if (!m_dir.empty())
        platform::FileUtils::GetInstance().setSearchPaths({});
}

int MagicWorld::LoadMagicText(const std::string& xml)
{
    TempDir dir;
    {
        std::ofstream out(dir.file("magicfile.xml"), std::ios::binary);
        out << xml;
    }
    m_dir = dir.path();
    platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
    return InterfaceMagicSpriteMgr::init();
}

MagicCaster& MagicWorld::AddUnit(uint32_t id, int side, int32_t x, int32_t y)
{
    m_units.push_back(std::make_unique<MagicCaster>(&map, calls));
    MagicCaster& unit = *m_units.back();
    unit.SetID(id);
    unit.SetSide(side);
    unit.SetOriginalSide(side);
    unit.SetX(x);
    unit.SetY(y);
    unit.SetHpMax(100);
    unit.SetHp(100);
    unit.SetManagers(&charMgr, &sprites, &buffs, &map.camera, &map.damageMgr);
    charMgr.units[id] = &unit;
    return unit;
}

void MagicWorld::GiveVisuals(bool ignorePosition)
{
    sprites.makeVisual = [this, ignorePosition](Magic_Show_s* show, Magic_Unit_s*) {
        auto* visual = new RecordingMagicVisual(show);
        visual->ignorePosition = ignorePosition;
        visuals.push_back(visual);
        return visual;
    };
}

Magic_Show_s* MagicWorld::Cast(int magicId, uint32_t owner, uint32_t target, int skill, NPoint start,
                               NPoint targetPoint, uint32_t flags)
{
    return sprites.CreateMagic(magicId, flags, 0, owner, target, skill, 0, start, targetPoint, 0, 0, 0, 0);
}

void MagicWorld::Step(bool headless)
{
    map.AddMapSuperFrames();
    map.AddMapLogicFrames();
    map.AddMapLevelFrames();
    manager.Update(headless);
}

int MagicWorld::LiveShows() const
{
    int count = 0;
    for (Magic_Show_s* s = sprites.GetMagicShowList(); s; s = s->next)
        ++count;
    return count;
}

uint32_t MagicWorld::RefsInUse()
{
    uint32_t inUse = 0, peak = 0, bytes = 0;
    map.GetDebugInfo_Magic_Ref_s(inUse, peak, bytes);
    return inUse;
}

uint32_t MagicWorld::ShowsInUse()
{
    uint32_t inUse = 0, peak = 0, bytes = 0;
    map.GetDebugInfo_Magic_Show_s(inUse, peak, bytes);
    return inUse;
}

} // namespace testsupport
