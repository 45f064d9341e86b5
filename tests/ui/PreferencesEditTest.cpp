/*
 * Tests the preferences dialog. It checks the defaults it opens with on empty preferences, fixed
 * button bounds, OK storing each control under its key, stored values loading into the controls,
 * the mapping between list height and slider position, and port lists filled from a name source.
 * It also checks that Cancel or closing stores nothing, and that the launcher refuses while
 * another modal scope is open. FakePorts supplies port names, and run() drives the launched dialog
 * through a ScriptedDialogRunner. FreshPreferencesTest gives each test empty preferences, and
 * clearPreferences() resets them between loop cases.
 */
#include "application/PreferencesDataChangeBroadcaster.h"
#include "midi/CQLXMidi.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/DialogTestHost.h"
#include "support/FreshPreferences.h"
#include "ui/ModalDialogState.h"
#include "ui/PreferencesEditComponent.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = x58064_preferences::keys;
using testsupport::click;
using testsupport::ScriptedDialogRunner;

// Returns copies of the two arrays on each call, so a test sets inputs and outputs before the
// dialog is built.
struct FakePorts final : ui::MidiPortNameSource
{
    juce::StringArray inputs, outputs;
    juce::StringArray getInputPortNames() override { return inputs; }
    juce::StringArray getOutputPortNames() override { return outputs; }
};

struct NoticeCounter final : application::PreferencesDataChangeBroadcasterObserver
{
    void preferencesDataChanged() override { ++notices; }
    int notices = 0;
};

class PreferencesEditTest : public testsupport::FreshPreferencesTest
{
protected:
    FakePorts ports;

    // Runs the dialog, lets the script play the user and returns what the launcher returned.
    std::optional<bool> run (std::function<void (PreferencesEditComponent&)> script)
    {
        // The runner must live while showPreferencesDialog runs. The reference dynamic_cast throws
        // std::bad_cast if the content is not a PreferencesEditComponent.
        ScriptedDialogRunner runner ([&] (juce::Component& content) { script (dynamic_cast<PreferencesEditComponent&> (content)); });
        // Returns true after OK and false after Cancel or a close without a button. It returns
        // nullopt when the launcher declines because another modal scope is open.
        return ui::showPreferencesDialog (ports);
    }

    static void pressOk (PreferencesEditComponent& dialog) { click (dialog.getOkButton()); }
};

TEST_F (PreferencesEditTest, EmptyPreferencesOpenWithEveryDefault)
{
    PreferencesEditComponent dialog (ports);

    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 540, 375));
    EXPECT_FALSE (dialog.getManualPortsToggle().getToggleState());
    EXPECT_TRUE (dialog.getAutoReceiveToggle().getToggleState());
    EXPECT_TRUE (dialog.getWriteWarningToggle().getToggleState());
    EXPECT_TRUE (dialog.getDownsamplingWarningToggle().getToggleState());
    EXPECT_EQ (dialog.getStereoList().getSelectedId(), 1);
    EXPECT_EQ (dialog.getStereoList().getItemText (0), "Always ask");
    // Slider position 0 shows label "1": the label is the position plus one.
    EXPECT_DOUBLE_EQ (dialog.getListSizeSlider().getValue(), 0.0);
    EXPECT_EQ (dialog.getListSizeValueLabel().getText(), "1");
    EXPECT_FALSE (dialog.getMidiInList().isEnabled());
    EXPECT_EQ (dialog.getMidiInList().getNumItems(), 0);
    EXPECT_EQ (dialog.getMidiInList().getTextWhenNoChoicesAvailable(), "(no choices)");
}

TEST_F (PreferencesEditTest, OkAndCancelKeepTheirPlacesHoweverOftenTheDialogIsLaidOut)
{
    PreferencesEditComponent dialog (ports);
    for (int layout = 0; layout < 3; ++layout)
    {
        EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (328, 336, 94, 24));
        EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (432, 336, 94, 24));
        // Bounds are checked before each of three layouts, so repeated resized() calls must not
        // shift the buttons.
        dialog.resized();
    }
}

TEST_F (PreferencesEditTest, OkStoresEveryControlUnderItsKey)
{
    ports.inputs = { "In A", "In B" };
    ports.outputs = { "Out A" };

    const auto result = run ([] (PreferencesEditComponent& dialog) {
        click (dialog.getManualPortsToggle());
        click (dialog.getAutoReceiveToggle());
        click (dialog.getWriteWarningToggle());
        // List ids are item index plus one, so id 2 selects "In B" and id 1 selects "Out A".
        dialog.getMidiInList().setSelectedId (2);
        dialog.getMidiOutList().setSelectedId (1);
        // Stereo id 3 is stored as RememberDownmix 2, the id minus one. Slider position 2 is
        // stored as height 30, since indexToListSize steps by 5 from 20.
        dialog.getStereoList().setSelectedId (3);
        dialog.getListSizeSlider().setValue (2);
        pressOk (dialog);
    });

    ASSERT_EQ (result, std::optional<bool> (true));
    EXPECT_FALSE (preferences().getBoolValue (keys::MidiPortAutoScan, true));
    EXPECT_FALSE (preferences().getBoolValue (keys::AutoReceive, true));
    EXPECT_FALSE (preferences().getBoolValue (keys::WarnBeforeWriting, true));
    // The downsampling warning is never clicked, so OK stores its default of true.
    EXPECT_TRUE (preferences().getBoolValue (keys::WarnBeforeDownsampling, false));
    EXPECT_EQ (preferences().getStringValue (keys::MidiInPort, {}), "In B");
    EXPECT_EQ (preferences().getStringValue (keys::MidiOutPort, {}), "Out A");
    EXPECT_EQ (preferences().getIntValue (keys::RememberDownmix, -1), 2);
    EXPECT_EQ (preferences().getIntValue (keys::ProgramListHeight, -1), 30);
}

TEST_F (PreferencesEditTest, TheTwoWarningsAreTwoSettings)
{
    preferences().setBoolValue (keys::WarnBeforeWriting, true);
    preferences().setBoolValue (keys::WarnBeforeDownsampling, false);

    run ([] (PreferencesEditComponent& dialog) {
        EXPECT_TRUE (dialog.getWriteWarningToggle().getToggleState());
        EXPECT_FALSE (dialog.getDownsamplingWarningToggle().getToggleState());
        click (dialog.getWriteWarningToggle());
        click (dialog.getDownsamplingWarningToggle());
        pressOk (dialog);
    });

    EXPECT_FALSE (preferences().getBoolValue (keys::WarnBeforeWriting, true));
    EXPECT_TRUE (preferences().getBoolValue (keys::WarnBeforeDownsampling, false));
}

TEST_F (PreferencesEditTest, StoredValuesLoadIntoTheControlsAndOkWithoutChangesKeepsThem)
{
    const struct
    {
        int listHeight, expectedPosition, expectedStoredHeight;
        int downmix, expectedDownmixId, expectedStoredDownmix;
    } cases[] = {
        { 33, 3, 35, 2, 3, 2 },  // the slider opens on the next larger size
        { 0, 0, 20, 0, 1, 0 },
        { 21, 1, 25, 3, 4, 3 },
        { 41, 4, 40, 7, 0, 0 },  // a stored choice out of range selects nothing, OK stores "ask"
        { 25, 1, 25, -1, 0, 0 },
    };

    // For example, height 33 opens at position 3 and is stored back as 35, and height 41 is
    // clamped to position 4 and stored as 40. A downmix of 7 or -1 selects id 0, and OK then
    // stores 0.
    for (const auto& c : cases)
    {
        clearPreferences();
        preferences().setIntValue (keys::ProgramListHeight, c.listHeight);
        preferences().setIntValue (keys::RememberDownmix, c.downmix);

        run ([&] (PreferencesEditComponent& dialog) {
            EXPECT_DOUBLE_EQ (dialog.getListSizeSlider().getValue(), c.expectedPosition) << c.listHeight;
            // The label follows the loaded position, for example position 3 shows "4".
            EXPECT_EQ (dialog.getListSizeValueLabel().getText(), juce::String (c.expectedPosition + 1));
            EXPECT_EQ (dialog.getStereoList().getSelectedId(), c.expectedDownmixId) << c.downmix;
            pressOk (dialog);
        });

        EXPECT_EQ (preferences().getIntValue (keys::ProgramListHeight, -1), c.expectedStoredHeight) << c.listHeight;
        EXPECT_EQ (preferences().getIntValue (keys::RememberDownmix, -1), c.expectedStoredDownmix) << c.downmix;
    }
}

TEST_F (PreferencesEditTest, PortListsHoldTheNamedDevicesAndSelectTheFirstStoredName)
{
    const struct
    {
        juce::StringArray devices;
        juce::String stored;
        int expectedItems;
        int expectedSelectedId; // device index + 1, 0 for none
        juce::String expectedStoredAfterOk;
    } cases[] = {
        { {}, "Anything", 0, 0, "" },
        { { "Synth", "Synth" }, "Synth", 2, 1, "Synth" },
        { { "", "pindo sample" }, "pindo sample", 1, 2, "pindo sample" },
        { { "Other" }, "Unplugged", 1, 0, "" },
    };

    // The cases cover an empty list, which selects nothing and stores "". Duplicate names are both
    // listed and the first is selected. An empty name is dropped, so the stored name is the only
    // item yet keeps id 2, its device index plus one. A stored name with no matching device
    // selects nothing and is replaced by "" on OK.
    for (const auto& c : cases)
    {
        clearPreferences();
        ports.inputs = c.devices;
        preferences().setStringValue (keys::MidiInPort, c.stored);

        run ([&] (PreferencesEditComponent& dialog) {
            EXPECT_EQ (dialog.getMidiInList().getNumItems(), c.expectedItems) << c.devices.joinIntoString (",");
            EXPECT_EQ (dialog.getMidiInList().getSelectedId(), c.expectedSelectedId) << c.devices.joinIntoString (",");
            pressOk (dialog);
        });

        // The default "?" tells a missing key apart from an empty stored name.
        EXPECT_EQ (preferences().getStringValue (keys::MidiInPort, "?"), c.expectedStoredAfterOk) << c.devices.joinIntoString (",");
    }
}

TEST_F (PreferencesEditTest, TheManualToggleEnablesBothPortListsAtOnce)
{
    PreferencesEditComponent dialog (ports);
    testsupport::DialogTestHost host (dialog);

    click (dialog.getManualPortsToggle());
    EXPECT_TRUE (dialog.getMidiInList().isEnabled());
    EXPECT_TRUE (dialog.getMidiOutList().isEnabled());

    click (dialog.getManualPortsToggle());
    EXPECT_FALSE (dialog.getMidiInList().isEnabled());
    EXPECT_FALSE (dialog.getMidiOutList().isEnabled());
}

TEST_F (PreferencesEditTest, CancelKeepsTheStoredValuesAndTellsTheLists)
{
    preferences().setIntValue (keys::ProgramListHeight, 25);
    NoticeCounter lists;
    application::PreferencesDataChangeBroadcaster::getInstance()->addListener (&lists);

    const auto result = run ([] (PreferencesEditComponent& dialog) {
        dialog.getListSizeSlider().setValue (4);
        click (dialog.getAutoReceiveToggle());
        EXPECT_EQ (dialog.getListSizeValueLabel().getText(), "5");
        click (dialog.getCancelButton());
    });
    // The broadcaster's notice arrives through the message loop, so it is pumped before counting.
    // Cancel still sends exactly one.
    testsupport::pumpMessages();

    EXPECT_EQ (result, std::optional<bool> (false));
    EXPECT_EQ (preferences().getIntValue (keys::ProgramListHeight, -1), 25);
    EXPECT_FALSE (preferences().hasEntry (keys::AutoReceive));
    EXPECT_EQ (lists.notices, 1);
    application::PreferencesDataChangeBroadcaster::getInstance()->removeListener (&lists);
}

TEST_F (PreferencesEditTest, ClosingStoresNothingAndAnOpenDialogPreventsIt)
{
    // The script returns without pressing OK or Cancel, so the dialog closes as if dismissed: run
    // yields false and the toggled value is never written.
    EXPECT_EQ (run ([] (PreferencesEditComponent& dialog) { click (dialog.getAutoReceiveToggle()); }), std::optional<bool> (false));
    EXPECT_FALSE (preferences().hasEntry (keys::AutoReceive));

    // While this scope is open the launcher declines before the script runs, so pressing OK never
    // happens and run returns nullopt.
    ui::ModalDialogScope otherDialog;
    EXPECT_EQ (run ([] (PreferencesEditComponent& dialog) { pressOk (dialog); }), std::nullopt);
}

TEST_F (PreferencesEditTest, ThePortListsShowTheDevicesOfThePortLayer)
{
    platform::midi::VirtualMidiBus bus;
    bus.addInputDevice ("Keyboard");
    bus.addInputDevice ("pindo sample");
    bus.addOutputDevice ("pindo sample");
    CQLXMidi portLayer (bus);
    // The dialog reads names through the port layer over the virtual bus, not through FakePorts.
    ui::PortLayerPortNames names (portLayer);
    preferences().setStringValue (keys::MidiInPort, "pindo sample");

    PreferencesEditComponent dialog (names);

    ASSERT_EQ (dialog.getMidiInList().getNumItems(), 2);
    EXPECT_EQ (dialog.getMidiInList().getItemText (0), "Keyboard");
    // The stored name matches the second input device, so id 2 is selected.
    EXPECT_EQ (dialog.getMidiInList().getSelectedId(), 2);
    EXPECT_EQ (dialog.getMidiOutList().getItemText (0), "pindo sample");
}

TEST (PreferencesEditComponent, ListSizesMapToSliderPositions)
{
    // Heights up to 20 map to 0, and heights above 20 map to 5-wide bins (21–25 to 1, 26 to 2, 35
    // to 3). Anything from 40 up is clamped to 4, as is 400, and negative heights give 0.
    const std::pair<int, int> cases[] = { { -5, 0 }, { 0, 0 }, { 20, 0 }, { 21, 1 }, { 25, 1 }, { 26, 2 }, { 35, 3 }, { 40, 4 }, { 400, 4 } };
    for (const auto& [height, index] : cases)
        EXPECT_EQ (PreferencesEditComponent::listSizeToIndex (height), index) << height;

    EXPECT_EQ (PreferencesEditComponent::indexToListSize (0), 20);
    EXPECT_EQ (PreferencesEditComponent::indexToListSize (4), 40);
}
} // namespace
