#include "app/ApplicationMenuCommandId.h"
#include "app/CommandTestSupport.h"
#include "app/MidiCommands.h"
#include "app/UsbMidiDriverCheck.h"
#include "midi/MidiDeviceManager.h"
#include "midi/MidiTestSupport.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/DialogTestHost.h"
#include "ui/AlertDialog.h"
#include "ui/WarningDialogs.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::click;
using testsupport::FakeTransfers;
using testsupport::ScriptedDialogRunner;
using x58064_menu::MidiDriverIdentity;

// Driver identifiers as a platform that reports them would give.
struct FakeDriverIdentities final : x58064_menu::MidiDriverIdentitySource
{
    FakeDriverIdentities() : previous (setForTesting (this)) {}
    ~FakeDriverIdentities() override { setForTesting (previous); }

    bool reportsDriverIdentities() const override { return true; }
    std::optional<MidiDriverIdentity> getInputIdentity (int) override { return input; }
    std::optional<MidiDriverIdentity> getOutputIdentity (int) override { return output; }

    std::optional<MidiDriverIdentity> input = x58064_menu::makerDriverInput;
    std::optional<MidiDriverIdentity> output = x58064_menu::makerDriverOutput;
    MidiDriverIdentitySource* previous;
};

// The device manager has chosen a port pair on a virtual bus.
class MidiCommands : public testsupport::CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        bus.addInputDevice ("Port In");
        bus.addOutputDevice ("Port Out");
        midi::MidiDeviceManager::setEnvironmentForNewInstances (&environment);
        auto& deviceManager = *midi::MidiDeviceManager::getInstance();
        deviceManager.setAutoScan (false);
        deviceManager.setInputPortName ("Port In");
        deviceManager.setOutputPortName ("Port Out");
    }

    void TearDown() override
    {
        midi::MidiDeviceManager::resetInstanceForTesting();
        midi::MidiDeviceManager::setEnvironmentForNewInstances (nullptr);
        CommandFixture::TearDown();
    }

    // Marks every program and sample of a library with the given text.
    static void mark (x58064_data::LibraryData& library, const juce::String& text)
    {
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            library.getProgramData (n).setName (text + juce::String (n));
        for (int n = 0; n < x58064_data::numLibrarySamples; ++n)
            library.getSampleData (n).information.setName (text + juce::String (n));
    }

    static juce::String programName (int n) { return library().getProgramData (n).information.name; }
    static juce::String sampleName (int n) { return library().getSampleData (n).information.getName(); }

    platform::midi::VirtualMidiBus bus;
    miditest::TestClock clock;
    platform::midi::MidiEnvironment environment { bus, bus, clock };
    FakeTransfers transfers;
};

TEST_F (MidiCommands, AReceiveThatSucceedsIsAppliedAsOneNamedTransactionThatOneUndoTakesBack)
{
    const struct
    {
        int command;
        const char* operation;
        const char* transaction;
        std::vector<int> numbers; // asked for, in this order
        std::vector<int> changedPrograms;
        std::vector<int> changedSamples;
    } cases[] = {
        { midiReceiveLibrary, "receiveLibrary", "Receive Library", {}, { 0, 7, 15 }, { 0, 99, 199 } },
        { midiReceiveAllPrograms, "receiveSelectedPrograms", "Receive All Programs",
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }, { 0, 7, 15 }, {} },
        { midiReceiveProgram, "receiveSelectedPrograms", "Receive Selected Programs", { 9, 2 }, { 9, 2 }, {} },
        { midiReceiveAllSamples, "receiveSelectedSamples", "Receive All Samples", {}, {}, { 0, 99, 199 } },
        { midiReceiveSample, "receiveSelectedSamples", "Receive Selected Samples", { 5, 3 }, {}, { 5, 3 } },
    };

    for (const auto& c : cases)
    {
        resetLibraryState();
        mark (library(), "old");
        selectPrograms ({ 9, 2 });
        selectSamples ({ 5, 3 });
        transfers.calls.clear();
        transfers.result = 0;
        transfers.fill = [] (x58064_data::LibraryData& scratch) { mark (scratch, "new"); };

        EXPECT_TRUE (perform (c.command)) << c.transaction;

        ASSERT_EQ (transfers.calls.size(), 1u) << c.transaction;
        EXPECT_EQ (transfers.calls[0].operation, c.operation);
        EXPECT_NE (transfers.calls[0].library, &library()) << "a receive fills a scratch library";
        if (c.command != midiReceiveAllSamples)
        {
            EXPECT_EQ (transfers.calls[0].numbers, c.numbers) << c.transaction;
        }
        else
        {
            EXPECT_EQ (transfers.calls[0].numbers.size(), 200u);
        }

        for (const auto n : c.changedPrograms)
            EXPECT_EQ (programName (n), "new" + juce::String (n)) << c.transaction;
        for (const auto n : c.changedSamples)
            EXPECT_EQ (sampleName (n), "new" + juce::String (n)) << c.transaction;
        if (c.command == midiReceiveProgram)
        {
            EXPECT_EQ (programName (3), "old3") << "only the selected programs";
        }
        if (c.command == midiReceiveSample)
        {
            EXPECT_EQ (sampleName (4), "old4") << "only the selected samples";
        }

        EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray (c.transaction));
        EXPECT_TRUE (isEdited());

        EXPECT_TRUE (undoManager().undo());
        for (const auto n : c.changedPrograms)
            EXPECT_EQ (programName (n), "old" + juce::String (n)) << c.transaction;
        for (const auto n : c.changedSamples)
            EXPECT_EQ (sampleName (n), "old" + juce::String (n)) << c.transaction;
        EXPECT_FALSE (isEdited());
    }
}

TEST_F (MidiCommands, AReceiveThatFailsOrIsCancelledAppliesNothing)
{
    for (const int command : { midiReceiveLibrary, midiReceiveAllPrograms, midiReceiveProgram, midiReceiveAllSamples, midiReceiveSample })
    {
        resetLibraryState();
        mark (library(), "old");
        transfers.result = 1;
        transfers.fill = [] (x58064_data::LibraryData& scratch) { mark (scratch, "partly received"); };

        EXPECT_TRUE (perform (command));
        EXPECT_EQ (programName (0), "old0") << command;
        EXPECT_EQ (sampleName (0), "old0") << command;
        EXPECT_FALSE (undoManager().canUndo()) << command;
        EXPECT_FALSE (isEdited()) << command;
    }
}

TEST_F (MidiCommands, ASendReadsTheCurrentLibraryAndChangesNothing)
{
    preferences().setBoolValue (x58064_preferences::keys::WarnBeforeWriting, false);
    selectPrograms ({ 4, 1 });
    selectSamples ({ 8 });

    const struct
    {
        int command;
        const char* operation;
        std::vector<int> numbers;
    } cases[] = {
        { midiSendLibrary, "writeLibrary", {} },
        { midiSendAllPrograms, "writeSelectedPrograms", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { midiSendProgram, "writeSelectedPrograms", { 4, 1 } },
        { midiSendSample, "transmitSelectedSamples", { 8 } },
    };

    for (const auto& c : cases)
    {
        transfers.calls.clear();
        EXPECT_TRUE (perform (c.command));
        ASSERT_EQ (transfers.calls.size(), 1u) << c.operation;
        EXPECT_EQ (transfers.calls[0].operation, c.operation);
        EXPECT_EQ (transfers.calls[0].numbers, c.numbers) << c.operation;
        EXPECT_EQ (transfers.calls[0].library, &library());
    }

    transfers.calls.clear();
    EXPECT_TRUE (perform (midiSendAllSamples));
    ASSERT_EQ (transfers.calls.size(), 1u);
    EXPECT_EQ (transfers.calls[0].operation, "transmitSelectedSamples");
    ASSERT_EQ (transfers.calls[0].numbers.size(), 200u);
    EXPECT_EQ (transfers.calls[0].numbers.front(), 0);
    EXPECT_EQ (transfers.calls[0].numbers.back(), 199);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (MidiCommands, TheWriteWarningAsksBeforeEverySendUnlessTheUserSaidNotTo)
{
    const struct
    {
        const char* name;
        std::optional<bool> warnBeforeWriting;
        bool pressOk;
        bool asked;
        bool sent;
    } cases[] = {
        { "key absent, OK", std::nullopt, true, true, true },
        { "key absent, Cancel", std::nullopt, false, true, false },
        { "true, OK", true, true, true, true },
        { "true, Cancel", true, false, true, false },
        { "false", false, false, false, true },
    };

    for (const auto& c : cases)
        for (const int command : { midiSendLibrary, midiSendAllPrograms, midiSendProgram, midiSendAllSamples, midiSendSample })
        {
            clearPreferences();
            if (c.warnBeforeWriting.has_value())
                preferences().setBoolValue (x58064_preferences::keys::WarnBeforeWriting, *c.warnBeforeWriting);
            transfers.calls.clear();

            ScriptedDialogRunner runner ([&] (juce::Component& content) {
                auto& warning = dynamic_cast<WriteWarningComponent&> (content);
                click (c.pressOk ? warning.getOkButton() : warning.getCancelButton());
            });

            EXPECT_TRUE (perform (command));
            EXPECT_EQ (runner.runs, c.asked ? 1 : 0) << c.name << ", command " << command;
            if (c.asked)
            {
                EXPECT_EQ (runner.lastTitle, "Warning");
            }
            EXPECT_EQ (transfers.calls.size(), c.sent ? 1u : 0u) << c.name << ", command " << command;
        }

    // A receive never asks.
    clearPreferences();
    ScriptedDialogRunner runner;
    perform (midiReceiveLibrary);
    EXPECT_EQ (runner.runs, 0);
}

TEST_F (MidiCommands, TheWriteWarningIsNotShownOverAnotherDialog)
{
    ScriptedDialogRunner runner;
    ui::ModalDialogScope otherDialog;
    EXPECT_FALSE (x58064_menu::confirmWriteToDevice());
    EXPECT_EQ (runner.runs, 0);
}

TEST_F (MidiCommands, PortsOfAnotherDriverDrawTheDriverWarningBeforeEveryTransfer)
{
    preferences().setBoolValue (x58064_preferences::keys::WarnBeforeWriting, false);
    FakeDriverIdentities identities;

    const struct
    {
        const char* name;
        std::optional<MidiDriverIdentity> input, output;
        bool warned;
    } drivers[] = {
        { "the maker's driver", x58064_menu::makerDriverInput, x58064_menu::makerDriverOutput, false },
        { "another maker's input", MidiDriverIdentity { 0x0001, x58064_menu::makerDriverInput.productId }, x58064_menu::makerDriverOutput, true },
        { "another input product", MidiDriverIdentity { x58064_menu::makerDriverInput.manufacturerId, 0x0001 }, x58064_menu::makerDriverOutput, true },
        { "another output product", x58064_menu::makerDriverInput, x58064_menu::makerDriverInput, true },
        { "unreadable input", std::nullopt, x58064_menu::makerDriverOutput, true },
        { "unreadable output", x58064_menu::makerDriverInput, std::nullopt, true },
    };

    for (const auto& driver : drivers)
        for (const bool pressOk : { true, false })
            for (const int command : { midiReceiveLibrary, midiSendLibrary, midiReceiveSample, midiSendAllSamples })
            {
                identities.input = driver.input;
                identities.output = driver.output;
                transfers.calls.clear();

                juce::String message;
                ScriptedDialogRunner runner ([&] (juce::Component& content) {
                    auto& alert = dynamic_cast<AlertDialogComponent&> (content);
                    message = alert.getMessageEditor().getText();
                    click (alert.getButton (pressOk ? 0 : 1));
                });

                EXPECT_TRUE (perform (command));
                const auto where = juce::String (driver.name) + ", command " + juce::String (command) + (pressOk ? ", OK" : ", Cancel");
                EXPECT_EQ (runner.runs, driver.warned ? 1 : 0) << where;
                if (driver.warned)
                {
                    EXPECT_EQ (runner.lastTitle, "Warning") << where;
                    EXPECT_EQ (message, "ZANT USB-MIDI Driver is not installed. Certain functions may not work correctly.") << where;
                }
                EXPECT_EQ (transfers.calls.size(), ! driver.warned || pressOk ? 1u : 0u) << where;
            }
}

TEST_F (MidiCommands, TheDriverCheckPassesWithoutPortsAndOnAPlatformWithoutDriverIdentifiers)
{
    ScriptedDialogRunner runner;
    {
        FakeDriverIdentities identities;
        identities.input.reset();
        EXPECT_TRUE (x58064_menu::checkUsbMidiDriver (-1, 0));
        EXPECT_TRUE (x58064_menu::checkUsbMidiDriver (0, -1));
        EXPECT_EQ (runner.runs, 0);

        ui::ModalDialogScope otherDialog;
        EXPECT_FALSE (x58064_menu::checkUsbMidiDriver (0, 0)) << "declined while another dialog is open";
        EXPECT_EQ (runner.runs, 0);
    }

    // ALSA ports name no driver: the check passes without asking.
    EXPECT_FALSE (x58064_menu::MidiDriverIdentitySource::getCurrent().reportsDriverIdentities());
    EXPECT_TRUE (x58064_menu::checkUsbMidiDriver (0, 0));
    EXPECT_TRUE (x58064_menu::checkUsbMidiDriver());
    EXPECT_EQ (runner.runs, 0);
}
} // namespace
