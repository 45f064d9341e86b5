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
    const auto mustWait = view.somethingInFront || view.dialogRuns || view.transferRuns || view.searchRuns;
    if (! mustWait)
        return SignalledQuitStep::quit;
    if (view.patienceIsOver)
        return SignalledQuitStep::giveUp;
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
    if (underWay || asking)
        return;
    underWay = true;
    signalledAt = clock.getMillisecondCounter();
    startTimer (lookIntervalMs);
}

SignalledQuitView SignalledQuit::look()
{
    const auto* transfers = x58064_midi::MidiCommunicationManager::getInstanceWithoutCreating();
    const auto* dialogs = ui::ModalDialogState::getInstanceWithoutCreating();

    SignalledQuitView view;
    view.somethingInFront = juce::Component::getCurrentlyModalComponent() != nullptr; // a menu among them
    view.dialogRuns = dialogs != nullptr && dialogs->isModal();
    view.transferRuns = transfers != nullptr && transfers->isBusy();
    view.searchRuns = ! midi::MidiDeviceManager::isScanIdle();
    // Unsigned difference: right across the counter's wrap.
    view.patienceIsOver = clock.getMillisecondCounter() - signalledAt > static_cast<std::uint32_t> (patienceMs);
    return view;
}

void SignalledQuit::timerCallback()
{
    const auto view = look();
    switch (nextSignalledQuitStep (view))
    {
        case SignalledQuitStep::closeTheDialogInFront:
            ui::closeDialogInFront();
            return;

        case SignalledQuitStep::wait:
            return;

        case SignalledQuitStep::giveUp:
            std::cerr << "Asked to end, but "
                      << (view.transferRuns ? "the transfer with the instrument"
                          : view.searchRuns ? "the instrument search"
                                            : "an open dialog")
                      << " did not end within " << patienceMs / 1000 << " s: the program runs on." << std::endl;
            end();
            return;

        case SignalledQuitStep::quit:
        {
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
