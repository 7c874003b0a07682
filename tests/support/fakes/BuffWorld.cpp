#include "BuffWorld.h"

#include "AttrDetail.h"
#include "ConfigData.h"
#include "ConstConfig.h"

namespace testsupport {

void TestBuffManager::DealHurtInfo(InterfaceBaseCharacter* unit, int32_t tip, int64_t value)
{
    const uint32_t id = unit ? unit->GetID() : 0;
    tips.push_back({id, tip, value});
    m_world.calls.push_back("DealHurtInfo(" + std::to_string(id) + "," + std::to_string(tip) + "," +
                            std::to_string(value) + ")");
}

BuffWorld::BuffWorld(const std::string& seed)
{
    GCONST.Reset();
    g_Config.Reset();
    GCONST.CURRENTFRAMEPERSECOND = 30;
    GCONST.MAPBLOCKWIDTH = 20;
    GCONST.MAPBLOCKHEIGHT = 20;
    world.map.State().m_superFrames = 1;
    world.map.State().m_logicFrames = 1;
    world.map.State().m_levelFrames = 0;
    world.map.SetMapRandSeed(seed);
    world.map.battleFieldFromCamera = false;
    world.map.buffMgrOverride = &buffs;
    world.damage.buffsOverride = &buffs;
}

BuffWorld::~BuffWorld()
{
    buffs.Clear();
    g_Config.Reset();
    GCONST.Reset();
}

FakeCharacter& BuffWorld::AddUnit(uint32_t id, int side, int32_t x, int32_t y, int64_t hp, int32_t attack,
                                  int32_t defence)
{
    FakeCharacter& unit = world.AddUnit(id, side, x, y, hp);
    unit.SetManagers(&world.mgr, &world.map.magicSpriteMgr, &buffs, &world.map.camera, &world.damage);
    AttrDetail attr;
    attr._xLife = hp;
    attr._xCurLife = hp;
    attr.nAttack = attack;
    attr.nDefense = defence;
    world.damage.AddChar(id, attr);
    return unit;
}

FakeCharacter& BuffWorld::AddHero(uint32_t id, int side, int32_t x, int32_t y, int64_t hp)
{
    FakeCharacter& unit = AddUnit(id, side, x, y, hp);
    unit.SetBeHero(true);
    unit.SetHasDeathAction(true);
    world.mgr.AddHeroArray(id);
    return unit;
}

FakeCharacter& BuffWorld::Unit(uint32_t id)
{
    return *static_cast<FakeCharacter*>(world.mgr.FindPXCharacterByID(id));
}

EffectBase BuffWorld::Effect(int32_t id, int32_t kind, int32_t type, int32_t applyMode)
{
    EffectBase effect;
    effect.m_id = id;
    effect.m_kind = kind;
    effect.m_effectType = type;
    effect.m_applyMode = applyMode;
    effect.m_baseChance = 10000;
    return effect;
}

void BuffWorld::Put(const EffectBase& effect)
{
    g_Config.PutEffectBase(effect);
}

void BuffWorld::PutSkill(int32_t id, int32_t kind, const std::vector<int32_t>& effects)
{
    SkillBase skill;
    skill.m_id = id;
    skill.m_kind = kind;
    skill.m_effectList = effects;
    g_Config.PutSkillBase(skill);
}

void BuffWorld::StepTo(uint32_t frame)
{
    world.map.State().m_levelFrames = frame;
    buffs.UpdateBuff();
}

void BuffWorld::RunTo(uint32_t frame)
{
    while (world.map.State().m_levelFrames < frame) {
        ++world.map.State().m_levelFrames;
        buffs.UpdateBuff();
    }
}

void BuffWorld::Add(uint32_t unitId, int32_t effectId, uint32_t casterId, bool startNow, int32_t level,
                    int32_t skillId)
{
    buffs.AddBuff(unitId, 0, effectId, skillId, level, DamagetResult(), casterId, startNow, false, 0, nullptr, 0, 0);
}

} // namespace testsupport
