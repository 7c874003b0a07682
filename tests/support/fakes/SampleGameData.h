#pragma once
// The shipped sample game data (DAWNPIKE_SAMPLE_DATA, which CTest sets) loaded into the
// process-wide tables once for a battle suite, and cleared again after it.

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

enum class SampleData {
    kTables,      // the constants and the configuration tables
    kBattleData,  // the tables, the behaviour designs and the magic definitions
};

// Loads what `what` names from the sample data and returns its folder; "" (nothing loaded)
// when DAWNPIKE_SAMPLE_DATA is not set.
std::string LoadSampleGameData(SampleData what);
// Clears everything LoadSampleGameData may have loaded, and the caches a battle filled.
void UnloadSampleGameData();

// A suite over the sample data: loads `What` once before its tests and clears it after them;
// each test is skipped when DAWNPIKE_SAMPLE_DATA is not set.
template <SampleData What>
class SampleDataSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DataDir() = LoadSampleGameData(What); }
    static void TearDownTestSuite() { UnloadSampleGameData(); }
    void SetUp() override
    {
        if (DataDir().empty())
            GTEST_SKIP() << "DAWNPIKE_SAMPLE_DATA is not set";
    }
    static std::string& DataDir()
    {
        static std::string dir;
        return dir;
    }
};

} // namespace testsupport
