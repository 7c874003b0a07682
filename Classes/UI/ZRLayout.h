#pragma once
// Framework base of the scriptable layout container.
// Its only addition to its engine base is the live-object counting: see ZRObjectMgr.

#include "Layout.h"

class ZRLayout : public platform::Layout {
public:
    static ZRLayout* create();
    ZRLayout();
    ~ZRLayout() override;
};
