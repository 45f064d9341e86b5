#include "app/QuitRule.h"

#include "app/FileDiscardChecker.h"
#include "application/CQLXResource.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"

#include <juce_events/juce_events.h>

namespace x58064_application
{
namespace
{
class FrameworkQuitter final : public ApplicationQuitter
{
public:
    void quit() override { juce::JUCEApplicationBase::quit(); }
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
