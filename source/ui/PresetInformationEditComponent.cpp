#include "ui/PresetInformationEditComponent.h"

#include "application/CQLXResource.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRunner.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"

namespace
{
// Rows begin 24 pixels down and sit 40 apart, so row 5 starts at 224.
constexpr int rowTop (int row) { return 24 + 40 * row; }
} // namespace

PresetInformationEditComponent::PresetInformationEditComponent()
{
    const char* const labelTexts[] = { "data ID", "display name", "author", "date", "copyright",
                                       "version", "Program       1  ~", "Sample       0  ~" };

    const auto latinFace = ui::latinTypeface();

    for (int row = 0; row < 8; ++row)
    {
        auto& label = labels[row];
        addAndMakeVisible (label);
        label.setText (labelTexts[row], juce::dontSendNotification);
        ui::styleDialogLabel (label);
        // Fixed English texts, in the same face in every language (the Japanese face's wide blanks
        // would push the count labels out of their room).
        label.setFont (juce::Font (latinFace, 15.0f, juce::Font::plain));
        // Rows 6 and 7 hold the count labels and get 96 pixels instead of the 120 of the others.
        label.setBounds (24, rowTop (row), row < 6 ? 120 : 96, 24);
    }

    for (int field = 0; field < numTextFields; ++field)
    {
        auto& editor = editors[field];
        addAndMakeVisible (editor);
        editor.setMultiLine (false);
        editor.setReturnKeyStartsNewLine (false);
        editor.setEscapeAndReturnKeysConsumed (false); // they reach the dialog: OK and Cancel
        editor.setReadOnly (false);
        editor.setScrollbarsShown (true);
        editor.setCaretVisible (true);
        editor.setPopupMenuEnabled (true);
        editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff808080));
        // Darker than the dialog, like the value boxes of the sliders, or the fields would not show.
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff111111));
        // The editors take rows 0 to 4, beside the first five labels, from x 152.
        editor.setBounds (152, rowTop (field), 288, 24);
    }

    const struct
    {
        juce::Slider& slider;
        double maximum;
        bool valueEditable;
    } sliders[] = { { versionSlider, 1000.0, false }, { programSlider, 500.0, true }, { sampleSlider, 500.0, true } };

    // The sliders continue the grid: version, program and sample on rows 5, 6 and 7, under their
    // labels.
    int row = 5;
    for (const auto& s : sliders)
    {
        addAndMakeVisible (s.slider);
        s.slider.setSliderStyle (juce::Slider::IncDecButtons);
        s.slider.setRange (1.0, s.maximum, 1.0);
        // The second argument makes the version value read-only; the program and sample values can
        // be typed.
        s.slider.setTextBoxStyle (juce::Slider::TextBoxLeft, ! s.valueEditable, 80, 20);
        s.slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff808080));
        s.slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff111111));
        s.slider.setValue (1.0, juce::dontSendNotification);
        s.slider.addListener (this);
        s.slider.setBounds (152, rowTop (row++), 150, 24);
    }

    for (auto* button : { &okButton, &cancelButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    okButton.setBounds (272, 344, 78, 24);
    cancelButton.setBounds (360, 344, 78, 24);

    // Done after every child is added, so each one is covered.
    for (auto* child : getChildren())
        child->setLookAndFeel (&lookAndFeel);

    setSize (480, 380);
}

PresetInformationEditComponent::~PresetInformationEditComponent()
{
    // The children point at the lookAndFeel member; taking it back first keeps any child from
    // using it once it is destroyed.
    ui::releaseChildrenLookAndFeel (*this);
}

void PresetInformationEditComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void PresetInformationEditComponent::readInformation()
{
    information.dataID = editors[dataId].getText();
    information.name = editors[displayName].getText();
    information.author = editors[author].getText();
    information.date = editors[date].getText();
    information.copyright = editors[copyright].getText();
    // The sliders hold whole numbers from 1 up; the sample slider gives the last sample number,
    // which is one less than the count because samples are numbered from 0.
    information.version = static_cast<uint32_t> (versionSlider.getValue());
    information.numPrograms = static_cast<uint32_t> (programSlider.getValue());
    // For example, a sample slider at 3 gives a count of 4.
    information.numSamples = static_cast<uint32_t> (sampleSlider.getValue()) + 1;
}

void PresetInformationEditComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        // Read before closing, so the information holds what the user typed.
        readInformation();
        confirmed = true;
        ui::closeEnclosingDialog (*this, 0);
    }
    else if (button == &cancelButton)
    {
        ui::closeEnclosingDialog (*this, 1);
    }
}

namespace ui
{
std::optional<x58064_data::PresetInformation> showPresetInformationDialog()
{
    ModalDialogScope scope;
    // Declines when another modal dialog is already open.
    if (scope.shouldDecline())
        return std::nullopt;

    PresetInformationEditComponent content;
    // The content lives on this stack frame and is read right after, once the dialog has closed.
    DialogRunner::getCurrent().runModal (content, CQLXResource::GetLocalizableString ("PresetInformationEditTitle"));

    // Cancel, Escape and the close button leave the flag false.
    if (! content.wasConfirmed())
        return std::nullopt;
    return content.getInformation();
}
} // namespace ui
