#pragma once

#include "application/PreferencesData.h"
#include "support/SharedState.h"

#include <gtest/gtest.h>

namespace testsupport
{
// Each test starts with empty preferences (the test run keeps them in a temporary configuration
// folder), no modal dialog open and everything else shared fresh, and leaves nothing behind.
class FreshPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static x58064_preferences::PreferencesData& preferences() { return *x58064_preferences::PreferencesData::getInstance(); }

    // Empty preferences again, for tests that run several cases.
    static void clearPreferences()
    {
        x58064_preferences::PreferencesData::resetInstanceForTesting();
        x58064_preferences::PreferencesData::getPreferencesFile().deleteFile();
        x58064_preferences::PreferencesData::resetInstanceForTesting();
    }

private:
    static void clear() { resetSharedStateForTesting(); }
};
} // namespace testsupport
