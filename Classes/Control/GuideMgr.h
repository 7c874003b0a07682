#pragma once
// The object the tutorial scripts register their handlers on; the tutorial logic lives in the
// scripts and the progress in CGuideData. The one instance is g_GuideMgr. Main thread only.

#include "ZRLuaHandler.h"

class GuideMgr : public ZRLuaHandler {
public:
    GuideMgr() = default;

    static GuideMgr* GetInstance();
};

extern GuideMgr g_GuideMgr;
