// Dates that scripts hand over as text ("YYYY MM DD HH MM SS" in a zone), and the way back. The
// first byte picks the zone (-14 to 14 hours); the rest is the text.
#include "FuzzScratch.h"
#include "TimerManager.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::Prepare();
    if (size == 0)
        return 0;
    int zone = int(data[0] % 29) - 14;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    int64_t seconds = TimerManager::getTimeByDateStrWithTimeZone(text, zone);
    TimerManager::getTimeStringByTimeZone(seconds, zone);
    return 0;
}
