// The ten MIDI commands, performed as the menu performs them, against the emulated instrument
// through the real progress dialog in its own window on the X display.
#include "app/ApplicationMenuCommandId.h"
#include "app/CommandTestSupport.h"
#include "app/MidiCommands.h"
#include "app/UiSetup.h"
#include "app/UsbMidiDriverCheck.h"
#include "midi/MidiCommunicationManager.h"
#include "support/DialogTestHost.h"
#include "support/InstrumentOnBus.h"
#include "support/ThreadSanitizerSuites.h"
#include "support/MidiTestSupport.h"
#include "support/XErrorHandling.h"
#include "ui/AlertDialog.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/WarningDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using testsupport::click;
using testsupport::ScriptedDialogRunner;
using x58064_menu::MidiDriverIdentity;

// The progress dialog as the application shows it, over the instrument's ports.
struct ProgressDialogOnBus final : x58064_midi::ProcessDialog
{
    // Holds a reference, so the device manager must outlive this object; the fixture binds it to
    // world.manager, which is constructed before it.
    explicit ProgressDialogOnBus (midi::MidiDeviceManager& deviceManager) : devices (deviceManager) {}

    // Counts runs and keeps the title before handing over to the real dialog, so a test can check
    // that a command showed exactly one transfer; the result is passed back unchanged.
    int runModal (const juce::String& title, midi::MidiCommunicationProcess& process) override
    {
        ++runs;
        lastTitle = title;
        return midi::MidiCommunicationDialog::runModal (title, process, devices);
    }

    midi::MidiDeviceManager& devices;
    int runs = 0;
    juce::String lastTitle;
};

// Plays the user in front of the progress dialog: presses OK when the dialog shows the result of
// a failed run, and Cancel once `cancelWhen` says so; `whenCancelled` runs once the dialog has
// taken the click (a click arrives later, as a message), so that what a test holds back until
// then cannot outrun it.
class ProgressDialogUser final : private juce::Timer
{
public:
    // Polls every 5 ms on the message thread, so it acts while the modal dialog's loop dispatches
    // messages; it has to exist before perform starts that loop.
    ProgressDialogUser() { startTimer (5); }

    std::function<bool()> cancelWhen;
    std::function<void()> whenCancelled;
    juce::String resultShown;

private:
    // Each tick does at most one thing, in this order of priority: acknowledge a shown result,
    // report a Cancel that was taken, or press Cancel.
    void timerCallback() override
    {
        // Another modal component, or a window whose content is not the transfer dialog, leaves
        // both pointers null and the tick does nothing.
        auto* window = dynamic_cast<midi::DialogWithNoCloseButton*> (juce::Component::getCurrentlyModalComponent());
        auto* dialog = window != nullptr ? dynamic_cast<midi::MidiCommunicationDialog*> (window->getContentComponent()) : nullptr;
        // dialog is only non-null when window is, so window can be used here; a window not yet on
        // screen is left until a later tick.
        if (dialog == nullptr || ! window->isShowing())
            return;

        // A visible OK button means the run ended with a message; its text is kept before the
        // click closes the dialog, so an empty resultShown means no message was ever shown.
        if (dialog->getOkButton().isVisible())
        {
            resultShown = dialog->getStatusLabel().getText();
            dialog->getOkButton().triggerClick();
        }
        else if (cancelClicked && ! dialog->getCancelButton().isEnabled())
        {
            // Cleared first, so whenCancelled runs once even though later ticks still see the
            // disabled button.
            cancelClicked = false;
            if (whenCancelled)
                whenCancelled();
        }
        else if (cancelWhen && cancelWhen() && dialog->getCancelButton().isVisible())
        {
            // Dropping cancelWhen means Cancel is pressed at most once for each user object.
            dialog->getCancelButton().triggerClick();
            cancelWhen = nullptr;
            cancelClicked = true;
        }
    }

    // True from the Cancel click until a tick sees the Cancel button disabled.
    bool cancelClicked = false;
};

// Driver identifiers as a platform that reports them would give.
struct FakeDriverIdentities final : x58064_menu::MidiDriverIdentitySource
{
    // Installs itself as the current source and keeps the one it replaced for the destructor, so
    // nested instances have to end in reverse order.
    FakeDriverIdentities() : previous (setForTesting (this)) {}
    ~FakeDriverIdentities() override { setForTesting (previous); }

    // Claims identities are reported, so the driver check compares them instead of passing as it
    // does on a platform without them.
    bool reportsDriverIdentities() const override { return true; }
    // The port index is ignored: any port reports the input or output field below, which each test
    // sets.
    std::optional<MidiDriverIdentity> getInputIdentity (int) override { return input; }
    std::optional<MidiDriverIdentity> getOutputIdentity (int) override { return output; }

    // By default both match the maker's driver, so the check finds nothing to warn about; nullopt
    // stands for an identity that could not be read.
    std::optional<MidiDriverIdentity> input = x58064_menu::makerDriverInput;
    std::optional<MidiDriverIdentity> output = x58064_menu::makerDriverOutput;
    MidiDriverIdentitySource* previous;
};

// The same seed always gives the same block, so a test can rebuild an expected block, as
// programBlock (100) does for program 0 on the instrument.
Bytes programBlock (unsigned seed)
{
    auto block = miditest::randomBytes (x58064_data::programBlockSize, seed);
    block[48] = 0; // the name's terminator, which every block taken in has
    return block;
}

class MidiCommands : public testsupport::CommandFixture
{
protected:
    // Skipped before the base fixture runs, because the real progress dialog opens a window.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        CommandFixture::SetUp();
        // Runs after the base fixture's SetUp, so its settings are laid over what that set up.
        prepare();
    }

    // Everything shared is made afresh, and set up as below.
    void startAfresh()
    {
        // Called at the start of every case in the table-driven tests, so one command's results do
        // not leak into the next case.
        resetLibraryState();
        prepare();
    }

    void prepare()
    {
        x58064_application::setUpFontTable();
        // Off so sends go straight to the transfer; the write-warning test clears preferences to
        // bring the prompt back.
        preferences().setBoolValue (x58064_preferences::keys::WarnBeforeWriting, false);

        // The application's device manager has chosen the instrument's ports (the driver check
        // looks at them); the transfers run over the world's connection to them.
        midi::MidiDeviceManager::setEnvironmentForNewInstances (&world.environment);
        // The environment is set before getInstance, so the instance it returns is connected over
        // the world's bus.
        testsupport::InstrumentOnBus::connect (*midi::MidiDeviceManager::getInstance(), world.instrument);
        // Transfers use world.manager, and the counting wrapper takes the place of the progress
        // dialog.
        transfers().useDeviceManagerForTesting (world.manager);
        transfers().setProcessDialog (&progress);
    }

    static x58064_midi::MidiCommunicationManager& transfers() { return *x58064_midi::MidiCommunicationManager::getInstance(); }

    // The instrument holds programs and samples of its own; the library holds others.
    void fillBoth()
    {
        // Seeds 100+n on the instrument and 200+n in the library give every slot different bytes
        // on each side, so a comparison shows whether a slot was transferred.
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
        {
            world.instrument.setProgram (n, programBlock (100 + unsigned (n)));
            const auto block = programBlock (200 + unsigned (n));
            library().getProgramData (n).setBinary (block.data(), block.size());
        }
        // Samples 5 and 3 are selected later, and 4 is the unselected one checked after a selected
        // send.
        for (const int n : { 0, 3, 4, 5, 199 })
        {
            // Instrument samples get 100 bytes and library samples 80 with a length of 40, so a
            // transferred sample also changes size; an ASSERT here returns only from fillBoth.
            ASSERT_TRUE (world.instrument.setSample (n, "On instrument " + juce::String (n), miditest::randomBytes (2 * 50, 300 + unsigned (n))));
            auto& sample = library().getSampleData (n);
            sample.information.setName ("In library " + juce::String (n));
            sample.pcm.replace (miditest::randomBytes (2 * 40, 400 + unsigned (n)));
            sample.setLength (40);
        }
    }

    bool libraryHoldsInstrumentsProgram (int n)
    {
        const auto expected = world.instrument.getProgram (n);
        const auto& block = library().getProgramData (n).block;
        return Bytes (block.begin(), block.end()) == expected;
    }

    // Only instrument samples are named "On instrument", so a slot that kept the library's sample
    // fails on the name even before the PCM is compared.
    bool libraryHoldsInstrumentsSample (int n)
    {
        const auto expected = world.instrument.getSample (n);
        const auto& sample = library().getSampleData (n);
        const auto* pcm = sample.pcm.getData();
        return sample.information.getName() == "On instrument " + juce::String (n)
               && Bytes (pcm, pcm + sample.pcm.getSize()) == expected.pcm;
    }

    // Declared before progress, so it is constructed first and the reference in progress points to
    // a live manager.
    testsupport::InstrumentOnBus world;
    ProgressDialogOnBus progress { world.manager };
};

TEST_F (MidiCommands, AReceiveAppliesWhatItAskedForAsOneNamedTransactionThatOneUndoTakesBack)
{
    // Each row lists the slots a command must overwrite and the slots it must leave as they were;
    // with programs 9 and 2 and samples 5 and 3 selected, a selected receive takes only those.
    const struct
    {
        int command;
        const char* transaction;
        std::vector<int> receivedPrograms;
        std::vector<int> keptPrograms;
        std::vector<int> receivedSamples;
        std::vector<int> keptSamples;
    } cases[] = {
        { midiReceiveLibrary, "Receive Library", { 0, 2, 9, 15 }, {}, { 0, 3, 5, 199 }, {} },
        { midiReceiveAllPrograms, "Receive All Programs", { 0, 2, 9, 15 }, {}, {}, { 3, 5 } },
        { midiReceiveProgram, "Receive Selected Programs", { 9, 2 }, { 0, 3, 15 }, {}, { 3, 5 } },
        { midiReceiveAllSamples, "Receive All Samples", {}, { 2, 9 }, { 0, 3, 4, 5, 199 }, {} },
        { midiReceiveSample, "Receive Selected Samples", {}, { 2, 9 }, { 5, 3 }, { 0, 4, 199 } },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        fillBoth();
        selectPrograms ({ 9, 2 });
        selectSamples ({ 5, 3 });
        // A full copy of the library, used both for the untouched slots and for checking what Undo
        // restores.
        const auto before = std::make_unique<x58064_data::LibraryData> (library());

        // Created before perform, so its timer is already running when the modal dialog starts.
        ProgressDialogUser user;
        const auto runsBefore = progress.runs;
        EXPECT_TRUE (perform (c.command)) << c.transaction;
        EXPECT_EQ (progress.runs, runsBefore + 1) << c.transaction;
        EXPECT_EQ (user.resultShown, "") << c.transaction << ": a success closes the dialog by itself";

        for (const auto n : c.receivedPrograms)
            EXPECT_TRUE (libraryHoldsInstrumentsProgram (n)) << c.transaction << ", program " << n;
        for (const auto n : c.keptPrograms)
            EXPECT_EQ (library().getProgramData (n), before->getProgramData (n)) << c.transaction << ", program " << n;
        for (const auto n : c.receivedSamples)
            EXPECT_TRUE (libraryHoldsInstrumentsSample (n)) << c.transaction << ", sample " << n;
        for (const auto n : c.keptSamples)
            EXPECT_EQ (library().getSampleData (n), before->getSampleData (n)) << c.transaction << ", sample " << n;

        // Exactly one undo step named after the command, however many slots it changed.
        EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray (c.transaction));
        EXPECT_TRUE (isEdited());
        EXPECT_FALSE (transfers().isBusy());

        // One Undo must bring back the copy in full and clear the edited flag.
        EXPECT_TRUE (perform (editUndo));
        EXPECT_TRUE (library() == *before) << c.transaction << ": one Undo restores everything";
        EXPECT_FALSE (isEdited());
    }
}

TEST_F (MidiCommands, ASendWritesTheCurrentLibraryIntoTheInstrumentAndChangesNothingHere)
{
    const struct
    {
        int command;
        std::vector<int> sentPrograms;
        std::vector<int> sentSamples;
    } cases[] = {
        { midiSendLibrary, { 0, 2, 9, 15 }, { 0, 3, 4, 5, 199 } },
        { midiSendAllPrograms, { 0, 2, 9, 15 }, {} },
        { midiSendProgram, { 9, 2 }, {} },
        { midiSendAllSamples, {}, { 0, 3, 4, 5, 199 } },
        { midiSendSample, {}, { 5, 3 } },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        fillBoth();
        selectPrograms ({ 9, 2 });
        selectSamples ({ 5, 3 });
        const auto before = std::make_unique<x58064_data::LibraryData> (library());

        ProgressDialogUser user;
        EXPECT_TRUE (perform (c.command)) << c.command;
        EXPECT_EQ (user.resultShown, "") << c.command;

        for (const auto n : c.sentPrograms)
        {
            const auto& block = library().getProgramData (n).block;
            EXPECT_EQ (world.instrument.getProgram (n), Bytes (block.begin(), block.end())) << c.command << ", program " << n;
        }
        // Only the selected-programs row lists two programs; program 0 is not selected, so it
        // keeps the instrument's block from seed 100, which is 100 plus 0.
        if (c.sentPrograms.size() == 2)
        {
            EXPECT_EQ (world.instrument.getProgram (0), programBlock (100)) << "only the selected programs";
        }
        for (const auto n : c.sentSamples)
        {
            const auto& pcm = library().getSampleData (n).pcm;
            EXPECT_EQ (world.instrument.getSample (n).pcm, Bytes (pcm.getData(), pcm.getData() + pcm.getSize())) << c.command << ", sample " << n;
        }
        if (c.sentSamples.size() == 2)
        {
            // Sample 4 is not selected; seed 304 is 300 plus 4, and the 100 bytes are what
            // fillBoth gave the instrument.
            EXPECT_EQ (world.instrument.getSample (4).pcm, miditest::randomBytes (2 * 50, 304)) << "only the selected samples";
        }

        // A send leaves the library as it was and leaves nothing to undo.
        EXPECT_TRUE (library() == *before);
        EXPECT_FALSE (undoManager().canUndo());
        EXPECT_FALSE (transfers().isBusy());
    }
}

TEST_F (MidiCommands, AReceiveThatTimesOutOrIsCancelledAppliesNothing)
{
    fillBoth();
    const auto before = std::make_unique<x58064_data::LibraryData> (library());

    // No answer to the device inquiry: the dialog reports the time-out.
    testsupport::EmulatedInstrument::Behaviour silent;
    silent.silent = true;
    world.instrument.setBehaviour (testsupport::EmulatedInstrument::deviceInquiry, silent);
    // Each receive must end by showing a message, which the user object reads and clicks away with
    // OK.
    for (const int command : { midiReceiveLibrary, midiReceiveAllPrograms, midiReceiveSample })
    {
        ProgressDialogUser user;
        EXPECT_TRUE (perform (command));
        EXPECT_NE (user.resultShown, "") << command;
    }
    // Cleared so that the cancel part runs against an instrument that answers.
    world.instrument.clearBehaviours();

    // Cancel while the fifth program is on its way.
    std::atomic<int> requests { 0 };
    juce::WaitableEvent cancelled;
    testsupport::EmulatedInstrument::Behaviour countRequests;
    // Blocking at the fifth request keeps the rest of the programs from arriving before the Cancel
    // click is handled, which would let the run succeed; the 60-second wait ends the block if the
    // click never comes.
    countRequests.onArrival = [&] {
        if (++requests == 5)
            cancelled.wait (60000); // held until the dialog took the Cancel
    };
    world.instrument.setBehaviour (0x1D, countRequests); // program requests
    ProgressDialogUser user;
    // Cancel is pressed on the first tick that sees five or more requests.
    user.cancelWhen = [&] { return requests >= 5; };
    user.whenCancelled = [&] { cancelled.signal(); };
    EXPECT_TRUE (perform (midiReceiveAllPrograms));
    // The dialog shows this text after a cancel, and the user object clicks OK on it.
    EXPECT_EQ (user.resultShown, "Canceled.");
    EXPECT_GE (requests.load(), 5);

    // Neither the time-outs nor the cancel applied anything, so there is nothing to undo and the
    // library is not marked edited.
    EXPECT_TRUE (library() == *before);
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (isEdited());
    EXPECT_FALSE (transfers().isBusy());
}

// Dialogs the script meets, in order, by kind.
struct DialogsMet
{
    // One counter for each kind of dialog, so each case checks how many of each were shown.
    int warnings = 0, alerts = 0, transfers = 0;
};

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

    // Every row is run against all five send commands.
    for (const auto& c : cases)
        for (const int command : { midiSendLibrary, midiSendAllPrograms, midiSendProgram, midiSendAllSamples, midiSendSample })
        {
            // Removes the key, so the rows with the key absent show that asking is the default.
            clearPreferences();
            if (c.warnBeforeWriting.has_value())
                preferences().setBoolValue (x58064_preferences::keys::WarnBeforeWriting, *c.warnBeforeWriting);

            DialogsMet met;
            juce::String warningTitle;
            ScriptedDialogRunner runner ([&] (juce::Component& content) {
                if (auto* warning = dynamic_cast<WriteWarningComponent*> (&content))
                {
                    ++met.warnings;
                    warningTitle = runner.lastTitle;
                    // OK lets the command go on to the transfer; Cancel ends it with no transfer,
                    // and perform still returns true.
                    click (c.pressOk ? warning->getOkButton() : warning->getCancelButton());
                }
                if (dynamic_cast<midi::MidiCommunicationDialog*> (&content) != nullptr)
                    ++met.transfers; // left unshown: the transfer does not run
            });

            EXPECT_TRUE (perform (command));
            const auto where = juce::String (c.name) + ", command " + juce::String (command);
            EXPECT_EQ (met.warnings, c.asked ? 1 : 0) << where;
            EXPECT_EQ (met.transfers, c.sent ? 1 : 0) << where;
            if (c.asked)
            {
                EXPECT_EQ (warningTitle, "Warning") << where;
            }
        }

    // A receive never asks.
    clearPreferences();
    DialogsMet met;
    // The bool adds 0 or 1, so this counts only write warnings.
    ScriptedDialogRunner runner ([&] (juce::Component& content) { met.warnings += dynamic_cast<WriteWarningComponent*> (&content) != nullptr; });
    perform (midiReceiveLibrary);
    EXPECT_EQ (met.warnings, 0);
}

TEST_F (MidiCommands, TheWriteWarningIsNotShownOverAnotherDialog)
{
    preferences().setBoolValue (x58064_preferences::keys::WarnBeforeWriting, true);
    ScriptedDialogRunner runner;
    // While another dialog is open, confirmWriteToDevice returns false without running any dialog.
    ui::ModalDialogScope otherDialog;
    EXPECT_FALSE (x58064_menu::confirmWriteToDevice());
    EXPECT_EQ (runner.runs, 0);
}

TEST_F (MidiCommands, PortsOfAnotherDriverDrawTheDriverWarningBeforeEveryTransfer)
{
    // Installed for the whole test; each iteration changes only its two fields.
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

                DialogsMet met;
                juce::String message, title;
                ScriptedDialogRunner runner ([&] (juce::Component& content) {
                    if (auto* alert = dynamic_cast<AlertDialogComponent*> (&content))
                    {
                        ++met.alerts;
                        title = runner.lastTitle;
                        message = alert->getMessageEditor().getText();
                        // Button 0 is taken as OK and button 1 as Cancel.
                        click (alert->getButton (pressOk ? 0 : 1));
                    }
                    met.transfers += dynamic_cast<midi::MidiCommunicationDialog*> (&content) != nullptr;
                });

                EXPECT_TRUE (perform (command));
                const auto where = juce::String (driver.name) + ", command " + juce::String (command) + (pressOk ? ", OK" : ", Cancel");
                EXPECT_EQ (met.alerts, driver.warned ? 1 : 0) << where;
                if (driver.warned)
                {
                    EXPECT_EQ (title, "Warning") << where;
                    EXPECT_EQ (message, "ZANT USB-MIDI Driver is not installed. Certain functions may not work correctly.") << where;
                }
                // The transfer runs when there is no warning, or when the warning was answered
                // with OK.
                EXPECT_EQ (met.transfers, ! driver.warned || pressOk ? 1 : 0) << where;
            }
}

TEST_F (MidiCommands, TheDriverCheckPassesWithoutPortsAndOnAPlatformWithoutDriverIdentifiers)
{
    ScriptedDialogRunner runner;
    {
        FakeDriverIdentities identities;
        identities.input.reset();
        // A negative port index means no port, and the check passes without looking at the
        // unreadable input identity.
        EXPECT_TRUE (x58064_menu::checkUsbMidiDriver (-1, 0));
        EXPECT_TRUE (x58064_menu::checkUsbMidiDriver (0, -1));
        EXPECT_EQ (runner.runs, 0);

        ui::ModalDialogScope otherDialog;
        // Both ports exist and the input identity cannot be read, so a warning would be needed,
        // but with another dialog open the check declines instead.
        EXPECT_FALSE (x58064_menu::checkUsbMidiDriver (0, 0)) << "declined while another dialog is open";
        EXPECT_EQ (runner.runs, 0);
    }

    // ALSA ports name no driver: the check passes without asking.
    EXPECT_FALSE (x58064_menu::MidiDriverIdentitySource::getCurrent().reportsDriverIdentities());
    EXPECT_TRUE (x58064_menu::checkUsbMidiDriver (0, 0));
    EXPECT_TRUE (x58064_menu::checkUsbMidiDriver());
    EXPECT_EQ (runner.runs, 0);
}
ALSO_UNDER_THREAD_SANITIZER (MidiCommands);
} // namespace
