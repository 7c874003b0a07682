#pragma once
// Checks on the pieces of battle data paths. Map names and level paths come from tables that the
// resource update replaces, so a piece that could leave the data folders ("..", a separator of
// its own) is refused before any path is built from it.

#include <string>

class BattleDataPath {
public:
    // The longest path a level or map reader builds (the old fixed buffers held 127 characters).
    static const size_t kMaxPathLength = 127;

    // A name that becomes one path piece: not empty, no "/", no "\", no "..".
    static bool IsSafeName(const std::string& name);
    // A relative or absolute path whose every "/"-separated piece has no "\" and no "..".
    static bool IsSafePath(const std::string& path);
};
