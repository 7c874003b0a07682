#pragma once
// Drives every live magic show of one battle map once per step: counts its frames, places it,
// flies projectiles straight or on a curve, raises a projectile's hit when it arrives, starts
// the show's follow-up nodes when it ends and removes ended shows five seconds later. The client
// and the headless manager supply the managers it works with and the presentation hooks.
//
// `headless` switches off everything that only places or draws; the timing, the flights'
// arrival by frame count and the hits stay, so both runs hit on the same frames.

#include <cstdint>

#include "NPoint.h"

class InterfaceBaseCharacter;
class InterfaceCharacterMgr;
class InterfaceGameMap;
class InterfaceMagicSpriteMgr;
struct Magic_Show_s;

class InterfaceMagicManager {
public:
    InterfaceMagicManager() = default;
    InterfaceMagicManager(const InterfaceMagicManager&) = delete;
    InterfaceMagicManager& operator=(const InterfaceMagicManager&) = delete;

    // ---- Virtual operations, in slot order; the base answers none and does nothing.
    virtual ~InterfaceMagicManager();
    virtual InterfaceCharacterMgr* GetFitCharMgr();
    virtual InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr();
    virtual InterfaceGameMap* GetFitGameMap();
    virtual void StopMagicShow(Magic_Show_s* show);
    virtual void AddTrackTailData(uint32_t refId, int x, int y);
    virtual void RemoveTrackTailData(uint32_t refId);
    virtual void DealBezierRotation(Magic_Show_s* show, float x1, float y1, float x2, float y2);
    virtual void RemoveUnusedPlist();

    // One battle step of every show.
    void Update(bool headless) { DealMagic(headless); }
    void DealMagic(bool headless);

    // One step of one show: 0 when it ended in this step (or has no cast, or for
    // ShowSpecialMagic no unit), 1 otherwise.
    int ShowSpecialMagic(bool headless, Magic_Show_s* show);
    int ShowMagic(bool headless, Magic_Show_s* show);
    bool IsMagicNeedFinish(Magic_Show_s* show);
    // One step of a straight or curve flight: 1 (and `arrived` set) once the show has arrived.
    int DealMagicFlying(bool headless, Magic_Show_s* show, int& arrived);
    int DealBezier(bool headless, Magic_Show_s* show, int& arrived, int speed);
    // The visual's secondary update while the show waits for removal: 1 when there was one.
    int ShowMagicSecondary(Magic_Show_s* show);

    // Forwarded to the magic sprite manager.
    void FinishMagic(Magic_Show_s* show);
    Magic_Show_s* CreateMagic(Magic_Show_s* show);
    void SetNeedFinishMagic(Magic_Show_s* show);

    // The curve of a show that flies on one, through its start, an apex `100 + 50 r` above the
    // higher end and its target (r in [0, 1) from the caller's jitter generator). The target
    // unit's body centre, when it exists, moves the cast's target point. Solved in double
    // precision relative to the start point; a curve that cannot be solved flies straight.
    static void SetupBezier(Magic_Show_s* show, InterfaceBaseCharacter* target, double r);
    // The centre of the visible window in scene units (window size / current scene scale / 2).
    static NPoint ScreenCentreInScene();

private:
    // Pass 1 of DealMagic: finish requests become delete-later, due ones are removed. Answers
    // whether a removed cast asked for its sheets to be released. A headless step passes over
    // the list when no end was asked for and no waiting show is due: nothing in a headless run
    // writes a show's end fields but this pass and SetNeedFinishMagic. The client, whose
    // scripts may write them, always walks.
    bool EndShows(bool headless, InterfaceMagicSpriteMgr& sprites, InterfaceGameMap& map);
    // The show's target this step for a straight flight.
    NPoint FlightTarget(Magic_Show_s* show);
};
