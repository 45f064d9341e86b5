/*
 * Decides whether the library may be replaced. It asks the Yes/No/Cancel question only when there
 * are unsaved edits and no other modal dialog is open, and on Yes it saves through a fresh
 * FileDialogProcessor.
 */
#include "app/FileDiscardChecker.h"

#include "app/FileDialogProcessor.h"
#include "application/CQLXResource.h"
#include "application/DataEditStatus.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"

namespace application
{
int FileDiscardChecker::check()
{
    if (! DataEditStatus::getInstance()->isEdited())
        return fileDiscardGoOn;
    if (ui::ModalDialogState::getInstance()->isModal())
        return fileDiscardStop;

    const auto answer = AlertDialog().showYesNoCancel (CQLXResource::GetLocalizableString ("FileDiscardCheckTitle"),
                                                       CQLXResource::GetLocalizableString ("FileDiscardCheckMessage"));
    // Answer codes: 1 is Yes, 2 is No, 0 is Cancel or closing. Any other code gives
    // fileDiscardUnexpected, which callers comparing against fileDiscardGoOn treat as stop.
    switch (answer)
    {
        case 1: return x58064_application::FileDialogProcessor().saveLibrary() ? fileDiscardGoOn : fileDiscardStop;
        case 2: return fileDiscardGoOn;
        case 0: return fileDiscardStop;
        default: return fileDiscardUnexpected;
    }
}
} // namespace application
