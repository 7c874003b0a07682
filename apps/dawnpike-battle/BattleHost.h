#pragma once
// The battle half of the command-line host: battle input records read from files, queued on the
// headless runner, and one result printed per record in the records' order.

#include <string>
#include <vector>

struct BattleHostOptions {
    std::vector<std::string> records; // battle input XML files
    bool json = false;                // one JSON object per line instead of the text form
};

// Runs every record on the loaded game data (constants, tables and designs already read) and
// prints its result. Answers the exit status: 0 when every record ran, 1 when some could not be
// read or set up.
int RunBattleRecords(const BattleHostOptions& options);
