#include "app/QuitRule.h"

#include "app/InstrumentTransfers.h"
#include "application/DataEditStatus.h"
#include "midi/MidiDeviceManager.h"
#include "ui/ModalDialogState.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace x58064_application
{
namespace
{
class FrameworkQuitter final : public ApplicationQuitter
{
public:
    void quit() override { juce::JUCEApplicationBase::quit(); }
};

ApplicationQuitter* replacement = nullptr;
} // namespace

ApplicationQuitter& ApplicationQuitter::getCurrent()
{
    static FrameworkQuitter frameworkQuitter;
    return replacement != nullptr ? *replacement : frameworkQuitter;
}

ApplicationQuitter* ApplicationQuitter::setForTesting (ApplicationQuitter* quitter)
{
    return std::exchange (replacement, quitter);
}

int checkDiscardChanges()
{
    // Until the discard question is connected, an edited library is never given up.
    return application::DataEditStatus::getInstance()->isEdited() ? 1 : 0;
}

bool mayQuit()
{
    if (ui::ModalDialogState::getInstance()->isModal() || x58064_menu::InstrumentTransfers::getCurrent().isTransferRunning())
        return false;
    if (checkDiscardChanges() != 0)
        return false;
    return midi::MidiDeviceManager::isScanIdle();
}
} // namespace x58064_application
