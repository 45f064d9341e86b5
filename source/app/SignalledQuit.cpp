/*
 * Drives a quit requested by a signal in small steps on a timer until the usual quit can run.
 * begin arms the timer. On each tick, look takes a snapshot of the dialogs, the transfer and the
 * search, nextSignalledQuitStep picks a step from that snapshot alone, and timerCallback carries
 * it out. The flags underWay, signalledAgain, told and asking carry over between ticks and
 * signals. signalledAt, read from the given clock, measures patience.
 */
#include "app/SignalledQuit.h"

#include "app/ApplicationStartup.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "ui/DialogRunner.h"
#include "ui/ModalDialogState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace x58064_application
{
SignalledQuitStep nextSignalledQuitStep (const SignalledQuitView& view)
{
    // Any one of these holds the quit back. With only a search running, for example, the result is
    // wait, or sayWhatItWaitsFor once patience is over and nothing has been told yet.
    const auto mustWait = view.somethingInFront || view.dialogRuns || view.transferRuns || view.searchRuns;
    if (! mustWait)
        return SignalledQuitStep::quit;

    // A transfer without Cancel in front is never closed on the first signal. It is told about
    // once and then waited for, and only signalledAgain stops it; this branch returns before the
    // patience message can be chosen.
    if (view.somethingInFront && view.workWithoutCancel)
    {
        if (view.signalledAgain)
            return SignalledQuitStep::stopTheWorkInFront;
        return view.alreadyTold ? SignalledQuitStep::wait : SignalledQuitStep::sayItEndsAfterTheTransfer;
    }

    if (view.patienceIsOver && ! view.alreadyTold)
        return SignalledQuitStep::sayWhatItWaitsFor;
    // Only a dialog in front is closed here; a dialog's loop, a transfer or a search still running
    // is simply looked at again.
    return view.somethingInFront ? SignalledQuitStep::closeTheDialogInFront : SignalledQuitStep::wait;
}

SignalledQuit::SignalledQuit (platform::Clock& clockToUse) : clock (clockToUse)
{
}

SignalledQuit::~SignalledQuit()
{
    stopTimer();
}

void SignalledQuit::begin()
{
    // The question a signal led to is its answer: a second signal while it is open does not
    // close it only to ask it again.
    if (asking)
        return;

    // A later signal keeps the first signal's time and told flag, marks the quit as insisting, and
    // brings the next look forward to firstLookMs.
    if (underWay)
    {
        signalledAgain = true;
        startTimer (firstLookMs);
        return;
    }

    // A fresh quit clears what an earlier one left and starts the patience count now.
    underWay = true;
    signalledAgain = false;
    told = false;
    signalledAt = clock.getMillisecondCounter();
    startTimer (firstLookMs);
}

SignalledQuitView SignalledQuit::look()
{
    // Both singletons are read without creating them; a null one counts as nothing running.
    const auto* transfers = x58064_midi::MidiCommunicationManager::getInstanceWithoutCreating();
    const auto* dialogs = ui::ModalDialogState::getInstanceWithoutCreating();

    SignalledQuitView view;
    view.somethingInFront = ui::isSomethingInFront();
    view.workWithoutCancel = ui::isWorkWithoutCancelInFront();
    view.dialogRuns = dialogs != nullptr && dialogs->isModal();
    view.transferRuns = transfers != nullptr && transfers->isBusy();
    view.searchRuns = ! midi::MidiDeviceManager::isScanIdle();
    view.signalledAgain = signalledAgain;
    view.alreadyTold = told;
    // Unsigned difference: right across the counter's wrap.
    view.patienceIsOver = clock.getMillisecondCounter() - signalledAt > static_cast<std::uint32_t> (patienceMs);
    return view;
}

void SignalledQuit::timerCallback()
{
    const auto view = look();
    const auto step = nextSignalledQuitStep (view);

    // The first look comes at once; after it, what is closing or running is looked at again a
    // few times a second, not more.
    if (step != SignalledQuitStep::quit && getTimerInterval() != lookIntervalMs)
        startTimer (lookIntervalMs);

    switch (step)
    {
        case SignalledQuitStep::closeTheDialogInFront:
            ui::closeDialogInFront (ui::CloseRequest::first);
            return;

        case SignalledQuitStep::stopTheWorkInFront:
            ui::closeDialogInFront (ui::CloseRequest::repeated);
            return;

        case SignalledQuitStep::sayItEndsAfterTheTransfer:
            told = true;
            std::cerr << "Asked to end: the transfer with the instrument cannot be cancelled, so the program ends when it "
                         "has ended. Ask again to stop the transfer."
                      << std::endl;
            return;

        case SignalledQuitStep::sayWhatItWaitsFor:
            told = true;
            std::cerr << "Asked to end, but "
                      << (view.transferRuns ? "the transfer with the instrument"
                          : view.searchRuns ? "the instrument search"
                                            : "an open dialog")
                      << " has not ended within " << patienceMs / 1000 << " s: the program ends when it has." << std::endl;
            return;

        case SignalledQuitStep::wait:
            return;

        case SignalledQuitStep::quit:
        {
            // The timer stops and underWay falls before requestQuit, so a Cancel of the
            // unsaved-changes question leaves no quit under way and a later signal starts afresh.
            // asking is true only while requestQuit runs, so begin ignores signals meanwhile.
            end();
            const juce::ScopedValueSetter<bool> askingNow (asking, true);
            requestQuit();
            return;
        }
    }
}

void SignalledQuit::end()
{
    stopTimer();
    underWay = false;
}
} // namespace x58064_application
