#pragma once
// Where each fuzz target puts its input, shared by the targets and the corpus generator.

#include <cstddef>

namespace fuzzing {

// The fixed-layout tables: the binary-table target takes its first byte as the index (mod the
// count) of the file the rest of the input becomes.
constexpr const char* kFixedTables[] = {
    "dbc/audioType.dbc",         "dbc/audioConfig.dbc",          "dbc/name.dbc",
    "dbc/CommonLanguage.dbc",    "dbc/wujiangbase.dbc",          "dbc/npc.dbc",
    "dbc/wujiangskill.dbc",      "dbc/effectskill.dbc",          "dbc/funtionattr.dbc",
    "dbc/armylevelup.dbc",       "dbc/publicattribute.dbc",      "dbc/weather.dbc",
    "dbc/copydata.dbc",          "dbc/qianlidata.dbc",           "dbc/personfightfactor.dbc",
    "dbc/personfightfactornew.dbc", "dbc/personbattlebaseattr.dbc", "dbc/lianxieskill.dbc",
    "dbc/battlesound.dbc",       "dbc/DirtyWords.dbc",           "dbc/xiaobinglevel.dbc",
    "dbc/personbattelbuff.dbc",  "dbc/zhanhunbase.dbc",          "dbc/WorldBossAttribute.dbc",
    "dbcForUpdate/CommonLanguage.dbc", "dbcForUpdate/Localization.dbc", "dbcForUpdate/spinePosRectify.dbc",
    "dbcForUpdate/resUpdateUISpine.dbc", "dbcForUpdate/loadingtips.dbc", "dbcForUpdate/battlesound.dbc",
};
constexpr size_t kFixedTableCount = sizeof kFixedTables / sizeof kFixedTables[0];

constexpr const char* kRegistryMaster = "dbc/configfiles.dbc";
// A small typed table beside the master that a fuzzed master may list.
constexpr const char* kRegistryTable = "dbc/a.dbc";

constexpr const char* kMagicFile = "magicfile.xml";
constexpr const char* kLevelFile = "Chapter/Chapter1/Chapter_1_level_1.xml";
constexpr const char* kMapName = "m";
constexpr const char* kMapFile = "PXMap/pic/m/m.tmx";

constexpr const char* kDesignList = "AIBehavior/filelist.xml";
constexpr const char* kDesignFile = "AIBehavior/d.xml";

} // namespace fuzzing
