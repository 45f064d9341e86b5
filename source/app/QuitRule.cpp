#include "app/QuitRule.h"

#include "app/FileDiscardChecker.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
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
        return false;
    if (application::FileDiscardChecker::check() != application::fileDiscardGoOn)
        return false;
    return midi::MidiDeviceManager::isScanIdle();
}
} // namespace x58064_application
