#include "ZRWidget.h"

#include "ZRObjectMgr.h"

ZRWidget* ZRWidget::create()
{
    ZRWidget* object = new ZRWidget();
    object->autorelease();
    return object;
}

ZRWidget::ZRWidget()
{
    g_ObjMgr.ObjectCreate(this);
}

ZRWidget::~ZRWidget()
{
    g_ObjMgr.ObjectDestroy(this);
}
