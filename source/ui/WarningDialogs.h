#pragma once

#include "file/DownmixChoice.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The two warnings with a "do not ask again" toggle: the write warning before data is sent to the
// instrument, the downsampling warning before a sample recorded above 31.25 kHz is imported.
// OK stores the toggle's negation under the warning's preference key and ends with 1; Cancel ends
// with 0 and stores nothing. Return takes OK, Escape Cancel.
class WarningDialogComponent : public juce::Component,
                               private juce::Button::Listener
{
public:
    ~WarningDialogComponent() override;

    void paint (juce::Graphics&) override;

    juce::Label& getFirstLine() noexcept { return firstLine; }
    juce::Label& getSecondLine() noexcept { return secondLine; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::ToggleButton& getDontAskAgainToggle() noexcept { return dontAskAgainToggle; }

protected:
    struct Layout
    {
        juce::Point<int> origin; // of the first label; the rest keeps its distance from it
        juce::uint32 toggleTextColour;
        bool dialogLookAndFont; // the children take the dialog's look-and-feel, the lines the "DialogText" font
        const char* preferenceKey;
    };

    explicit WarningDialogComponent (const Layout& layout);

    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::Label firstLine, secondLine;
    juce::TextButton okButton, cancelButton;
    juce::ToggleButton dontAskAgainToggle;
    ui::DialogKeys keys { *this, ui::DialogKeys::clickFirstOf ({ &okButton }), ui::DialogKeys::clickFirstOf ({ &cancelButton }) };

private:
    void buttonClicked (juce::Button*) override;

    const char* const preferenceKey;

    JUCE_DECLARE_NON_COPYABLE (WarningDialogComponent)
};

class WriteWarningComponent final : public WarningDialogComponent
{
public:
    WriteWarningComponent();
};

class DownsamplingWarningComponent final : public WarningDialogComponent
{
public:
    DownsamplingWarningComponent();
};

// The choice of how a stereo sample becomes mono, with a toggle to remember it. OK ends with the
// chosen item's id (1 to 3) and stores it in "RememberDownmix" when the toggle is ticked (else
// 0); Cancel ends with 4 and stores nothing. Return takes OK, Escape Cancel.
class DownmixDialogComponent final : public juce::Component,
                                     private juce::Button::Listener,
                                     private juce::ComboBox::Listener
{
public:
    DownmixDialogComponent();

    void paint (juce::Graphics&) override;

    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::ComboBox& getChoiceList() noexcept { return choiceList; }
    juce::Label& getFirstLine() noexcept { return firstLine; }
    juce::Label& getSecondLine() noexcept { return secondLine; }
    juce::ToggleButton& getRememberToggle() noexcept { return rememberToggle; }

private:
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    x58064_ui::DefaultLookAndFeel lookAndFeel; // kept for the dialog's life; the children use the application's
    juce::TextButton okButton;
    juce::ComboBox choiceList;
    juce::TextButton cancelButton;
    juce::Label firstLine, secondLine;
    juce::ToggleButton rememberToggle;
    ui::DialogKeys keys { *this, ui::DialogKeys::clickFirstOf ({ &okButton }), ui::DialogKeys::clickFirstOf ({ &cancelButton }) };

    JUCE_DECLARE_NON_COPYABLE (DownmixDialogComponent)
};

class DownmixDialog
{
public:
    virtual ~DownmixDialog() = default;

    // Asks under the modal-dialog launch rule. Cancel, closing the dialog, Escape and another
    // open modal dialog all give downmixCancel.
    DownmixChoice show();
};

namespace ui
{
// The write warning under the modal-dialog launch rule, titled "WriteWarningDialogTitle". True
// only for OK; false for Cancel, closing, and when another modal dialog is open.
bool showWriteWarning();

// The downsampling warning, titled "ImportSamplesDownsampleWarningDialogTitle". It opens even
// while another modal dialog is open and leaves the modal-dialog state alone. True only for OK.
bool showDownsamplingWarning();
} // namespace ui
