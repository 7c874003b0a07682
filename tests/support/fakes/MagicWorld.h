#pragma once
// Fakes for the magic suites: a magic sprite manager that makes its records from the map's pools
// the way the headless one does and gives shows a recording visual (or none), a visual whose
// animation steps raise scripted events, units that record the skill hits magic raises, and the
// magic manager over them. MagicWorld wires them to one fake map.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeBattle.h"
#include "FakeCharacterWorld.h"
#include "InterfaceBaseMagicSprite.h"
#include "InterfaceMagicManager.h"
#include "InterfaceMagicSpriteMgr.h"

namespace testsupport {

// A positional visual (IgnorePosition false unless set) that records what the logic asks of it.
// Its animation steps count; at a scripted step it raises an event on its show: "hit" (the
// cast's hit counter, then +1), "shoe", "float", "repel" (their counters likewise), "complete".
class RecordingMagicVisual : public InterfaceBaseMagicSprite {
public:
    explicit RecordingMagicVisual(Magic_Show_s* show) : m_show(show) {}

    void setFlippedX(bool flipped) override { m_flipped = flipped; }
    bool IsFilppedX() override { return m_flipped; }
    void SetZorder(int zorder) override { zorders.push_back(zorder); }
    bool setAnimation(const std::string& name, bool loop) override;
    void UpdateAnimation(int speed) override;
    void SetPosition(NPoint position) override { positions.push_back(position); }
    bool IgnorePosition() override { return ignorePosition; }
    void UpdateSecondary() override { ++secondaryUpdates; }

    bool ignorePosition = false;
    std::map<int, std::vector<std::string>> events; // animation step (1 = first) -> events
    int steps = 0;
    int secondaryUpdates = 0;
    std::vector<int> speeds;
    std::vector<NPoint> positions;
    std::vector<int> zorders;
    std::string animation;

private:
    Magic_Show_s* m_show;
    bool m_flipped = false;
};

// Records the skill hits magic raises, each with the map's level frame:
// "OnBallHitFrame(target,skill,index)@frame", "OnEffectHitFrame(target,index)@frame",
// "OnEffectHitFrameFromAnimation(index)@frame", "OnShunYiGo", "OnShunYiBack".
class MagicCaster : public FakeCharacter {
public:
    MagicCaster(InterfaceGameMap* map, CallLog& log) : FakeCharacter(map, log), m_map(map), m_log(log) {}
    void OnBallHitFrame(uint32_t targetId, int32_t skill, int32_t index, Magic_Show_s* show) override;
    DamagetResult OnEffectHitFrame(InterfaceBaseCharacter* target, int32_t index, Magic_Show_s* show) override;
    void OnEffectHitFrameFromAnimation(int32_t index, Magic_Show_s* show) override;
    void OnShunYiGo() override { m_log.push_back("OnShunYiGo"); }
    void OnShunYiBack() override { m_log.push_back("OnShunYiBack"); }
    NPoint GetHandPos() override { return handPos; }
    NPoint GetHeadTop() override { return headTop; }
    NPoint GetBodyCenter() override { return bodyCentre; }
    void SetFloatOffset(NPoint offset) { m_ptFloatOffset = offset; }

    NPoint handPos;
    NPoint headTop;
    NPoint bodyCentre;

    // The amount OnEffectHitFrame answers per target id (0 when not listed).
    std::map<uint32_t, int32_t> effectDamage;
    // Called inside OnBallHitFrame (a hit that ends the level or finishes shows).
    std::function<void()> onBallHit;
    // Sets the record the way the skill data would.
    void SetSkillSlots(int32_t attack, int32_t attackLevel, int32_t effect, int32_t effectLevel)
    {
        SetAttackSkill(attack, attackLevel);
        SetEffectSkill(effect, effectLevel);
    }

private:
    InterfaceGameMap* m_map;
    CallLog& m_log;
};

// Logs "MoveMagicToHeiPing(refId)", "MoveMagicToRightLayer(refId)" and
// "OnLianXieHitHappened(skill,index,side)"; its buff manager is the map's.
class MagicCharacterMgr : public FakeCharacterMgr {
public:
    MagicCharacterMgr(CallLog& log, InterfaceBuffManager* buffs) : FakeCharacterMgr(log), m_log(log), m_buffs(buffs) {}
    InterfaceBuffManager* GetFitBuffMgr() override { return m_buffs; }
    void MoveMagicToHeiPing(Magic_Show_s* show) override;
    void MoveMagicToRightLayer(Magic_Show_s* show) override;
    void OnLianXieHitHappened(int32_t skillId, int32_t hitIndex, int32_t side, Magic_Show_s* show) override;

private:
    CallLog& m_log;
    InterfaceBuffManager* m_buffs;
};

// Records every AddSkillBuff call whole.
class MagicBuffRecorder : public FakeBuffManager {
public:
    struct Call {
        uint32_t caster;
        int32_t skill;
        int32_t level;
        uint32_t mainTarget;
        int32_t hitIndex;
        DamagetResult result;
        int32_t triggerKind;
        int32_t side;
    };
    explicit MagicBuffRecorder(CallLog& log) : FakeBuffManager(log) {}
    void AddSkillBuff(InterfaceBaseCharacter* caster, int32_t skillId, int32_t level, uint32_t mainTargetId,
                      int32_t hitIndex, const DamagetResult& result, int32_t triggerKind, int32_t side,
                      const HaloData* halo = nullptr,
                      const std::map<uint32_t, InterfaceBaseCharacter*>* targetMap = nullptr,
                      const std::vector<uint32_t>* attackers = nullptr, int32_t soulId = 0,
                      int32_t soulLevel = 0) override;
    std::vector<Call> calls;
};

// Records from the map's pools; the show's visual comes from `makeVisual` (none when it answers
// null or is empty), as the headless manager makes one from the unit's name.
class PoolMagicSpriteMgr : public InterfaceMagicSpriteMgr {
public:
    PoolMagicSpriteMgr(InterfaceGameMap& map, InterfaceCharacterMgr& charMgr) : m_map(map), m_charMgr(charMgr) {}

    Magic_Ref_s* CreateMagicRef_s() override;
    void DeleteMagicRef_s(Magic_Ref_s* ref) override;
    Magic_Show_s* CreateMagicShow_s() override;
    void DeleteMagicShow_s(Magic_Show_s* show) override;
    void DeleteMagicShow(Magic_Show_s*) override {}
    void AddMagicShow(Magic_Show_s*) override {}
    InterfaceCharacterMgr* GetFitCharMgr() override { return &m_charMgr; }
    InterfaceGameMap* GetFitGameMap() override { return &m_map; }
    Magic_Show_s* CreateMagicShow(Magic_Show_s** list, int magicId, uint32_t flags, Magic_Unit_s* unit, int variant,
                                  Magic_Ref_s* ref) override;

    std::function<InterfaceBaseMagicSprite*(Magic_Show_s*, Magic_Unit_s*)> makeVisual;
    // With false, CreateMagicShow_s answers null (an exhausted pool).
    bool poolGives = true;

private:
    InterfaceGameMap& m_map;
    InterfaceCharacterMgr& m_charMgr;
};

class TestMagicManager : public InterfaceMagicManager {
public:
    TestMagicManager(InterfaceGameMap& map, InterfaceCharacterMgr& charMgr, InterfaceMagicSpriteMgr& sprites, CallLog& log)
        : m_map(map), m_charMgr(charMgr), m_sprites(sprites), m_log(log) {}
    InterfaceCharacterMgr* GetFitCharMgr() override { return &m_charMgr; }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return &m_sprites; }
    InterfaceGameMap* GetFitGameMap() override { return &m_map; }
    // Logged as "StopMagicShow(refId)", "RemoveTrackTailData(refId)", "RemoveUnusedPlist".
    void StopMagicShow(Magic_Show_s* show) override;
    void RemoveTrackTailData(uint32_t refId) override;
    void RemoveUnusedPlist() override { m_log.push_back("RemoveUnusedPlist"); }

private:
    InterfaceGameMap& m_map;
    InterfaceCharacterMgr& m_charMgr;
    InterfaceMagicSpriteMgr& m_sprites;
    CallLog& m_log;
};

// One fake map with the magic fakes above. The magic definitions are process-wide: the world
// clears them when it is made and when it goes.
class MagicWorld {
public:
    MagicWorld();
    ~MagicWorld();
    MagicWorld(const MagicWorld&) = delete;
    MagicWorld& operator=(const MagicWorld&) = delete;

    // Loads "magicfile.xml" from this text (through a temporary folder on the search paths).
    int LoadMagicText(const std::string& xml);
    // A unit of that id and side at (x, y), registered with the character manager.
    MagicCaster& AddUnit(uint32_t id, int side, int32_t x, int32_t y);
    // Every show gets a RecordingMagicVisual, kept in `visuals` (in creation order).
    void GiveVisuals(bool ignorePosition = false);
    // Casts as a skill would: owner, target, skill, the given points, side 0.
    Magic_Show_s* Cast(int magicId, uint32_t owner, uint32_t target, int skill, NPoint start = NPoint(),
                       NPoint targetPoint = NPoint(), uint32_t flags = 0);
    // One step the way the headless loop runs it: super, logic and level frame +1, then the
    // magic manager's Update.
    void Step(bool headless);
    int LiveShows() const;
    uint32_t RefsInUse();
    uint32_t ShowsInUse();

    FakeGameMap map;
    CallLog& calls;
    MagicBuffRecorder buffs{calls};
    MagicCharacterMgr charMgr{calls, &buffs};
    PoolMagicSpriteMgr sprites{map, charMgr};
    TestMagicManager manager{map, charMgr, sprites, calls};
    std::vector<RecordingMagicVisual*> visuals; // owned by their shows

private:
    std::vector<std::unique_ptr<MagicCaster>> m_units;
    std::string m_dir;
};

} // namespace testsupport
