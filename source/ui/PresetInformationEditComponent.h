#pragma once

#include "data/PresetData.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The description of a preset before it is saved: data ID, display name, author, date, copyright,
// version and how many patterns and samples the preset window lists. OK fills the information and
// ends the dialog with 0, Cancel ends it with 1. The texts are fixed English. Return takes OK, also
// from a text field, and Escape Cancel.
class PresetInformationEditComponent final : public juce::Component,
                                             private juce::Slider::Listener,
                                             private juce::Button::Listener
{
public:
    PresetInformationEditComponent();
    ~PresetInformationEditComponent() override;

    void paint (juce::Graphics&) override;

    // Copies the editors and sliders into the information.
    void readInformation();

    // The information as OK left it (empty texts and zero numbers before).
    const x58064_data::PresetInformation& getInformation() const noexcept { return information; }

    // Whether the dialog ended through OK. Closing it otherwise (its close button, Escape) also ends
    // it with 0, so the exit code alone cannot tell.
    bool wasConfirmed() const noexcept { return confirmed; }

    enum TextField { dataId, displayName, author, date, copyright, numTextFields };
    juce::TextEditor& getEditor (TextField field) noexcept { return editors[field]; }
    juce::Slider& getVersionSlider() noexcept { return versionSlider; }
    juce::Slider& getProgramSlider() noexcept { return programSlider; }
    juce::Slider& getSampleSlider() noexcept { return sampleSlider; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override;

    x58064_ui::DefaultLookAndFeel lookAndFeel;
    x58064_data::PresetInformation information;
    bool confirmed = false;

    juce::TextEditor editors[numTextFields];
    juce::Slider versionSlider, programSlider, sampleSlider;
    juce::Label labels[8];
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
    ui::DialogKeys keys { *this, ui::DialogKeys::clickFirstOf ({ &okButton }), ui::DialogKeys::clickFirstOf ({ &cancelButton }) };

    JUCE_DECLARE_NON_COPYABLE (PresetInformationEditComponent)
};

namespace ui
{
// Asks for the information of a preset under the modal-dialog launch rule, titled
// "PresetInformationEditTitle". The information only when the user pressed OK; nothing for Cancel,
// closing the dialog, Escape, or when another modal dialog is open.
std::optional<x58064_data::PresetInformation> showPresetInformationDialog();
} // namespace ui
