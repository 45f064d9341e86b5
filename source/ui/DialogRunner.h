#pragma once

#include "data/TestReplaceable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Shows a dialog's content modally. The application uses the framework's dialog window; tests
// put a runner of their own in its place to check contents, exit codes and stored preferences
// without showing a window.
class DialogRunner : public TestReplaceable<DialogRunner>
{
public:
    virtual ~DialogRunner() = default;

    // Runs the content (not owned) in a modal dialog titled `title` and returns its exit code:
    // the code the content ended it with (closeEnclosingDialog), 0 for the close button and Escape.
    virtual int runModal (juce::Component& content, const juce::String& title) = 0;

    // The runner in use: the framework's dialog window unless a test replaced it.
    static DialogRunner& getCurrent();

    // The runner a test put in place, else `usual`: for dialogs that bring a window of their own.
    static DialogRunner& getCurrentOr (DialogRunner& usual) { return replacementOr (usual); }
};

// The framework's dialog window: its own title bar with a close button, background 0xff333333,
// Escape closes, not resizable, centred over the active window (or the screen).
class DialogWindowRunner final : public DialogRunner
{
public:
    int runModal (juce::Component& content, const juce::String& title) override;
};

// A parent that takes a dialog's exit code in place of a dialog window (tests, picture renderers).
class DialogExitReceiver
{
public:
    virtual ~DialogExitReceiver() = default;
    virtual void dialogEnded (int exitCode) = 0;
};

// A dialog's content that knows how its Cancel ends it, for a request from outside to end the
// program (see closeDialogInFront). Asked again on every later look until its dialog has gone.
class CancelOnRequest
{
public:
    virtual ~CancelOnRequest() = default;
    virtual void cancelOnRequest() = 0;

    // False while the dialog runs work that offers no Cancel (a transfer that must not be cut
    // short by a click): a request then leaves it running, and the dialog closes once it has ended.
    virtual bool closesOnRequest() const { return true; }

    // The request made again (a second signal): stops even such work as a Cancel would stop it,
    // at its next step, and then closes as a request does.
    virtual void stopOnRepeatedRequest() { cancelOnRequest(); }
};

// Whether something is in front that closeDialogInFront can close: an open menu, a modal
// component, or the desktop's own file chooser (zenity or kdialog, a program of its own that
// no component stands for).
bool isSomethingInFront();

// Whether the dialog in front runs work that offers no Cancel (see CancelOnRequest).
bool isWorkWithoutCancelInFront();

// How insistent a request to close what is in front is.
enum class CloseRequest
{
    first,   // work without Cancel runs on
    repeated // work without Cancel stops as a Cancel would stop it
};

// Asks what is in front to close as its Cancel, or its only button, would close it: an open menu,
// else the desktop's own file chooser (its process ends, and nothing is chosen), else the topmost
// modal component (a dialog window, the framework's file chooser or message box) through the
// CancelOnRequest of its content, or as by its close button and Escape (exit code 0). False when
// nothing is open. The dialog's loop ends on a later message, and only then has the code that ran
// the dialog gone on.
bool closeDialogInFront (CloseRequest request = CloseRequest::first);

// Ends the dialog that shows `content`: the nearest enclosing dialog window leaves its modal state
// with the exit code (or the nearest DialogExitReceiver takes it). Nothing when there is none.
void closeEnclosingDialog (juce::Component& content, int exitCode);
} // namespace ui
