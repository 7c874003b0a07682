#include "ZRRef.h"

#include "ZRObjectMgr.h"

ZRRef* ZRRef::create()
{
    ZRRef* object = new ZRRef();
    object->autorelease();
    return object;
}

ZRRef::ZRRef()
{
    g_ObjMgr.ObjectCreate(this);
}

ZRRef::~ZRRef()
{
    g_ObjMgr.ObjectDestroy(this);
}
