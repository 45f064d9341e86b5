#include "ui/ModalDialogState.h"

namespace ui
{
ModalDialogState::~ModalDialogState()
{
    cancelPendingUpdate();
}

void ModalDialogState::setModal (bool isModalNow)
{
    modal = isModalNow;
    triggerAsyncUpdate();
}

void ModalDialogState::handleAsyncUpdate()
{
    callListeners ([] (ModalDialogStateObserver& observer) { observer.modalDialogStateChanged(); });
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
