/*
 * Holds the application's modal-dialog flag, and each change notifies its observers. A scope sets
 * the flag only when it found it clear, and its destructor clears only what it set.
 */
#include "ui/ModalDialogState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
void ModalDialogState::setModal (bool isModalNow)
{
    modal = isModalNow;
    notifyChange();
}

bool isAnyDialogOpen()
{
    const auto* state = ModalDialogState::getInstanceWithoutCreating();
    // Also true while a framework modal component, such as a message box or menu, is up without
    // the flag.
    return (state != nullptr && state->isModal()) || juce::Component::getCurrentlyModalComponent() != nullptr;
}

ModalDialogScope::ModalDialogScope()
    : wasAlreadyModal (ModalDialogState::getInstance()->isModal())
{
    if (! wasAlreadyModal)
        ModalDialogState::getInstance()->setModal (true);
}

ModalDialogScope::~ModalDialogScope()
{
    if (! wasAlreadyModal)
        ModalDialogState::getInstance()->setModal (false);
}
} // namespace ui
