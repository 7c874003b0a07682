/*
 * Gives each test a new temporary folder as its sole search path and resets the global stores
 * before and after it, so neither files nor loaded values pass from one test to the next. A test
 * writes its files through the helpers first and loads them afterwards.
 */
#pragma once
// A fresh configuration store over a temporary package folder, for the store's suites.

#include "ConfigData.h"
#include "ConstConfig.h"
#include "FileUtils.h"
#include "TableFileReader.h"
#include "TableWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <string>

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::FileUtils::GetInstance().reset();
        platform::FileUtils::GetInstance().setSearchPaths({dir.path()});
        g_Config.Reset();
        GCONST.Reset();
    }
    void TearDown() override
    {
        // The observer is set on the class, not on an object, so it would outlive the test that
        // installed it.
        TableFileReader::SetObserver(nullptr);
        g_Config.Reset();
        GCONST.Reset();
        platform::FileUtils::GetInstance().reset();
    }
    void write(const std::string& name, const testsupport::TableWriter& table)
    {
        // A failed ASSERT returns from this helper only; the calling test body carries on.
        ASSERT_TRUE(table.writeTo(dir.file(name))) << name;
    }
    void writeText(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(testsupport::writeFile(dir.file(name), text)) << name;
    }

    testsupport::TempDir dir;
};
