#pragma once
// A temporary folder as the only search path, the log captured, and the map data manager
// destroyed after each test: the start of the suites that read map grid files.

#include "FileUtils.h"
#include "Log.h"
#include "MapDataManager.h"
#include "TempDir.h"

#include <gtest/gtest.h>

class MapFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({m_dir.path()});
    }
    void TearDown() override
    {
        MapDataManager::Destroy();
        platform::FileUtils::GetInstance().reset();
    }

    testsupport::TempDir m_dir;
    platform::ScopedLogCapture m_log;
};
