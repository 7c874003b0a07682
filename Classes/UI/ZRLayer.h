#pragma once
// Framework base of layers: the base of every window and of the battle scene's plain layers.
// Its only addition to its engine base is the live-object counting: see ZRObjectMgr.

#include "Layer.h"

class ZRLayer : public platform::Layer {
public:
    static ZRLayer* create();
    ZRLayer();
    ~ZRLayer() override;
};
