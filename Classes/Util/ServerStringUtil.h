#pragma once
// The library's string toolbox: static operations shared by the battle, the widgets, the shell
// and the scripts.

#include <string>
#include <vector>

class ServerStringUtil {
public:
    // The pieces of s between runs of any characters of delims; never an empty piece. With
    // maxSplits non-zero, once that many pieces are made the rest of s is the last piece.
    static std::vector<std::string> split(const std::string& s, const std::string& delims = "\t\n ",
                                          unsigned int maxSplits = 0);
};
