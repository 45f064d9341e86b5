#include "ui/ModalDialogState.h"

namespace ui
{
void ModalDialogState::setModal (bool isModalNow)
{
    modal = isModalNow;
    notifyChange();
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
