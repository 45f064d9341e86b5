// The signals that ask the program to end reach the message thread through the self-pipe instead
// of ending the process; each test raises them in this very process.
#include "platform/QuitSignals.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <string>
#include <vector>

#include <signal.h>

namespace
{
// Puts a signal's action back as it was when the test ends.
struct SavedAction
{
    explicit SavedAction (int signalToSave) : signalNumber (signalToSave) { ::sigaction (signalNumber, nullptr, &saved); }
    ~SavedAction() { ::sigaction (signalNumber, &saved, nullptr); }
    const int signalNumber;
    struct sigaction saved {};
};

struct QuitSignalsTest : ::testing::TestWithParam<int>
{
};

TEST_P (QuitSignalsTest, TheSignalReachesTheMessageThreadAndTheProcessRunsOn)
{
    SavedAction saved (GetParam());
    std::vector<int> received;
    bool onMessageThread = false;
    platform::QuitSignals signals ([&] (int number) {
        received.push_back (number);
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    ASSERT_TRUE (signals.isWatching());

    // Without the handler this would end the test program.
    ASSERT_EQ (::raise (GetParam()), 0);
    ASSERT_TRUE (testsupport::waitUntil ([&] { return ! received.empty(); }));
    EXPECT_EQ (received, std::vector<int> { GetParam() });
    EXPECT_TRUE (onMessageThread);
}

INSTANTIATE_TEST_SUITE_P (EverySignalThatAsksToEnd, QuitSignalsTest, ::testing::Values (SIGTERM, SIGHUP, SIGINT),
                          [] (const ::testing::TestParamInfo<int>& info) {
                              return std::string (info.param == SIGTERM ? "Term" : info.param == SIGHUP ? "HangUp" : "Interrupt");
                          });

TEST (QuitSignals, SignalsThatComeBeforeTheMessageThreadLooksAreTakenTogether)
{
    SavedAction term (SIGTERM), hangUp (SIGHUP);
    std::vector<int> received;
    platform::QuitSignals signals ([&] (int number) { received.push_back (number); });

    ::raise (SIGTERM);
    ::raise (SIGHUP);
    ASSERT_TRUE (testsupport::waitUntil ([&] { return ! received.empty(); }));
    EXPECT_EQ (received, std::vector<int> { SIGHUP });

    // And the next one is heard on its own.
    ::raise (SIGTERM);
    ASSERT_TRUE (testsupport::waitUntil ([&] { return received.size() == 2; }));
    EXPECT_EQ (received, (std::vector<int> { SIGHUP, SIGTERM }));
}

volatile sig_atomic_t earlierHandlerCalls = 0;
extern "C" void earlierHandler (int)
{
    earlierHandlerCalls = earlierHandlerCalls + 1;
}

TEST (QuitSignals, TheEarlierHandlersComeBackAndAnIgnoredSignalStaysIgnored)
{
    SavedAction term (SIGTERM), hangUp (SIGHUP);

    struct sigaction earlier {};
    earlier.sa_handler = earlierHandler;
    sigemptyset (&earlier.sa_mask);
    ::sigaction (SIGTERM, &earlier, nullptr);
    ::signal (SIGHUP, SIG_IGN); // as nohup starts a program

    bool heard = false;
    {
        platform::QuitSignals signals ([&] (int) { heard = true; });
        struct sigaction now {};
        ::sigaction (SIGHUP, nullptr, &now);
        EXPECT_EQ (now.sa_handler, SIG_IGN);
        ::sigaction (SIGTERM, nullptr, &now);
        EXPECT_NE (now.sa_handler, earlierHandler);
    }

    earlierHandlerCalls = 0;
    ::raise (SIGTERM);
    EXPECT_EQ (earlierHandlerCalls, 1);
    testsupport::pumpMessages();
    EXPECT_FALSE (heard);
}
} // namespace
