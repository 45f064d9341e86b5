#pragma once

#include "platform/midi/Clock.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace x58064_application
{
// What the program sees of itself each time a signalled quit looks (see SignalledQuit).
struct SignalledQuitView
{
    bool somethingInFront = false; // a menu or a modal component: a dialog that can be asked to close
    bool dialogRuns = false;       // a dialog's launcher has not yet gone on (the modal-dialog state)
    bool transferRuns = false;
    bool searchRuns = false;
    bool patienceIsOver = false; // the signal came longer ago than SignalledQuit::patienceMs
};

enum class SignalledQuitStep
{
    closeTheDialogInFront, // as its Cancel (or its only button) would, and look again
    wait,                  // for a dialog's loop to end, a transfer or a search: look again
    quit,                  // the usual way: requestQuit
    giveUp                 // something does not end: say so, and the program runs on
};

// The next step: every dialog is closed, front first; the quit waits until every dialog's loop
// has ended and no transfer or search runs any more; what has not happened when patience is over
// ends the wait.
SignalledQuitStep nextSignalledQuitStep (const SignalledQuitView& view);

// A signal that asks the program to end (SIGTERM at logout or from a service manager, SIGINT from
// Ctrl-C, SIGHUP): unlike a click, never refused for an open dialog, a transfer or a search.
// Every open dialog is closed as its Cancel would close it, the progress dialog's transfer
// cancelled and its end waited for, a search waited for. The loop of each closed dialog ends
// before the quit goes on: the launchers hold the modal-dialog state until their dialog's loop has
// returned, and the quit waits until that state is clear. Then the quit goes the usual way
// (requestQuit: with unsaved changes the question, whose Cancel keeps the program running). Each
// step is taken on a timer, from whichever loop runs. What has not ended within patienceMs of the
// signal on the clock (a transfer without Cancel, a desktop chooser that is a program of its own)
// is named on the standard error, and the program runs on. Message thread only.
class SignalledQuit final : private juce::Timer
{
public:
    explicit SignalledQuit (platform::Clock& clock = platform::Clock::getSystemClock());
    ~SignalledQuit() override;

    // A signal arrived. Another while one is under way, or while the question about unsaved
    // changes it led to is open, changes nothing.
    void begin();

    // From the signal until the quit goes the usual way, or the wait is given up.
    bool isUnderWay() const noexcept { return underWay; }

    static constexpr int patienceMs = 10000;
    static constexpr int lookIntervalMs = 20;

private:
    void timerCallback() override;
    SignalledQuitView look();
    void end();

    platform::Clock& clock;
    bool underWay = false;
    bool asking = false; // requestQuit runs: the question about unsaved changes may be open
    std::uint32_t signalledAt = 0;

    JUCE_DECLARE_NON_COPYABLE (SignalledQuit)
};
} // namespace x58064_application
