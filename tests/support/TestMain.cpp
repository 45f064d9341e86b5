#include "application/CQLXResource.h"
#include "support/OwnDisplay.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

// Every test runs with JUCE initialised and this thread as the message thread, so asynchronous
// updates can be delivered by pumping the message loop (see MessagePump.h). The texts of the user
// interface are English whatever the locale of the machine (see ScopedUiLanguage.h for Japanese).
// The configuration folder is a temporary one of this process, so no test ever reads or writes
// the user's own preferences. Run by CTest, each test process has an X server of its own (see
// OwnDisplay.h), so that window tests running side by side never take each other's keyboard focus
// or pointer.
int main (int argc, char** argv)
{
    // For tests/LabelTsanTests.cmake, which labels the tests of these suites.
    if (argc == 2 && std::strcmp (argv[1], "--list-thread-sanitizer-suites") == 0)
    {
        for (const auto& suite : testsupport::threadSanitizerSuites())
            std::cout << suite << '\n';
        return 0;
    }

    const testsupport::OwnDisplay display;
    if (! display.isUsable())
        return 1;

    ::testing::InitGoogleTest (&argc, argv);

    // Made by mkdtemp: test processes running side by side each get a folder of their own.
    auto folderTemplate = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("librarian-tests-config-XXXXXX")
                              .getFullPathName()
                              .toStdString();
    if (mkdtemp (folderTemplate.data()) == nullptr)
    {
        std::cerr << "cannot create a configuration folder for the tests\n";
        return 1;
    }
    const juce::File configFolder (folderTemplate);
    setenv ("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        CQLXResource::setLanguageForTesting (application::UiLanguage::english);
        result = RUN_ALL_TESTS();
    }

    configFolder.deleteRecursively();
    return result;
}
