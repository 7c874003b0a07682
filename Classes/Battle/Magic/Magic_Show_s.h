#pragma once
// One live piece of a cast magic: its definition node, placement, flight, play counters and its
// visual, linked into the magic sprite manager's live list. Taken from the map's "Magic_Show_s"
// pool; destroying it deletes its visual. Its hit callbacks are raised by the visual's
// animation events and apply the cast's skill through its owner.

#include <cstdint>

#include "DamagetResult.h"
#include "NPoint.h"

class InterfaceBaseCharacter;
class InterfaceBaseMagicSprite;
class InterfaceCharacterMgr;
class InterfaceGameMap;
struct Magic_Node_s;
struct Magic_Ref_s;
struct Magic_Unit_s;

struct Magic_Show_s {
    Magic_Show_s() = default;
    ~Magic_Show_s();
    Magic_Show_s(const Magic_Show_s&) = delete;
    Magic_Show_s& operator=(const Magic_Show_s&) = delete;

    // ---- Hit callbacks.
    // The cast's skill hits: with 0x40 the owner, with 0x80 the cast's target, with 0x20 or
    // 0x80000 every unit of the cast's target list (an empty list: the owner's ultimate hit from
    // the animation instead, and nothing more); then the skill's buffs after the hits.
    void OnHitOnce(int32_t hitIndex);
    // A link-skill cast's hit.
    void OnShoeHitOnce(int32_t hitIndex);
    // The owner's knock-up or push-back hit `index` of the cast's skill.
    void OnFloatHit(int32_t index);
    void OnRepelHit(int32_t index);
    // The owner's blink move starts or returns.
    void OnShunYiGo(int32_t index);
    void OnShunYiBack(int32_t index);
    // One more completed play.
    void OnCompleteOnce();
    // The unit with that id leaves the cast's combo targets: its entry, when its count is 1,
    // is cleared.
    void RemoveFromComboTarget(uint32_t id);
    // The cast forgets the units it has already hit.
    void ClearOwnerLastAttackTarget();
    // True outside a black screen; during one, only a show whose cast is on that black screen
    // (ultimate or link) acts, and during a burst cut-in none does.
    bool IsCanAct(InterfaceGameMap* map) const;

    // ---- Forwarded to the visual when there is one, or to the character manager.
    void SetVisible(bool visible);
    void StopParticleSystem();
    void DisableLoop();
    void MoveMagicToHeiPing();
    void MoveMagicToRightLayer();

    // The cast's owner and target units, or null.
    InterfaceBaseCharacter* FindOwner() const;
    InterfaceBaseCharacter* FindTarget() const;

    // Script access.
    uint16_t GetCycles() const { return cycle; }
    uint32_t GetDeleteFrame() const { return deleteFrame; }
    void SetDeleteFrame(uint32_t frame) { deleteFrame = frame; }
    int32_t GetFrameEnd() const { return frameEnd; }
    void SetFrameEnd(int32_t frame) { frameEnd = frame; }
    bool IsNeedFinish() const { return needFinish; }
    void SetNeedFinish(bool finish) { needFinish = finish; }
    bool IsDeleteLater() const { return deleteLater; }
    void SetDeleteLater(bool later) { deleteLater = later; }
    bool IsLogicFinish() const { return logicFinish; }
    void SetLogicFinish(bool finish) { logicFinish = finish; }

    Magic_Node_s* node = nullptr;
    Magic_Ref_s* reference = nullptr;
    Magic_Unit_s* unit = nullptr;
    InterfaceBaseMagicSprite* visual = nullptr; // owned
    InterfaceCharacterMgr* charMgr = nullptr;
    uint32_t flags = 0; // the node's flags or'ed with the cast's
    bool follow = false;
    bool flyToFoot = false;
    bool noHitDamage = false;
    NPoint moveOffset;
    int32_t frameEnd = 0; // life limit in frames, 0 = none
    int32_t frames = 0;
    int32_t rotation = 0;
    int32_t speed = 0;
    int32_t flySpeed = 1;
    uint16_t cycle = 0;
    int32_t flightFrames = 1;
    uint16_t completedPlays = 0;
    uint8_t alpha = 0;
    bool flipped = false;
    bool needFinish = false;
    bool fixedFacing = false;
    bool deleteLater = false;
    uint32_t deleteFrame = 0;
    NPoint positionOffset;
    int32_t sound = 0;
    int16_t scale = 0;
    int32_t frameCounter = 0;
    // The flight curve y = a x^2 + b x + c, in coordinates relative to the flight's start point.
    float curveA = 0.0f;
    float curveB = 0.0f;
    float curveC = 0.0f;
    bool logicFinish = false;
    NPoint lastPosition;
    Magic_Show_s* prev = nullptr;
    Magic_Show_s* next = nullptr;
    // Removed while the live list was being walked: no longer acts, freed when the walk ends.
    bool removalPending = false;
};
