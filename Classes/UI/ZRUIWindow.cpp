#include "ZRUIWindow.h"

#include "ZRObjectMgr.h"

ZRUIWindow* ZRUIWindow::create()
{
    ZRUIWindow* window = new ZRUIWindow();
    window->autorelease();
    return window;
}

ZRUIWindow::ZRUIWindow()
{
    g_ObjMgr.ObjectCreate(this);
}

ZRUIWindow::~ZRUIWindow()
{
    g_ObjMgr.ObjectDestroy(this);
}

int ZRUIWindow::sendMsg(uint32_t, uint32_t, uint32_t, void*)
{
    return 1;
}

int ZRUIWindow::Msg(uint32_t, uint32_t, uint32_t, void*)
{
    return 1;
}

void ZRUIWindow::PushMsg(uint32_t, uint32_t, uint32_t, void*) {}
