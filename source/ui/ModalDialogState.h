#pragma once

#include "data/AsyncBroadcaster.h"

namespace ui
{
class ModalDialogStateObserver
{
public:
    virtual ~ModalDialogStateObserver() = default;

    // The modal flag changed; read it from ModalDialogState. Called asynchronously, once for
    // several changes within one message.
    virtual void modalDialogStateChanged() = 0;
};

// Whether one of the application's modal dialogs is open. Commands, file drops and the command
// line are refused while it is set, and no second dialog opens over a first (see
// ModalDialogScope). Message thread only.
class ModalDialogState final : public data::NoticeBroadcaster<ModalDialogState, ModalDialogStateObserver,
                                                              &ModalDialogStateObserver::modalDialogStateChanged>
{
public:
    bool isModal() const noexcept { return modal; }

    // For the MIDI progress dialog, which sets and clears the flag itself; launchers use a
    // ModalDialogScope.
    void setModal (bool isModalNow);

private:
    friend class Singleton<ModalDialogState>;
    ModalDialogState() = default;

    bool modal = false;
};

// Whether anything modal is open: one of the application's dialogs (also while its loop ends), the
// framework's own (a message box, the file chooser) or a menu.
bool isAnyDialogOpen();

// Held on the stack by a dialog launcher while its dialog runs. When the flag was clear it sets
// it and clears it again at the end; when another dialog had set it, the scope changes nothing and
// the launcher must show nothing (shouldDecline). Each dialog has exactly one launcher that holds
// a scope: a caller that held one too would make the launcher decline.
class ModalDialogScope
{
public:
    ModalDialogScope();
    ~ModalDialogScope();

    bool shouldDecline() const noexcept { return wasAlreadyModal; }

private:
    const bool wasAlreadyModal;

    JUCE_DECLARE_NON_COPYABLE (ModalDialogScope)
};
} // namespace ui
