#include "ZRLayer.h"

#include "ZRObjectMgr.h"

ZRLayer* ZRLayer::create()
{
    ZRLayer* object = new ZRLayer();
    object->autorelease();
    return object;
}

ZRLayer::ZRLayer()
{
    g_ObjMgr.ObjectCreate(this);
}

ZRLayer::~ZRLayer()
{
    g_ObjMgr.ObjectDestroy(this);
}
