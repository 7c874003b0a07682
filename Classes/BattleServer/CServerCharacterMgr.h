#pragma once
// The headless character manager: the unit objects of the headless map (taken from and given
// back to the map's pool), found by id through a table for small ids and 200 id buckets, and
// filed in one list per block cell of the 53 x 40 grid. The logic is InterfaceCharacterMgr's; the presentation slots do nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "InterfaceCharacterMgr.h"

class CServerBaseCharacter;
class CServerGameMap;

class CServerCharacterMgr : public InterfaceCharacterMgr {
public:
    static constexpr int kIdBuckets = 200;
    // Ids below this (automatic ids start at 1000) are also found through a table indexed by
    // id: the lookup runs many times a step. Larger ids go through the buckets alone.
    static constexpr uint32_t kDirectIds = 4096;
    static constexpr const char* kHeroMoundModel = "Effect_fx_siwangmubei";
    static constexpr const char* kUnitMoundModel = "Effect_fx_boomdeath";
    // The after-image each participant shows when its link skill has been released.
    static constexpr int kLinkEndMagic = 177;

    explicit CServerCharacterMgr(CServerGameMap* map);
    ~CServerCharacterMgr() override;

    InterfaceBaseCharacter* FindPXCharacterByID(uint32_t id) override;
    // Files the unit with that id at the head of cell (column, row), creating it when it does
    // not exist yet. Null for a negative column or row. A cell outside the grid files the unit
    // in no cell list (it is still created).
    InterfaceBaseCharacter* AddPXCharacter(int column, int row, uint32_t id) override;
    // A unit that moved to another cell is filed there.
    void AddSACharacter(int column, int row, uint32_t id) override;
    InterfaceBaseCharacter* CreatePXHuman(uint32_t id, const std::string& modelName, int32_t heroId, int32_t scale,
                                          int32_t x, int32_t y, int32_t action, bool flag, int32_t dress) override;
    void RemovePXHuman(InterfaceBaseCharacter* unit) override;
    void RemovePXCharacter(InterfaceBaseCharacter* unit) override;
    InterfaceBaseCharacter* CreateMound(InterfaceBaseCharacter* dead) override;
    // A group leader from the map's pool at (x, y), entered in the group-leader map; null when
    // the pool gives none.
    InterfaceBaseCharacter* CreateGroupHeader(uint32_t id, int32_t heroId, int32_t x, int32_t y) override;
    void MoveCharToHeiPing(InterfaceBaseCharacter* unit) override;
    void MoveCharToCharLayer(InterfaceBaseCharacter* unit) override;
    void MoveMagicToHeiPing(Magic_Show_s* show) override;
    void MoveMagicToRightLayer(Magic_Show_s* show) override;
    // Link skills (CServerCharacterMgrLinkSkills.cpp). Gathers the side's heroes in view that
    // the rule names (kind 1) or whose trait meets its condition (kind 2), starts the strike
    // without presentation and charges the side; true when it started.
    bool OnUseLinkSkill(int side, int linkId) override;
    // The link is no longer offered to the side; its participants are lit for the black screen
    // and each shows the after-image. True when the link's participants were found.
    bool OnEndLinkSkill(int side, int linkId) override;
    // Removes every unit, mound and group leader (back to their pools), empties the buckets,
    // then the base's.
    void Clear() override;
    // The level is over: everything goes.
    void OnLevelEnd() { Clear(); }

    InterfaceGameMap* GetFitGameMap() override;
    InterfaceDamageManager* GetDamageMgr() override;
    InterfaceBuffManager* GetFitBuffMgr() override;
    InterfaceMagicSpriteMgr* GetFitMagicSpriteMgr() override;
    InterfaceCamera* GetFitCamera() override;
    InterfaceCharacterSpriteMgr* GetFitCharSpriteMgr() override;

    // Units of this manager alive now (created and not yet removed).
    int32_t GetCreatedCount() const { return m_createdCount; }
    // Zeroes the alert grid (a new level must not inherit its counters).
    void ClearAlertGrid();

private:
    void UnlinkFromCell(CServerBaseCharacter* unit);
    void LinkToCell(CServerBaseCharacter* unit, int column, int row);
    void UnlinkFromBucket(CServerBaseCharacter* unit);
    void ReturnToPool(CServerBaseCharacter* unit);

    CServerGameMap* m_map;
    CServerBaseCharacter* m_buckets[kIdBuckets] = {};
    // id -> the unit of that id in the buckets, for ids below kDirectIds; null where none.
    std::unique_ptr<CServerBaseCharacter*[]> m_byId;
    int32_t m_createdCount = 0;
};
