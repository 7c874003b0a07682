#pragma once
// The battle input record: everything a battle needs besides its level files (players with their
// heroes and attributes, formations of both sides, battle-wide buffs, luck, weather, mentor data
// and the random seed text). Filled by scripts or a replay message, queued by the headless
// runner, and written to and read from an XML file.

#include "AttrDetail.h"
#include "PXPlayerData.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "XmlLoader.h"
#include "XmlWriter.h"

#include "BattleResult.h"

class BattleRandom;

class BattleAsynStruct {
public:
    BattleAsynStruct() = default;
    // Stores every argument except the seed: a new task takes the seed vector the headless map's
    // random stream holds, formatted "[a,b,...]", and writes that text back into randomSeed.
    BattleAsynStruct(int taskID, int battleType, int copyId, int playerLvl, int castleNum, int mingshiLvl,
                     int mingshiId, int mingshiTimes, int weatherID, const std::vector<PXPlayerData>& players,
                     const std::vector<int>& buffs, int luckyLeft, int luckyRight, std::string& randomSeed,
                     const std::map<int, int>& formationPos0, const std::map<int, int>& formationPos1,
                     const std::map<int, AttrDetail>& formationProperty0,
                     const std::map<int, AttrDetail>& formationProperty1, BattleResultCallback callback);

    // Back to an empty record; the callback stays.
    void Clear();

    // Writes the XML form to path; false with a log line when the file cannot be written.
    bool SaveInputToFile(const std::string& path) const;
    // Reads a whole file through the platform's search paths and adds what it holds.
    bool ReadInputToFile(const std::string& path);
    // Parses the XML form and adds what it finds: players and buffs are appended, map entries
    // inserted or overwritten; nothing is cleared first. Null text does nothing. False with a log
    // line when the text is not a document with a root element (the record is then unchanged).
    bool ReadInputData(const char* text);

    // The AttrDetail attributes of an element, in their fixed order, and back (any order, other
    // names ignored, missing ones keep the field's value).
    static void xmlAttrNode(XmlWriter::Element element, const AttrDetail& attr);
    static void readxmlnode(XmlElement element, AttrDetail& attr);

    int _taskID = 0;
    int _battleType = 0;
    int _copyId = 0;
    int _playerLvl = 0;
    int _castleNum = 0;
    int _mingshiLvl = 0;   // mentor level
    int _mingshiId = 0;    // mentor id
    int _mingshiTimes = 0; // mentor times
    int _weatherID = 0;
    std::vector<int> _buffList; // battle-wide buff ids
    std::vector<PXPlayerData> _playerData;
    int _luckyData_left = 0;  // luck of side 0
    int _luckyData_right = 0; // luck of side 1
    std::string _randomSeed;  // "[a,b,...]"
    std::map<int, int> _formationPos[2];             // per side: hero id -> formation position
    std::map<int, AttrDetail> _formationProperty[2]; // per side: hero id -> formation attributes
    BattleResultCallback _callback;                  // for the headless runner; not in the XML form

    // Where a new task's seed comes from: the headless map registers its random stream here.
    // Without one, the seed is that of a freshly made (empty-seeded) stream, "[]". Tasks are made
    // on the thread that owns the headless map, never while its worker reseeds the stream.
    static void SetHeadlessRandom(const BattleRandom* random);

private:
    static std::string SeedForNewTask();
    // ReadInputData, with what naming the text in log lines.
    bool readText(const char* text, const char* what);
};
