#pragma once

#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiCommunicationThread.h"
#include "midi/MidiDeviceManager.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogKeys.h"
#include "ui/DialogRunner.h"
#include "ui/ProgressBarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <mutex>

namespace midi
{
// The window of the progress dialog: a title bar without buttons, so that OK (or success) is the
// only way out. Takes the exit code its content ends the dialog with.
class DialogWithNoCloseButton final : public juce::DocumentWindow,
                                      public ui::DialogExitReceiver
{
public:
    explicit DialogWithNoCloseButton (const juce::String& title);

    void dialogEnded (int exitCode) override { exitModalState (exitCode); }

    // The window manager's close request (X11 sends it even to a window without the button).
    void closeButtonPressed() override {}
};

// The modal progress dialog of a transfer: once shown it takes the device manager's transfer
// lock, opens the ports and runs the process on a communication thread; it shows the progress and
// the process's two lines of text, offers Cancel when the process allows it, closes by itself on
// success and otherwise shows the result until OK. Escape takes Cancel while the process runs and
// OK once it has ended; Return (or Space) takes OK. Asked from outside to close (a request to end
// the program), it cancels a running transfer as its Cancel does and closes as its OK once the
// result shows; a transfer without Cancel runs to its end first, unless the request is made again:
// then it stops as a Cancel would stop it (at the process's next step).
//
// Threads: message thread only; the process's and the thread's notices arrive there. The
// destructor asks a running process to stop and waits for its end, however long it takes.
class MidiCommunicationDialog final : public juce::Component,
                                      public ui::CancelOnRequest,
                                      private juce::Button::Listener,
                                      private MidiCommunicationProcessObserver,
                                      private MidiCommunicationThreadListener,
                                      private juce::AsyncUpdater
{
public:
    // Runs the process (not owned) in the modal dialog titled `title` and returns 0 when it
    // succeeded, 1 otherwise (a failure, a cancel, ports that would not open). Sets the
    // modal-dialog state for its length, whatever it was. A test's dialog runner, when one is in
    // place, shows the dialog instead of its own window.
    static int runModal (const juce::String& title, MidiCommunicationProcess& process);
    static int runModal (const juce::String& title, MidiCommunicationProcess& process, MidiDeviceManager& devices);

    MidiCommunicationDialog (MidiCommunicationProcess& process, MidiDeviceManager& devices);
    ~MidiCommunicationDialog() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    void cancelOnRequest() override;
    bool closesOnRequest() const override;
    void stopOnRepeatedRequest() override;

    // Whether the process succeeded; false until its run has ended.
    bool hasSucceeded() const noexcept { return succeeded; }

    // The children, for tests and pictures.
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::TextEditor& getDetailBox() noexcept { return detailBox; }
    ui::ProgressBarComponent& getProgressBar() noexcept { return progressBar; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    static constexpr int width = 460;
    static constexpr int heightWithoutDetail = 150;
    static constexpr int heightWithDetail = 193; // with a detail text of one line; each further line adds its height

private:
    void buttonClicked (juce::Button*) override;
    void processUpdated() override;
    void threadFinished() override;
    void handleAsyncUpdate() override; // the ports would not open

    void showOkButton();
    void cancelTransfer();

    // The detail box's height for its text: one line and a margin, or the lines the text wraps to.
    int detailBoxHeight();
    static int oneLineDetailBoxHeight();
    void closeDialog();
    void leaveTransferLock();

    x58064_ui::DefaultLookAndFeel lookAndFeel;
    MidiCommunicationProcess& process;
    MidiDeviceManager& devices;
    std::unique_ptr<MidiCommunicationThread> thread;
    std::unique_lock<std::mutex> transferLock; // held from the opening of the ports to the end of the run

    bool succeeded = false;
    bool started = false;

    ui::ProgressBarComponent progressBar { "ProgressBar" };
    juce::TextButton okButton { "Button" };
    juce::TextButton cancelButton { "CancelButton" };
    juce::Label statusLabel { "StatusMessage" };
    juce::TextEditor detailBox { "DetailMessage" };
    ui::DialogKeys keys { *this, ui::DialogKeys::clickFirstOf ({ &okButton }), ui::DialogKeys::clickFirstOf ({ &cancelButton, &okButton }) };

    JUCE_DECLARE_NON_COPYABLE (MidiCommunicationDialog)
};

// The progress dialog as the communication manager shows it; the application hands it to the
// manager at start-up.
class ManagerProgressDialog final : public x58064_midi::ProcessDialog
{
public:
    int runModal (const juce::String& title, MidiCommunicationProcess& process) override
    {
        return MidiCommunicationDialog::runModal (title, process);
    }
};
} // namespace midi
