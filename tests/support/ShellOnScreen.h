#pragma once

#include "midi/MidiDeviceManager.h"
#include "platform/midi/MidiEnvironment.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/FreshPreferences.h"
#include "support/MessagePump.h"
#include "support/XErrorHandling.h"

namespace testsupport
{
// Fresh shared state for tests of the application's windows: MIDI on a virtual bus with no
// instrument on it (so nothing touches the machine's MIDI), fresh preferences, and the X error
// handling of a running application.
class ShellOnScreenTest : public FreshPreferencesTest
{
protected:
    void SetUp() override
    {
        FreshPreferencesTest::SetUp();
        ignoreXErrorsAsTheApplicationDoes();
        midi::MidiDeviceManager::setEnvironmentForNewInstances (&environment);
    }

    void TearDown() override
    {
        FreshPreferencesTest::TearDown();
        pumpMessages();
    }

    platform::midi::VirtualMidiBus bus;
    platform::midi::MidiEnvironment environment { bus, bus, platform::Clock::getSystemClock() };
};
} // namespace testsupport
