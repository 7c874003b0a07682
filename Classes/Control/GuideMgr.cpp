#include "GuideMgr.h"

GuideMgr g_GuideMgr;

GuideMgr* GuideMgr::GetInstance()
{
    return &g_GuideMgr;
}
