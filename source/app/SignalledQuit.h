#pragma once

#include "platform/midi/Clock.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace x58064_application
{
// What the program sees of itself each time a signalled quit looks (see SignalledQuit).
struct SignalledQuitView
{
    bool somethingInFront = false;   // a menu, a modal component or the desktop's file chooser: a dialog that can be asked to close
    bool workWithoutCancel = false;  // what is in front runs a transfer that offers no Cancel
    bool dialogRuns = false;         // a dialog's launcher has not yet gone on (the modal-dialog state)
    bool transferRuns = false;
    bool searchRuns = false;
    bool signalledAgain = false;     // another signal came while this one was under way
    bool alreadyTold = false;        // the standard error has said what the quit waits for
    bool patienceIsOver = false;     // the signal came longer ago than SignalledQuit::patienceMs
};

enum class SignalledQuitStep
{
    closeTheDialogInFront,     // as its Cancel (or its only button) would, and look again
    stopTheWorkInFront,        // the signal came again: a transfer without Cancel stops as a Cancel would stop it
    sayItEndsAfterTheTransfer, // once: the program ends when the transfer without Cancel has ended
    sayWhatItWaitsFor,         // once, when patience is over: information, the wait goes on
    wait,                      // for a dialog's loop to end, a transfer or a search: look again
    quit                       // the usual way: requestQuit
};

// The next step: every dialog is closed, front first; a transfer that offers no Cancel runs to its
// end, unless the signal comes again, which stops it as a Cancel would; the quit waits until every
// dialog's loop has ended and no transfer or search runs any more, however long that takes. What
// it waits for is said once on the standard error: at once for a transfer without Cancel, when
// patience is over for anything else.
SignalledQuitStep nextSignalledQuitStep (const SignalledQuitView& view);

// A signal that asks the program to end (SIGTERM at logout or from a service manager, SIGINT from
// Ctrl-C, SIGHUP): unlike a click, never refused for an open dialog, a transfer or a search, and
// never forgotten. Every open dialog is closed as its Cancel would close it (a desktop file
// chooser, a program of its own, ends as by its Cancel), the progress dialog's transfer cancelled
// and its end waited for, a search waited for. A transfer that offers no Cancel runs to its end,
// and the standard error says that the program ends then; a second signal stops it as a Cancel
// would, as a terminal user expects of a second Ctrl-C. The loop of each closed dialog ends
// before the quit goes on: the launchers hold the modal-dialog state until their dialog's loop has
// returned, and the quit waits until that state is clear. Then the quit goes the usual way
// (requestQuit: with unsaved changes the question, whose Cancel keeps the program running). Each
// step is taken on a timer, from whichever loop runs, a few times a second. Message thread only.
class SignalledQuit final : private juce::Timer
{
public:
    explicit SignalledQuit (platform::Clock& clock = platform::Clock::getSystemClock());
    ~SignalledQuit() override;

    // A signal arrived. Another while one is under way makes the quit insist (see above); while
    // the question about unsaved changes it led to is open, it changes nothing.
    void begin();

    // From the signal until the quit goes the usual way.
    bool isUnderWay() const noexcept { return underWay; }

    static constexpr int patienceMs = 10000;
    static constexpr int firstLookMs = 20;     // after a signal
    static constexpr int lookIntervalMs = 200; // after that

private:
    void timerCallback() override;
    SignalledQuitView look();
    void end();

    platform::Clock& clock;
    bool underWay = false;
    bool signalledAgain = false;
    bool told = false;
    bool asking = false; // requestQuit runs: the question about unsaved changes may be open
    std::uint32_t signalledAt = 0;

    JUCE_DECLARE_NON_COPYABLE (SignalledQuit)
};
} // namespace x58064_application
