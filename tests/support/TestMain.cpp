#include "application/CQLXResource.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs with JUCE initialised and this thread as the message thread, so asynchronous
// updates can be delivered by pumping the message loop (see MessagePump.h). The texts of the user
// interface are English whatever the locale of the machine (see ScopedUiLanguage.h for Japanese).
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    CQLXResource::setLanguageForTesting (application::UiLanguage::english);
    return RUN_ALL_TESTS();
}
