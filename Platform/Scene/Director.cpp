#include "Director.h"

#include "AutoreleasePool.h"

namespace platform {

Director& Director::getInstance()
{
    static Director director;
    return director;
}

void Director::drawFrame()
{
    ++m_totalFrames;
    AutoreleasePool::getInstance().clear();
}

} // namespace platform
