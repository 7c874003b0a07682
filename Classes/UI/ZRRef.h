#pragma once
// Framework base of non-visual reference-counted objects (the client driver, the HTTP client manager, ...).
// Its only addition to its engine base is the live-object counting: see ZRObjectMgr.

#include "Ref.h"

class ZRRef : public platform::Ref {
public:
    static ZRRef* create();
    ZRRef();
    ~ZRRef() override;
};
