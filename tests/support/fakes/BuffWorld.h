#pragma once
// The real buff manager over the manager world of FakeManagerWorld.h (real character and damage
// managers on the fake map): the fixture of the buff suites. Effect, skill, hero and war-soul
// rows go into g_Config through the helpers here; the hurt tips the manager shows are recorded.

#include <cstdint>
#include <string>
#include <vector>

#include "DamageRule.h"
#include "FakeManagerWorld.h"
#include "InterfaceBuffManager.h"

namespace testsupport {

// Logs "DealHurtInfo(unit,tip,value)" and keeps every tip.
class TestBuffManager : public InterfaceBuffManager {
public:
    struct Tip {
        uint32_t unit;
        int32_t tip;
        int64_t value;
        bool operator==(const Tip& o) const { return unit == o.unit && tip == o.tip && value == o.value; }
    };

    explicit TestBuffManager(ManagerWorld& world) : m_world(world) {}
    InterfaceCharacterMgr* GetFitCharMgr() override { return &m_world.mgr; }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return &m_world.map.magicSpriteMgr; }
    InterfaceDamageManager* GetDamageMgr() override { return &m_world.damage; }
    InterfaceGameMap* GetFitGameMap() override { return &m_world.map; }
    void DealHurtInfo(InterfaceBaseCharacter* unit, int32_t tip, int64_t value) override;

    std::vector<Tip> tips;

private:
    ManagerWorld& m_world;
};

// A battle of the buff suites: 30 frames per second, 20 x 20 pixel blocks, the stream seeded
// with `seed`, level frame 0. Rows put into g_Config are dropped when the world goes.
class BuffWorld {
public:
    explicit BuffWorld(const std::string& seed = "[13,1,2]");
    ~BuffWorld();
    BuffWorld(const BuffWorld&) = delete;
    BuffWorld& operator=(const BuffWorld&) = delete;

    // A unit of that id and side at (x, y), registered with the character manager, the damage
    // manager (hit points `hp`, attack, defence) and wired to the real buff manager.
    FakeCharacter& AddUnit(uint32_t id, int side, int32_t x, int32_t y, int64_t hp = 1000, int32_t attack = 100,
                           int32_t defence = 0);
    FakeCharacter& Unit(uint32_t id);
    // A hero of that id with a death action (its death runs RemoveCharBuff at once).
    FakeCharacter& AddHero(uint32_t id, int side, int32_t x, int32_t y, int64_t hp = 1000);

    // An effect row: kind (1 buff, 2 debuff), type and apply mode; chance 10000, trigger kind 0,
    // the rest 0 or empty. The row is stored when the test calls Put.
    static EffectBase Effect(int32_t id, int32_t kind, int32_t type, int32_t applyMode = 3);
    static void Put(const EffectBase& effect);
    // A skill row of that kind carrying the effects, target rule 0.
    static void PutSkill(int32_t id, int32_t kind, const std::vector<int32_t>& effects);

    // The level frame becomes `frame`, then one UpdateBuff.
    void StepTo(uint32_t frame);
    // Level frames from the current one + 1 up to `frame`, one UpdateBuff each.
    void RunTo(uint32_t frame);
    uint32_t Frame() const { return world.map.State().m_levelFrames; }
    uint64_t Draws() const { return world.map.State().m_random.GetDrawCount(); }
    // Adds effect `effectId` to unit `unitId` from caster `casterId` with the defaults of a hit.
    void Add(uint32_t unitId, int32_t effectId, uint32_t casterId, bool startNow = false, int32_t level = 0,
             int32_t skillId = 0);
    size_t Count(uint32_t unitId) const { return buffs.GetBuffs(unitId).size(); }

    ManagerWorld world;
    TestBuffManager buffs{world};
};

// A damage or cure rule from its four terms, as effect rows carry them.
inline DamageRule Rule(int64_t flat, int64_t percent = 0, int64_t hpPercent = 0, int64_t refPercent = 0)
{
    DamageRule rule;
    rule.flat = flat;
    rule.percent = percent;
    rule.hpPercent = hpPercent;
    rule.refPercent = refPercent;
    return rule;
}

} // namespace testsupport
