#include "app/QuitRule.h"

#include "app/FileDiscardChecker.h"
#include "application/CQLXResource.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace x58064_application
{
namespace
{
// Keeps the framework's event loop awake from the quit on, so that the loop that runs the
// application sees the quit whichever loop took the quit message.
//
// A workaround for JUCE 7.0.5's Linux event loop (juce_linux_Messaging.cpp, InternalRunLoop): one
// dispatch copies the callbacks of the ready descriptors into a member, calls them, and reports
// "something was dispatched" when that member is not empty. A modal dialog's nested loop, run from
// inside one of those callbacks, clears and refills the same member, so the outer dispatch reports
// what the nested loop's last dispatch found: often nothing. When the outer callback was the
// message queue's (a File menu command and a file drop both arrive as posted messages), the quit
// that follows the dialog is posted into that queue and taken by the same callback, which empties
// the queue before it returns; the main loop, told that nothing was dispatched, goes back to
// poll() without looking at the quit again, and nothing wakes it: the framework drops every
// message posted after a quit. A descriptor that stays readable from the quit on makes every
// poll() return and every dispatch report a call, so every loop, nested or the main one, checks
// the quit again and ends.
class QuitWakeUp
{
public:
    QuitWakeUp()
    {
        if (::pipe2 (descriptors, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        // Never read: the byte keeps the descriptor readable.
        juce::LinuxEventLoop::registerFdCallback (descriptors[0], [] (int) {});
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (descriptors[1], &byte, 1);
    }

    ~QuitWakeUp()
    {
        if (descriptors[0] >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (descriptors[0]);
            ::close (descriptors[0]);
            ::close (descriptors[1]);
        }
    }

private:
    int descriptors[2] = { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (QuitWakeUp)
};

class FrameworkQuitter final : public ApplicationQuitter
{
public:
    void quit() override
    {
        juce::JUCEApplicationBase::quit();
        if (wakeUp == nullptr)
            wakeUp = std::make_unique<QuitWakeUp>();
    }

private:
    std::unique_ptr<QuitWakeUp> wakeUp;
};

// A refusal the user sees: the dialog that keeps the program open comes to the front with the
// alert sound, as a click beside it does.
bool refuseForTheOpenDialog()
{
    if (auto* dialog = juce::Component::getCurrentlyModalComponent())
        dialog->inputAttemptWhenModal();
    return false;
}

bool refuseWhileTheSearchRuns()
{
    AlertDialog().showOk (CQLXResource::GetLocalizableString ("QuitSearchRunningTitle"),
                          CQLXResource::GetLocalizableString ("QuitSearchRunningMessage"));
    return false;
}
} // namespace

ApplicationQuitter& ApplicationQuitter::getCurrent()
{
    static FrameworkQuitter frameworkQuitter;
    return replacementOr (frameworkQuitter);
}

bool mayQuit()
{
    const auto* transfers = x58064_midi::MidiCommunicationManager::getInstanceWithoutCreating();
    if (ui::ModalDialogState::getInstance()->isModal() || (transfers != nullptr && transfers->isBusy()))
        return refuseForTheOpenDialog();
    // Checked before the question too, so that a user who answered it is not refused after all.
    if (! midi::MidiDeviceManager::isScanIdle())
        return refuseWhileTheSearchRuns();
    if (application::FileDiscardChecker::check() != application::fileDiscardGoOn)
        return false;
    if (! midi::MidiDeviceManager::isScanIdle())
        return refuseWhileTheSearchRuns();
    return true;
}
} // namespace x58064_application
