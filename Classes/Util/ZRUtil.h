#pragma once
// General helpers of the client: the scripts' error log file and the effect volume by distance.

#include <ctime>
#include <string>

class ZRUtil {
public:
    ZRUtil() {}
    virtual ~ZRUtil() {}

    static ZRUtil* GetInstance();

    // Appends an entry with the local time to "GameClientException.txt" in the writable folder.
    // Nothing is written (and a line is logged) when the file cannot be opened.
    void outputError(std::string text);
    // The bytes of one entry (GBK texts), message and time each cut to 499 characters.
    static std::string FormatErrorEntry(const std::string& text, const std::tm& localTime);

    float GetEffectVolumeByDistance(int x1, int y1, int x2, int y2);
};

extern ZRUtil g_ZRUtil;
