#include "ZRLayout.h"

#include "ZRObjectMgr.h"

ZRLayout* ZRLayout::create()
{
    ZRLayout* object = new ZRLayout();
    object->autorelease();
    return object;
}

ZRLayout::ZRLayout()
{
    g_ObjMgr.ObjectCreate(this);
}

ZRLayout::~ZRLayout()
{
    g_ObjMgr.ObjectDestroy(this);
}
