#pragma once

#include "ui/DialogKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class CQLXMidi;
#include <optional>

namespace ui
{
// The MIDI devices the Preferences dialog offers: the names by device index, as the MIDI port
// layer's device list holds them (an empty name for a device whose name could not be read).
class MidiPortNameSource
{
public:
    virtual ~MidiPortNameSource() = default;
    virtual juce::StringArray getInputPortNames() = 0;
    virtual juce::StringArray getOutputPortNames() = 0;
};

// The names of the MIDI port layer's device lists, read when the dialog asks.
class PortLayerPortNames final : public MidiPortNameSource
{
public:
    explicit PortLayerPortNames (CQLXMidi& portLayer) : midi (portLayer) {}
    juce::StringArray getInputPortNames() override;
    juce::StringArray getOutputPortNames() override;

private:
    CQLXMidi& midi;
};
} // namespace ui

// The content of the Preferences dialog: the MIDI ports (found by the search or chosen by hand),
// automatic receiving, the write and downsampling warnings, the stereo conversion of WAV imports
// and the list size. It loads the preferences when it is built and writes them back only on OK
// (exit code 1); Cancel (0) puts the list size back as it was and tells the lists. Return takes OK,
// Escape Cancel.
class PreferencesEditComponent final : public juce::Component,
                                       private juce::ComboBox::Listener,
                                       private juce::Button::Listener,
                                       private juce::Slider::Listener
{
public:
    explicit PreferencesEditComponent (ui::MidiPortNameSource& ports);
    ~PreferencesEditComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void loadFromPreferences();
    void saveToPreferences();

    // The list row heights by slider position.
    static constexpr std::array<int, 5> listSizeTable { 20, 25, 30, 35, 40 };
    // The first position whose height is at least the given one; the last above 40.
    static int listSizeToIndex (int height) noexcept;
    static int indexToListSize (int index) noexcept;

    juce::ComboBox& getMidiInList() noexcept { return midiInList; }
    juce::ComboBox& getMidiOutList() noexcept { return midiOutList; }
    juce::ToggleButton& getManualPortsToggle() noexcept { return manualPortsToggle; }
    juce::ToggleButton& getAutoReceiveToggle() noexcept { return autoReceiveToggle; }
    juce::ToggleButton& getWriteWarningToggle() noexcept { return writeWarningToggle; }
    juce::ToggleButton& getDownsamplingWarningToggle() noexcept { return downsamplingWarningToggle; }
    juce::ComboBox& getStereoList() noexcept { return stereoList; }
    juce::Slider& getListSizeSlider() noexcept { return listSizeSlider; }
    juce::Label& getListSizeValueLabel() noexcept { return listSizeValueLabel; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    void enablePortLists();
    static void fillPortList (juce::ComboBox& list, juce::StringArray& names, const juce::StringArray& devices,
                              const juce::String& wanted);
    static juce::String selectedPortName (const juce::ComboBox& list, const juce::StringArray& names);

    ui::MidiPortNameSource& portSource;
    juce::StringArray inputPortNames, outputPortNames;
    int keptListSize = 0;

    juce::GroupComponent miscGroup, midiGroup;
    juce::ComboBox midiInList, midiOutList;
    juce::ToggleButton manualPortsToggle, autoReceiveToggle, writeWarningToggle;
    juce::Label midiInLabel, midiOutLabel;
    juce::TextButton cancelButton, okButton;
    juce::Label listSizeLabel;
    juce::Slider listSizeSlider;
    juce::Label listSizeValueLabel;
    juce::ComboBox stereoList;
    juce::Label stereoLabel;
    juce::ToggleButton downsamplingWarningToggle;
    ui::DialogKeys keys { *this, ui::DialogKeys::clickFirstOf ({ &okButton }), ui::DialogKeys::clickFirstOf ({ &cancelButton }) };

    JUCE_DECLARE_NON_COPYABLE (PreferencesEditComponent)
};

namespace ui
{
// Shows the Preferences dialog under the modal-dialog launch rule, titled "PreferencesDialogTitle".
// Nothing when another modal dialog was open; true when the user confirmed with OK (the values
// are then stored, not yet saved to the file), false for Cancel, closing and Escape.
std::optional<bool> showPreferencesDialog (MidiPortNameSource& ports);

// The same with the device lists of the application's MIDI port layer (midi::MidiDeviceManager).
std::optional<bool> showPreferencesDialog();
} // namespace ui
