#include "ZRNode.h"

#include "ZRObjectMgr.h"

ZRNode* ZRNode::create()
{
    ZRNode* object = new ZRNode();
    object->autorelease();
    return object;
}

ZRNode::ZRNode()
{
    g_ObjMgr.ObjectCreate(this);
}

ZRNode::~ZRNode()
{
    g_ObjMgr.ObjectDestroy(this);
}
