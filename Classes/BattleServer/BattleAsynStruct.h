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

class TiXmlElement;
// The headless runner's result (defined with the runner); the record only carries the callback.
struct BattleResult;

using BattleResultCallback = std::function<void(const BattleResult&, const std::string&)>;

class BattleAsynStruct {
public:
    BattleAsynStruct() = default;
    // Stores every argument. The seed text is handed over by reference because the record's seed
    // rule may rewrite it; today the caller's seed is kept (see SeedForNewTask).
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
    static void xmlAttrNode(TiXmlElement* element, const AttrDetail& attr);
    static void readxmlnode(const TiXmlElement* element, AttrDetail& attr);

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

private:
    // The seed a new task is stored with. It keeps the caller's seed: reading the headless map's
    // generator here would race with the battle worker and replace a real seed by the empty one.
    // This is the one place to change if tasks are to take their seed from elsewhere.
    static std::string SeedForNewTask(const std::string& callerSeed) { return callerSeed; }
};
