#include "ZRUtil.h"

#include "BattleHelpers.h"
#include "FileUtils.h"
#include "Log.h"

#include <cstdio>

ZRUtil g_ZRUtil;

namespace {
const char* const kErrorFile = "GameClientException.txt";
// Each formatted part holds at most this many characters, the terminator included.
const size_t kPartBuffer = 500;
} // namespace

ZRUtil* ZRUtil::GetInstance()
{
    return &g_ZRUtil;
}

std::string ZRUtil::FormatErrorEntry(const std::string& text, const std::tm& localTime)
{
    char when[kPartBuffer];
    // "%02d月%02d日%02d点%02d分%02d秒" in GBK
    std::snprintf(when, sizeof(when), "%02d\xd4\xc2%02d\xc8\xd5%02d\xb5\xe3%02d\xb7\xd6%02d\xc3\xeb",
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    // "输出信息:%s\n time:%s----...\n" in GBK. The message ends at its first NUL, as a C text
    // would, and the entry is cut at 499 characters before its closing line feed.
    std::string entry = "\xca\xe4\xb3\xf6\xd0\xc5\xcf\xa2:";
    entry += text.c_str();
    entry += "\n time:";
    entry += when;
    entry += "--------------------------------------------\n";
    if (entry.size() > kPartBuffer - 1)
        entry.resize(kPartBuffer - 1);
    return entry + "\n";
}

void ZRUtil::outputError(std::string text)
{
    std::string path = platform::FileUtils::GetInstance().getWritablePath() + kErrorFile;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string entry = FormatErrorEntry(text, local);

    FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) {
        platform::log("ZRUtil::outputError cannot open %s", path.c_str());
        return;
    }
    std::fwrite(entry.data(), 1, entry.size(), f);
    std::fclose(f);
}

float ZRUtil::GetEffectVolumeByDistance(int x1, int y1, int x2, int y2)
{
    return ::GetEffectVolumeByDistance(x1, y1, x2, y2);
}
