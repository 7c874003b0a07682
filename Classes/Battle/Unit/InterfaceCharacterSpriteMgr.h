#pragma once
// Makes and drops the visuals of the units of one battle map (animators, shadows, health bars);
// the headless map's version makes event timelines instead of skeletons.

class InterfaceCharacterSpriteMgr {
public:
    virtual ~InterfaceCharacterSpriteMgr();
};
