#include "Layer.h"

namespace platform {

Layer* Layer::create()
{
    Layer* layer = new Layer();
    layer->autorelease();
    return layer;
}

std::string Layer::getDescription() const
{
    return "<Layer | Tag = " + std::to_string(getTag()) + ">";
}

} // namespace platform
