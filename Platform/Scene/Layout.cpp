#include "Layout.h"

namespace platform {

Layout* Layout::create()
{
    Layout* layout = new Layout();
    layout->autorelease();
    return layout;
}

std::string Layout::getDescription() const
{
    return "<Layout | Tag = " + std::to_string(getTag()) + ">";
}

} // namespace platform
