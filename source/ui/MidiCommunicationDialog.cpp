/*
 * Runs a transfer process in a modal progress dialog. runModal sets the modal flag, builds the
 * dialog and hands it to the current dialog runner, or else to a plain window with no close
 * button. Showing the dialog takes the transfer lock, opens the ports and starts the communication
 * thread. The process's and the thread's notices then update the bar, the texts and the dialog
 * height. The run ends by closing on success, or by showing OK after a failure, a cancel or ports
 * that did not open. Teardown stops the thread before it releases the lock.
 */
#include "ui/MidiCommunicationDialog.h"

#include "application/CQLXResource.h"
#include "ui/DialogButtons.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"

#include <cmath>

namespace midi
{
namespace
{
// Fixed layout in pixels. The content is 420 wide with a 20 margin on each side, which makes the
// dialog's width of 460.
constexpr int margin = 20, contentWidth = 420;
constexpr int buttonX = 352, buttonWidth = 88, buttonHeight = 24, barHeight = 24;

const juce::Font& statusFont() { return ui::FontLibrary::getInstance()->getFont ("MidiCommunicationDialogStatus"); }
const juce::Font& detailFont() { return ui::FontLibrary::getInstance()->getFont ("MidiCommunicationDialogDetail"); }

// The heights of the two lines' fonts in whole pixels, taken at the first layout and kept.
int statusLineHeight()
{
    // A function-local static, so the height is read on the first call and kept even if the font
    // library's font changes later.
    static const int height = static_cast<int> (statusFont().getHeight());
    return height;
}

int detailLineHeight()
{
    static const int height = static_cast<int> (detailFont().getHeight());
    return height;
}

// The progress dialog's own window: no title-bar buttons, the framework's plain look.
class NoCloseButtonWindowRunner final : public ui::DialogRunner
{
public:
    // The look and feel and the window live on this stack frame. Both must be detached again
    // before they are destroyed at the end of the scope.
    int runModal (juce::Component& content, const juce::String& title) override
    {
        juce::LookAndFeel_V3 windowLook;
        DialogWithNoCloseButton window (title);
        window.setLookAndFeel (&windowLook);
        // Non-owned, because runModal's unique_ptr owns the dialog. The true sizes the window to
        // the content.
        window.setContentNonOwned (&content, true);
        window.setResizable (false, false);
        // Keeps the size the content gave the window and only centres it.
        window.centreWithSize (window.getWidth(), window.getHeight());

        const auto exitCode = window.runModalLoop();

        // Detaches the dialog, so the window's destruction leaves it alone. It is destroyed later,
        // by the caller.
        window.clearContentComponent();
        window.setLookAndFeel (nullptr);
        return exitCode;
    }
};
} // namespace

DialogWithNoCloseButton::DialogWithNoCloseButton (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xff333333), 0, true)
{
}

//==============================================================================
int MidiCommunicationDialog::runModal (const juce::String& title, MidiCommunicationProcess& process)
{
    // Uses the application's device manager. The second overload lets tests pass their own.
    return runModal (title, process, *MidiDeviceManager::getInstance());
}

int MidiCommunicationDialog::runModal (const juce::String& title, MidiCommunicationProcess& process, MidiDeviceManager& devices)
{
    auto& modalState = *ui::ModalDialogState::getInstance();
    // The flag is set unconditionally here, not through a ModalDialogScope. It is cleared at the
    // end whatever it was before.
    modalState.setModal (true);

    auto dialog = std::make_unique<MidiCommunicationDialog> (process, devices);
    NoCloseButtonWindowRunner windowRunner;
    // A test's runner, when one is current, takes the dialog. Otherwise the no-close-button window
    // shows it.
    const auto exitCode = ui::DialogRunner::getCurrentOr (windowRunner).runModal (*dialog, title);

    // Success only when the process said so: a loop that ended some other way reports a failure.
    const auto result = exitCode == 0 && dialog->hasSucceeded() ? 0 : 1;
    // The dialog is destroyed before the flag clears. Its destructor waits for the thread, so no
    // transfer is still running once the flag is off.
    dialog.reset();
    modalState.setModal (false);
    return result;
}

//==============================================================================
MidiCommunicationDialog::MidiCommunicationDialog (MidiCommunicationProcess& processToRun, MidiDeviceManager& deviceManager)
    : process (processToRun), devices (deviceManager), transferLock (devices.getTransferLock(), std::defer_lock)
{
    setName ("MidiCommunicationDialog");

    statusLabel.setFont (statusFont());
    // Keeps the label's own status font from being replaced by the look and feel.
    x58064_ui::DefaultLookAndFeel::keepOwnFont (statusLabel);
    statusLabel.setJustificationType (juce::Justification::centredTop);
    statusLabel.setEditable (false, false, false);
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (statusLabel);

    detailBox.setFont (detailFont());
    detailBox.setJustification (juce::Justification::topLeft);
    detailBox.setReadOnly (true);
    detailBox.setMultiLine (true, true);
    detailBox.setCaretVisible (false);
    detailBox.setPopupMenuEnabled (false);
    detailBox.setScrollbarsShown (false);
    detailBox.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    detailBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    detailBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    detailBox.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    // Added hidden. processUpdated shows the box only while the detail text is not empty.
    addChildComponent (detailBox);

    cancelButton.setButtonText (CQLXResource::GetLocalizableString ("CommonCancel"));
    okButton.setButtonText (CQLXResource::GetLocalizableString ("CommonCancel"));
    // OK stays disabled and hidden until showOkButton.
    okButton.setEnabled (false);
    for (auto* button : { &cancelButton, &okButton })
    {
        ui::styleDialogButton (*button);
        button->addListener (this);
        addChildComponent (*button);
    }
    // Cancel is offered only for a process that allows it.
    cancelButton.setVisible (process.isCancelable());

    progressBar.setRange (0.0, 100.0, 1.0);
    progressBar.setSliderStyle (juce::Slider::LinearBar);
    progressBar.setTextBoxIsEditable (false);
    progressBar.setTextValueSuffix ("%");
    addAndMakeVisible (progressBar);

    // Each child uses the dialog's look and feel. The destructor releases it before the member is
    // destroyed.
    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    thread = std::make_unique<MidiCommunicationThread> (process);
    thread->addListener (this);
    process.addListener (this);

    // The first size is the one without detail. processUpdated grows it once a detail text
    // arrives.
    setSize (width, heightWithoutDetail);
}

MidiCommunicationDialog::~MidiCommunicationDialog()
{
    // Notices are detached first and a pending async update is cancelled, so nothing reaches a
    // half-destroyed dialog. The lock is left only after the thread has stopped.
    process.removeListener (this);
    cancelPendingUpdate();
    thread->removeListener (this);
    thread.reset(); // asks a running process to stop and waits for its end
    leaveTransferLock();
    ui::releaseChildrenLookAndFeel (*this);
}

void MidiCommunicationDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void MidiCommunicationDialog::resized()
{
    // Worked example with a status height of 16. The label sits at y 24 and the box at y 59. With
    // no detail, the bar is at 64 and the buttons at 104. With a 24-high box, the bar is at 107.
    const auto statusHeight = statusLineHeight();
    const bool hasDetail = detailBox.isVisible();

    const auto boxHeight = detailBoxHeight();

    statusLabel.setBounds (margin, 24, contentWidth, statusHeight);
    detailBox.setBounds (margin, statusHeight + 43, contentWidth, boxHeight);

    const auto barTop = hasDetail ? statusHeight + boxHeight + 67 : statusHeight + 48;
    progressBar.setBounds (margin, barTop, contentWidth, barHeight);
    okButton.setBounds (buttonX, barTop + 40, buttonWidth, buttonHeight);
    // OK and Cancel share one place. Only one of them shows at a time.
    cancelButton.setBounds (buttonX, barTop + 40, buttonWidth, buttonHeight);
}

int MidiCommunicationDialog::oneLineDetailBoxHeight()
{
    return detailLineHeight() + 10;
}

// The box's width is set first, so that getTextHeight wraps the text at the content width.
int MidiCommunicationDialog::detailBoxHeight()
{
    // The lines the text wraps to at the box's width; each beyond the first adds a line's height.
    if (detailBox.getWidth() != contentWidth)
        detailBox.setSize (contentWidth, oneLineDetailBoxHeight());
    const auto lineHeight = detailFont().getHeight();
    const auto textHeight = static_cast<float> (detailBox.getTextHeight() - detailBox.getTopIndent());
    // Empty text still counts as one line. Example: a line height of 14 and a text height of 42
    // give 3 lines, so the result is 24 + ceil(2 × 14) = 52.
    const auto lines = juce::jmax (1, juce::roundToInt (textHeight / lineHeight));
    return oneLineDetailBoxHeight() + static_cast<int> (std::ceil (static_cast<float> (lines - 1) * lineHeight));
}

void MidiCommunicationDialog::visibilityChanged()
{
    // Only the first time the dialog becomes visible starts a run. Hiding it and showing it again
    // does nothing.
    if (! isVisible() || started)
        return;
    started = true;

    // A second dialog over a running transfer finds the lock taken: it reports a failed start.
    if (! transferLock.try_lock())
    {
        // The thread ends without running the process, and its finish notice reports the result.
        thread->endWithoutRunning();
        return;
    }

    // The lock is held from here on. If the ports fail to open, it is released at once.
    if (devices.openPorts())
    {
        thread->start();
        return;
    }

    leaveTransferLock();
    // The error texts and the OK button are set on a later message, not inside the visibility
    // change.
    triggerAsyncUpdate();
}

void MidiCommunicationDialog::handleAsyncUpdate()
{
    // Which error is shown depends on whether the device was found at all.
    const auto key = devices.isDeviceFound() ? "ConnectionErrorFailedToOpenPort" : "ConnectionErrorNotFoundDevice";
    statusLabel.setText (CQLXResource::GetLocalizableString (key), juce::dontSendNotification);
    detailBox.clear();
    detailBox.setVisible (false);
    showOkButton();
    // setSize lays out only when the size changes, so resized is also called directly.
    setSize (width, heightWithoutDetail);
    resized();
}

void MidiCommunicationDialog::processUpdated()
{
    // Scales the process's progress to the 0 to 100 range, so 0.42 shows as 42%.
    progressBar.setValue (process.getProgress() * 100.0, juce::dontSendNotification);
    statusLabel.setText (process.getStatusText(), juce::dontSendNotification);

    const auto detail = process.getDetailText();
    detailBox.setText (detail, false);
    detailBox.setVisible (detail.isNotEmpty());

    // The box grows by the lines its text wraps to beyond the first, and the dialog with it.
    const auto height = detail.isNotEmpty() ? heightWithDetail + detailBoxHeight() - oneLineDetailBoxHeight() : heightWithoutDetail;
    if (getHeight() != height)
        setSize (width, height);
    else
        resized();
}

void MidiCommunicationDialog::threadFinished()
{
    // The lock is released before the result shows, so another transfer can begin while this
    // dialog waits for OK.
    leaveTransferLock();
    processUpdated(); // the texts the process ended with
    // The process judges success from the thread's result. hasSucceeded and the exit code both
    // follow it.
    succeeded = process.isSucceeded (thread->getResult());

    if (succeeded)
        closeDialog();
    else
        showOkButton();
}

void MidiCommunicationDialog::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        closeDialog();
    }
    else if (button == &cancelButton)
    {
        cancelTransfer();
    }
}

void MidiCommunicationDialog::cancelOnRequest()
{
    // An outside request closes the dialog once the result shows, or cancels while Cancel is
    // offered. Otherwise it does nothing, and a running transfer without Cancel goes on.
    if (okButton.isVisible() && okButton.isEnabled())
        closeDialog();
    else if (cancelButton.isVisible() && cancelButton.isEnabled())
        cancelTransfer();
}

bool MidiCommunicationDialog::closesOnRequest() const
{
    // While a transfer without Cancel runs, neither button shows.
    return okButton.isVisible() || cancelButton.isVisible();
}

void MidiCommunicationDialog::stopOnRepeatedRequest()
{
    // Unlike cancelOnRequest, a hidden OK stops the transfer even when the process offers no
    // Cancel.
    if (okButton.isVisible() && okButton.isEnabled())
        closeDialog();
    else if (! okButton.isVisible())
        cancelTransfer();
}

void MidiCommunicationDialog::cancelTransfer()
{
    // Disabled so that a second click or request does not signal again. The thread stops at the
    // process's next step.
    cancelButton.setEnabled (false);
    thread->signalThreadShouldExit();
}

void MidiCommunicationDialog::showOkButton()
{
    // The button now reads OK and can close the dialog.
    okButton.setButtonText (CQLXResource::GetLocalizableString ("CommonOK"));
    okButton.setEnabled (true);
    okButton.setVisible (true);
    cancelButton.setVisible (false);
}

void MidiCommunicationDialog::closeDialog()
{
    // Exit code 0 for success and 1 otherwise. runModal still checks hasSucceeded as well.
    ui::closeEnclosingDialog (*this, succeeded ? 0 : 1);
}

void MidiCommunicationDialog::leaveTransferLock()
{
    // Called from the failed port opening, from threadFinished and from the destructor. The
    // owns_lock check makes repeat calls harmless.
    if (transferLock.owns_lock())
        transferLock.unlock();
}
} // namespace midi
