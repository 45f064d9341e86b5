#pragma once

#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The button set of a message box and, in brackets, the exit code of each button (the close
// button and Escape end every box with 0).
enum AlertDialogKind : std::int32_t
{
    alertOk = 0,          // OK (1)
    alertOkCancel = 1,    // OK (1), Cancel (0)
    alertYesNoCancel = 2, // Yes (1), No (2), Cancel (0)
};

// The content of the application's message box: the message in a read-only editor over a row of
// buttons. The box grows with the message so that the buttons stay 25 pixels below its last line.
// Return takes the first button (OK or Yes), Escape Cancel (or the only OK).
class AlertDialogComponent final : public juce::Component,
                                   private juce::Button::Listener
{
public:
    AlertDialogComponent (AlertDialogKind kind, const juce::String& message);
    ~AlertDialogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The children, for tests and for pictures of the dialog.
    juce::TextEditor& getMessageEditor() noexcept { return messageEditor; }
    juce::TextButton& getButton (int index) noexcept { return *buttons[index]; } // 0 first, 1 second, 2 third

private:
    void buttonClicked (juce::Button*) override;
    int messageHeight() const;

    x58064_ui::DefaultLookAndFeel lookAndFeel;
    const AlertDialogKind kind;
    const juce::String message;
    juce::TextEditor messageEditor;
    juce::TextButton firstButton, secondButton, thirdButton;
    juce::TextButton* const buttons[3] { &firstButton, &secondButton, &thirdButton };
    ui::DialogKeys keys { *this, ui::DialogKeys::clickFirstOf ({ &firstButton }), ui::DialogKeys::clickFirstOf ({ &thirdButton, &firstButton }) };

    JUCE_DECLARE_NON_COPYABLE (AlertDialogComponent)
};

// Shows one message box under the modal-dialog launch rule: while another modal dialog is open it
// shows nothing and gives the declined result noted below. The texts are already localised.
class AlertDialog
{
public:
    virtual ~AlertDialog() = default;

    void showOk (const juce::String& title, const juce::String& message);

    // True only for OK; false for Cancel, closing, and when declined.
    bool showOkCancel (const juce::String& title, const juce::String& message);

    // 1 Yes, 2 No, 0 Cancel or closed; 0 when declined.
    int showYesNoCancel (const juce::String& title, const juce::String& message);

private:
    static int run (AlertDialogKind kind, const juce::String& title, const juce::String& message);
};
