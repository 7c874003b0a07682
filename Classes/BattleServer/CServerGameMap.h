#pragma once
// The headless battle map: the InterfaceGameMap logic over headless managers whose visual
// operations do nothing and whose animations are event timelines. It owns its seven managers
// and its unit pool; a second map (as tests make) shares nothing with it. One process-wide
// instance, g_ServerGameMap, is the headless runner's; only the runner's worker touches it while
// a battle runs.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CServerBaseCharacter.h"
#include "CServerBuffManager.h"
#include "CServerCamera.h"
#include "CServerCharacterMgr.h"
#include "CServerCharacterSpriteMgr.h"
#include "CServerDamageManager.h"
#include "CServerMagicManager.h"
#include "CServerMagicSpriteMgr.h"
#include "InterfaceGameMap.h"

class CClassCache;
class CServerGroupHeader;

class CServerGameMap : public InterfaceGameMap {
public:
    CServerGameMap();
    ~CServerGameMap() override;

    // ---- Map slots.
    // Deletes the unit pool (after the units left it), then the base's pools.
    void Clear() override;
    // Closes an open log, stores the path and opens it for writing ("w+"; the mode is not used).
    void OpenBattleLog(const std::string& path, const std::string& mode) override;
    void CloseBattleLog() override;
    // true: a level starts from nothing (ids, frames, seed, queue, phases, grids); false: the
    // level's leftovers go (damage records, buffs, registered data, luck, counters).
    void SetLevelStart(bool start) override;
    void DeleteGroupHeader(InterfaceBaseCharacter* header) override;
    void DeleteBaseCharacter(InterfaceBaseCharacter* character) override;
    // The headless map writes no battle log lines.
    void SaveToFile(const std::string&) override {}
    InterfaceCharacterMgr* GetFitCharMgr() override { return m_charMgr.get(); }
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override { return m_charSpriteMgr.get(); }
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override { return m_magicSpriteMgr.get(); }
    InterfaceBuffManager* GetFitBuffMgr() override { return m_buffMgr.get(); }
    InterfaceCamera* GetFitCamera() override { return m_camera.get(); }
    InterfaceDamageManager* GetDamageMgr() override { return m_damageMgr.get(); }

    // ---- Preparation of a level chosen with SetInLevel: clears the map and the buffs, reads
    // the tiled map and the level file, places the camera. False when either file is missing
    // or unreadable (logged by its reader): such a level could never end.
    bool StartPrepare();
    // false also switches auto fight on.
    void SetSynWithClient(bool synchronised);
    bool IsSynWithClient() const { return m_synWithClient; }

    // ---- The unit pool (elements of CServerBaseCharacter). NEW_ gives null when the pool
    // cannot give one; DEL_ runs the unit's destructor first and ignores null.
    CServerBaseCharacter* NEW_CServerBaseCharacter();
    void DEL_CServerBaseCharacter(CServerBaseCharacter* unit);
    void CLR_CServerBaseCharacter();
    void GetDebugInfo_CServerBaseCharacter(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes);

    // ---- The headless runner's hand-over of a battle input and its per-step reset.
    std::vector<PXPlayerData>& GetPlayers() { return m_players; }
    void ResetAnimFrameOffset() { m_animFrameOffset = 0; }
    // The stream new battle input records take their seed text from.
    const BattleRandom& GetMapRandom() const { return m_random; }

    // ---- The group-leader pool (elements of CServerGroupHeader), with the same rules.
    CServerGroupHeader* NEW_CServerGroupHeader();
    void DEL_CServerGroupHeader(CServerGroupHeader* leader);
    void CLR_CServerGroupHeader();
    void GetDebugInfo_CServerGroupHeader(uint32_t& inUse, uint32_t& peak, uint32_t& peakBytes);

    CServerCharacterMgr* GetServerCharMgr() { return m_charMgr.get(); }
    CServerCamera* GetServerCamera() { return m_camera.get(); }
    CServerMagicManager* GetServerMagicMgr() { return m_magicMgr.get(); }
    CServerMagicSpriteMgr* GetServerMagicSpriteMgr() { return m_magicSpriteMgr.get(); }
    const std::string& GetBattleLogPath() const { return m_battleLogPath; }
    bool IsBattleLogOpen() const { return m_battleLog != nullptr; }

private:
    // ======== Per-battle state. ========
    bool m_synWithClient = false;

    // ======== Managers (owned). The unit pool is declared first: the managers hand their units
    // back to it when they go. ========
    std::unique_ptr<CClassCache> m_poolServerBaseCharacter;
    std::unique_ptr<CClassCache> m_poolServerGroupHeader;
    std::unique_ptr<CServerBuffManager> m_buffMgr;
    std::unique_ptr<CServerDamageManager> m_damageMgr;
    std::unique_ptr<CServerCamera> m_camera;
    std::unique_ptr<CServerMagicSpriteMgr> m_magicSpriteMgr;
    std::unique_ptr<CServerMagicManager> m_magicMgr;
    std::unique_ptr<CServerCharacterSpriteMgr> m_charSpriteMgr;
    std::unique_ptr<CServerCharacterMgr> m_charMgr;

    // ======== Presentation only: the battle log (opened, never written). ========
    std::FILE* m_battleLog = nullptr;
    std::string m_battleLogPath;
};

// The headless runner's map.
extern CServerGameMap g_ServerGameMap;
