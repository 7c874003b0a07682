#pragma once
// What the configuration store needs of a battle character to find its unit record: its kind
// (1 NPC, 2 army troop, anything else a hero) and its hero id. The battle character implements
// it, so the foundation builds without the battle.

class InterfaceConfigCharacter {
public:
    virtual ~InterfaceConfigCharacter() {}
    virtual int GetRaceType() = 0;
    virtual int GetHeroID() = 0;
};
