/*
 * Edits the preferences in a modal dialog. It reads the stored values into the toggles, lists and
 * slider when built. OK writes them all back and closes with 1. Cancel writes only the kept list
 * height, broadcasts a preferences change and closes with 0. The port lists are filled from a
 * port-name source and keep each device's index, so a selection maps back to its name.
 * showPreferencesDialog runs the component inside a ModalDialogScope and declines while another
 * dialog is open.
 */
#include "ui/PreferencesEditComponent.h"

#include "application/CQLXResource.h"
#include "application/PreferencesData.h"
#include "application/PreferencesDataChangeBroadcaster.h"
#include "midi/CQLXMidi.h"
#include "midi/MidiDeviceManager.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRunner.h"
#include "ui/ModalDialogState.h"

namespace
{
using x58064_preferences::PreferencesData;
namespace keys = x58064_preferences::keys;

// Fixed places, reapplied on each layout.
const juce::Rectangle<int> okBounds (328, 336, 94, 24), cancelBounds (432, 336, 94, 24);

// Kept in stored order. Index 0 to 3 is the RememberDownmix value, and the item id is that index
// plus 1.
const char* const stereoChoiceKeys[] = { localisedTextKey ("StereoConversionChoiceAsk"), localisedTextKey ("StereoConversionChoiceKeepLeft"),
                                         localisedTextKey ("StereoConversionChoiceKeepRight"), localisedTextKey ("StereoConversionChoiceMerge") };

// Also used for the stereo-choice list, not only for port lists.
void stylePortList (juce::ComboBox& list)
{
    list.setEditableText (false);
    list.setJustificationType (juce::Justification::centredLeft);
    list.setTextWhenNothingSelected ({});
    list.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
}
} // namespace

PreferencesEditComponent::PreferencesEditComponent (ui::MidiPortNameSource& ports)
    : portSource (ports)
{
    // Each child is made visible and given its fixed bounds in one step.
    const auto place = [this] (juce::Component& child, int x, int y, int width, int height) {
        addAndMakeVisible (child);
        child.setBounds (x, y, width, height);
    };

    for (auto* group : { &miscGroup, &midiGroup })
    {
        group->setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff666666));
        group->setColour (juce::GroupComponent::textColourId, juce::Colour (0xff999999));
    }
    // The MIDI group sits on top, at y 8 to 144. The other group fills y 144 to 329, below the
    // MIDI group.
    place (miscGroup, 8, 144, 520, 185);
    place (midiGroup, 8, 8, 520, 136);

    for (auto* list : { &midiInList, &midiOutList, &stereoList })
    {
        stylePortList (*list);
        list->addListener (this);
    }
    place (midiInList, 120, 64, 376, 24);
    place (midiOutList, 120, 96, 376, 24);

    place (manualPortsToggle, 32, 32, 456, 24);
    place (autoReceiveToggle, 32, 168, 464, 24);
    place (writeWarningToggle, 32, 192, 472, 24);

    for (auto* label : { &midiInLabel, &midiOutLabel, &listSizeLabel, &listSizeValueLabel, &stereoLabel })
        ui::styleDialogLabel (*label);
    place (midiInLabel, 32, 64, 80, 24);
    place (midiOutLabel, 32, 96, 80, 24);

    for (auto* button : { &cancelButton, &okButton })
    {
        ui::styleDialogButton (*button);
        addAndMakeVisible (*button);
    }

    place (listSizeLabel, 48, 285, 160, 24);
    place (listSizeSlider, 216, 285, 184, 24);
    // Five positions from 0 to 4. The value label shows them as 1 to 5.
    listSizeSlider.setRange (0.0, 4.0, 1.0);
    listSizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    listSizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    listSizeSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff666666));
    listSizeSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff111111));
    listSizeSlider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7fffffff));
    listSizeSlider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x40ffffff));
    place (listSizeValueLabel, 416, 285, 32, 24);

    place (stereoList, 223, 253, 150, 24);
    place (stereoLabel, 49, 252, 150, 24);
    place (downsamplingWarningToggle, 32, 216, 232, 24);

    juce::Button* const listenedButtons[] = { &manualPortsToggle, &autoReceiveToggle, &writeWarningToggle,
                                               &downsamplingWarningToggle, &cancelButton, &okButton };
    for (auto* button : listenedButtons)
        button->addListener (this);
    listSizeSlider.addListener (this);

    // The texts, in the user-interface language.
    miscGroup.setText (CQLXResource::GetLocalizableString ("PreferencesDialogGroupOther"));
    midiGroup.setText (CQLXResource::GetLocalizableString ("PreferencesDialogGroupMidiPort"));
    manualPortsToggle.setButtonText (CQLXResource::GetLocalizableString ("PreferencesDialogMidiPortManualSetting"));
    autoReceiveToggle.setButtonText (CQLXResource::GetLocalizableString ("PreferencesDialogAutoReceive"));
    writeWarningToggle.setButtonText (CQLXResource::GetLocalizableString ("PreferencesDialogWarningBeforeWriting"));
    downsamplingWarningToggle.setButtonText (CQLXResource::GetLocalizableString ("PreferencesDialogWarnBeforeDownsampling"));
    midiInLabel.setText (CQLXResource::GetLocalizableString ("PreferencesDialogMidiInPort"), juce::dontSendNotification);
    midiOutLabel.setText (CQLXResource::GetLocalizableString ("PreferencesDialogMidiOutPort"), juce::dontSendNotification);
    cancelButton.setButtonText (CQLXResource::GetLocalizableString ("CommonCancel"));
    okButton.setButtonText (CQLXResource::GetLocalizableString ("CommonOK"));
    listSizeLabel.setText (CQLXResource::GetLocalizableString ("PreferencesDialogFontSize"), juce::dontSendNotification);
    stereoLabel.setText (CQLXResource::GetLocalizableString ("PreferencesDialogStereoConversionChoice"), juce::dontSendNotification);

    // The list height when the dialog opened. Cancel writes it back.
    keptListSize = PreferencesData::getInstance()->getIntValue (keys::ProgramListHeight, 0);

    for (int i = 0; i < 4; ++i)
        stereoList.addItem (CQLXResource::GetLocalizableString (stereoChoiceKeys[i]), i + 1);

    loadFromPreferences();
    setSize (540, 375);
}

PreferencesEditComponent::~PreferencesEditComponent() = default;

void PreferencesEditComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void PreferencesEditComponent::resized()
{
    // OK on the left, Cancel on the right, however often the dialog is laid out.
    okButton.setBounds (okBounds);
    cancelButton.setBounds (cancelBounds);
}

// The index of the first table entry at least as large as the given height. A height larger than
// every entry gets the last index.
int PreferencesEditComponent::listSizeToIndex (int height) noexcept
{
    for (size_t i = 0; i < listSizeTable.size(); ++i)
        if (listSizeTable[i] >= height)
            return static_cast<int> (i);
    return static_cast<int> (listSizeTable.size()) - 1;
}

int PreferencesEditComponent::indexToListSize (int index) noexcept
{
    // Clamps the index, so any slider value maps to a table entry.
    return listSizeTable[static_cast<size_t> (juce::jlimit (0, static_cast<int> (listSizeTable.size()) - 1, index))];
}

void PreferencesEditComponent::loadFromPreferences()
{
    const auto& preferences = *PreferencesData::getInstance();

    // The toggle stands for the opposite of the stored auto-scan flag, and defaults to off.
    manualPortsToggle.setToggleState (! preferences.getBoolValue (keys::MidiPortAutoScan, true), juce::dontSendNotification);
    autoReceiveToggle.setToggleState (preferences.getBoolValue (keys::AutoReceive, true), juce::dontSendNotification);
    writeWarningToggle.setToggleState (preferences.getBoolValue (keys::WarnBeforeWriting, true), juce::dontSendNotification);
    downsamplingWarningToggle.setToggleState (preferences.getBoolValue (keys::WarnBeforeDownsampling, true),
                                              juce::dontSendNotification);

    // A stored choice outside 0 to 3 selects nothing.
    const int downmix = preferences.getIntValue (keys::RememberDownmix, 0);
    // A stored value picks the item at the same index, and setSelectedId (0) clears the selection.
    if (downmix >= 0 && downmix < stereoList.getNumItems())
        stereoList.setSelectedItemIndex (downmix, juce::dontSendNotification);
    else
        stereoList.setSelectedId (0, juce::dontSendNotification);

    const int position = listSizeToIndex (preferences.getIntValue (keys::ProgramListHeight, 0));
    listSizeSlider.setValue (position, juce::dontSendNotification);
    listSizeValueLabel.setText (juce::String (position + 1), juce::dontSendNotification);

    // Enables the port lists from the toggle state set above.
    enablePortLists();

    // Each list preselects the stored port name, if a device still has it.
    fillPortList (midiInList, inputPortNames, portSource.getInputPortNames(), preferences.getStringValue (keys::MidiInPort, {}));
    fillPortList (midiOutList, outputPortNames, portSource.getOutputPortNames(), preferences.getStringValue (keys::MidiOutPort, {}));
}

void PreferencesEditComponent::fillPortList (juce::ComboBox& list, juce::StringArray& names, const juce::StringArray& devices,
                                             const juce::String& wanted)
{
    list.clear (juce::dontSendNotification);
    // The names are kept, so that an item id maps back to a name when saving.
    names = devices;

    // Item ids are device index + 1; devices without a name take no item but keep their index.
    for (int device = 0; device < names.size(); ++device)
        if (names[device].isNotEmpty())
            list.addItem (names[device], device + 1);

    // Example: devices A, an empty name, and B. They give items A with id 1 and B with id 3, so a
    // wanted B selects id 3. The emptiness check stops a wanted empty name from matching the
    // unnamed device.
    const int match = names.indexOf (wanted);
    if (match >= 0 && names[match].isNotEmpty())
        list.setSelectedId (match + 1, juce::dontSendNotification);
}

juce::String PreferencesEditComponent::selectedPortName (const juce::ComboBox& list, const juce::StringArray& names)
{
    const int id = list.getSelectedId();
    // No selection, id 0, saves an empty port name.
    return id > 0 ? names[id - 1] : juce::String();
}

void PreferencesEditComponent::saveToPreferences()
{
    auto& preferences = *PreferencesData::getInstance();

    preferences.setBoolValue (keys::WarnBeforeWriting, writeWarningToggle.getToggleState());
    preferences.setBoolValue (keys::WarnBeforeDownsampling, downsamplingWarningToggle.getToggleState());
    // No selection, −1, is stored as 0.
    preferences.setIntValue (keys::RememberDownmix, juce::jmax (0, stereoList.getSelectedItemIndex()));
    preferences.setBoolValue (keys::AutoReceive, autoReceiveToggle.getToggleState());
    preferences.setBoolValue (keys::MidiPortAutoScan, ! manualPortsToggle.getToggleState());
    preferences.setStringValue (keys::MidiInPort, selectedPortName (midiInList, inputPortNames));
    preferences.setStringValue (keys::MidiOutPort, selectedPortName (midiOutList, outputPortNames));
    // Stores the table's height for the slider's position, not the position itself.
    preferences.setIntValue (keys::ProgramListHeight, indexToListSize (static_cast<int> (listSizeSlider.getValue())));
}

void PreferencesEditComponent::enablePortLists()
{
    // The lists can be edited only when manual port setting is on.
    midiInList.setEnabled (manualPortsToggle.getToggleState());
    midiOutList.setEnabled (manualPortsToggle.getToggleState());
}

void PreferencesEditComponent::buttonClicked (juce::Button* button)
{
    if (button == &manualPortsToggle)
    {
        enablePortLists();
    }
    else if (button == &cancelButton)
    {
        auto& preferences = *PreferencesData::getInstance();
        // Only an existing entry is restored. No other setting is written on Cancel.
        if (preferences.hasEntry (keys::ProgramListHeight))
            preferences.setIntValue (keys::ProgramListHeight, keptListSize);
        application::PreferencesDataChangeBroadcaster::getInstance()->notifyChange();
        // Cancel closes with 0 and OK with 1. showPreferencesDialog maps these to false and true.
        ui::closeEnclosingDialog (*this, 0);
    }
    else if (button == &okButton)
    {
        saveToPreferences();
        ui::closeEnclosingDialog (*this, 1);
    }
}

void PreferencesEditComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &listSizeSlider)
        listSizeValueLabel.setText (juce::String (static_cast<int> (slider->getValue()) + 1), juce::dontSendNotification);
}

namespace ui
{
namespace
{
juce::StringArray namesOf (const std::vector<platform::midi::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    // Device order is kept, so each name's index is that device's index.
    for (const auto& device : devices)
        names.add (device.name);
    return names;
}
} // namespace

juce::StringArray PortLayerPortNames::getInputPortNames() { return namesOf (midi.GetMidiInDevices()); }
juce::StringArray PortLayerPortNames::getOutputPortNames() { return namesOf (midi.GetMidiOutDevices()); }

std::optional<bool> showPreferencesDialog()
{
    // Port names come from the device manager's MIDI port layer.
    PortLayerPortNames ports (midi::MidiDeviceManager::getInstance()->getMidi());
    return showPreferencesDialog (ports);
}

std::optional<bool> showPreferencesDialog (MidiPortNameSource& ports)
{
    ModalDialogScope scope;
    // Another dialog holds the flag, so nothing is shown and the caller gets nullopt.
    if (scope.shouldDecline())
        return std::nullopt;

    PreferencesEditComponent content (ports);
    // True only for a nonzero exit code, which is OK. Cancel, or any runner that ends with 0,
    // gives false.
    return DialogRunner::getCurrent().runModal (content, CQLXResource::GetLocalizableString ("PreferencesDialogTitle")) != 0;
}
} // namespace ui
