#pragma once

#include "app/UiSetup.h"
#include "support/FreshPreferences.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport
{
// A test that shows the program's dialogs in real windows: it needs a display, takes X errors as
// the program does, and starts from empty preferences with the program's fonts.
class DialogsOnScreenTest : public FreshPreferencesTest
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        ignoreXErrorsAsTheApplicationDoes();
        FreshPreferencesTest::SetUp();
        x58064_application::setUpFontTable();
    }
};
} // namespace testsupport
