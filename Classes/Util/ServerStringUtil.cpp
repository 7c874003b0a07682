#include "ServerStringUtil.h"

std::vector<std::string> ServerStringUtil::split(const std::string& s, const std::string& delims,
                                                 unsigned int maxSplits)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    unsigned int made = 0;
    while (start < s.size()) {
        size_t pos = s.find_first_of(delims, start);
        if (pos == start) {
            start = s.find_first_not_of(delims, start);
            if (start == std::string::npos)
                break;
            continue;
        }
        if (pos == std::string::npos || (maxSplits != 0 && made == maxSplits)) {
            pieces.push_back(s.substr(start));
            break;
        }
        pieces.push_back(s.substr(start, pos - start));
        ++made;
        start = s.find_first_not_of(delims, pos + 1);
        if (start == std::string::npos)
            break;
    }
    return pieces;
}
