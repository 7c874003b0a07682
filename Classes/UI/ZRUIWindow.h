#pragma once
// The base of every window and battle scene layer. Native code talks to the current screen
// through three message operations, each taking a message id (see WindowMessage.h), two words and
// a pointer: sendMsg delivers a message now, Msg is the window's own handling of it, PushMsg
// queues it for later delivery. The base does nothing with any message; sendMsg and Msg yield 1.

#include "ZRLayer.h"

#include <cstdint>

class ZRUIWindow : public ZRLayer {
public:
    static ZRUIWindow* create();
    ZRUIWindow();
    ~ZRUIWindow() override;

    virtual int sendMsg(uint32_t id, uint32_t a, uint32_t b, void* p);
    virtual int Msg(uint32_t id, uint32_t a, uint32_t b, void* p);
    virtual void PushMsg(uint32_t id, uint32_t a, uint32_t b, void* p);
};
