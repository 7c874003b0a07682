#include "BattleDataPath.h"

bool BattleDataPath::IsSafeName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && IsSafePath(name);
}

bool BattleDataPath::IsSafePath(const std::string& path)
{
    // ".." never spans a "/", so looking at the whole text is the same as looking at each piece.
    return !path.empty() && path.find('\\') == std::string::npos && path.find("..") == std::string::npos;
}
