#pragma once
// Framework base of UI widgets (the table-view cell).
// Its only addition to its engine base is the live-object counting: see ZRObjectMgr.

#include "Widget.h"

class ZRWidget : public platform::Widget {
public:
    static ZRWidget* create();
    ZRWidget();
    ~ZRWidget() override;
};
