#pragma once
// The headless battle unit: the unit logic of InterfaceBaseCharacter with the links the headless
// character manager chains it by (its id bucket and its block cell's list) and the managers of
// the headless map it belongs to. Its visual points are the zero point.

#include <cstdint>

#include "InterfaceBaseCharacter.h"

class CServerGameMap;

class CServerBaseCharacter : public InterfaceBaseCharacter {
public:
    CServerBaseCharacter() = default;

    int GetHeroID() override { return m_nHeroID; }
    int GetRaceType() override { return m_nRaceType; }
    InterfaceBaseCharacter* GetMapNext() override { return m_mapNext; }
    InterfaceGameMap* GetFitGameMap() override;
    void MoveCharToHeiPing() override;

    // Stores the map and its managers in the unit; a null map changes nothing.
    void SetPtrServerGameMap(CServerGameMap* map);
    CServerGameMap* GetServerGameMap() const { return m_map; }

    // The cell a unit is created or filed in (creation occupies it; later moves go through
    // SetRealBlockXY).
    void SetCreationCell(uint8_t column, uint8_t row)
    {
        m_byBlockX = column;
        m_byBlockY = row;
    }
    void SetMoundRecord(uint32_t masterId, uint32_t deleteFrame)
    {
        m_dwMoundMasterID = masterId;
        m_dwMoundDeleteFrame = deleteFrame;
    }
    void SetSpineOnHeiPingLayer(bool on) { m_bSpineOnHeiPingLayer = on; }

    // Links of the character manager: the id bucket and the block cell list; `m_inCell` is false
    // for a unit in no cell list (one created outside the grid).
    CServerBaseCharacter* m_bucketNext = nullptr;
    CServerBaseCharacter* m_bucketPrev = nullptr;
    CServerBaseCharacter* m_mapNext = nullptr;
    CServerBaseCharacter* m_mapPrev = nullptr;
    bool m_inCell = false;
    int m_cellColumn = 0; // the cell whose list holds the unit, while m_inCell
    int m_cellRow = 0;

private:
    CServerGameMap* m_map = nullptr;
};
