#include "Director.h"

namespace platform {

Director& Director::getInstance()
{
    static Director director;
    return director;
}

} // namespace platform
