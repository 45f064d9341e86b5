// Every dialog of the program answers the keyboard: Return takes its default button, Escape its
// Cancel (or its only button). The keys are real key events from the X server (xdotool), sent to
// the dialog's window once it shows with the keyboard's focus; each case runs on the test's own
// display, where nothing else can take the focus.
#include "app/FileCommandDialogs.h"
#include "platform/midi/MidiEnvironment.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/DialogsOnScreen.h"
#include "support/InstrumentOnBus.h"
#include "support/MidiTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedProcess.h"
#include "ui/AboutComponent.h"
#include "ui/AlertDialog.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/PreferencesEditComponent.h"
#include "ui/PresetInformationEditComponent.h"
#include "ui/WarningDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using x58064_application::FileChooserKind;
using x58064_application::FrameworkFileCommandDialogs;

// What the user does at the keyboard: xdotool's arguments ("key Return", "type Kit"), sent once the
// modal window shows with the keyboard focus and the step's own condition holds.
struct KeyStep
{
    std::function<juce::StringArray (juce::Component& modalWindow)> xdotool;
    std::function<bool (juce::Component& modalWindow)> when = [] (juce::Component&) { return true; };
};

KeyStep key (const char* name)
{
    return { [name] (juce::Component&) { return juce::StringArray { "key", "--clearmodifiers", name }; } };
}

KeyStep type (const juce::String& text)
{
    return { [text] (juce::Component&) { return juce::StringArray { "type", "--delay", "20", text }; } };
}

juce::Component* contentOf (juce::Component& window)
{
    auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window);
    return resizable != nullptr ? resizable->getContentComponent() : nullptr;
}

// A click of the pointer on a control of the dialog's content.
template <typename Content>
KeyStep clickOn (std::function<juce::Component& (Content&)> control)
{
    return { [control] (juce::Component& window) {
        const auto centre = control (dynamic_cast<Content&> (*contentOf (window))).getScreenBounds().getCentre();
        return juce::StringArray { "mousemove", "--sync", juce::String (centre.x), juce::String (centre.y), "click", "1" };
    } };
}

// Set when the user gave up on a dialog, for a transfer that would otherwise run on for good.
std::atomic<bool> userGaveUp { false };

// Plays the steps one after another. A dialog still open a minute after the latest key has not
// answered it: the user moves the pointer, and a minute later gives up and ends the dialog with
// `gaveUpCode`, so that the test fails, saying which, instead of waiting for good.
class KeyboardUser final : private juce::Timer
{
public:
    static constexpr int gaveUpCode = 99;

    explicit KeyboardUser (std::vector<KeyStep> stepsToPlay) : steps (std::move (stepsToPlay))
    {
        userGaveUp = false;
        startTimer (20);
        giveUp.startTimer (60000);
    }

    bool gaveUp() const noexcept { return giveUp.gaveUp; }
    juce::String problem;

private:
    void timerCallback() override
    {
        if (keyboard.isRunning())
            return;

        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr || ! modal->isShowing() || modal->getPeer() == nullptr)
            return;
        // The framework's own record of the focus, which follows the server's focus events: asking
        // the server here would take the keys' events off the connection before the framework's
        // event loop sees them, and they would wait there until the next event came.
        if (! modal->hasKeyboardFocus (true))
        {
            // A desktop's window manager gives a new window the keyboard; this display has none to
            // do it when the framework's own request did not take.
            const auto window = (juce::pointer_sized_int) modal->getPeer()->getNativeHandle();
            keyboard.start (juce::StringArray { "xdotool", "windowfocus", juce::String (window) }, 0);
            return;
        }
        if (next == steps.size() || ! steps[next].when (*modal))
            return;

        if (spied != modal)
        {
            modal->addKeyListener (&spy);
            spied = modal;
        }
        juce::StringArray command { "xdotool" };
        command.addArray (steps[next++].xdotool (*modal));
        if (! keyboard.start (command, 0))
            problem << "could not run " << command.joinIntoString (" ") << "\n";
        giveUp.startTimer (60000);
    }

    // First moves the pointer (one more event from the server, which wakes an event loop that has
    // left the keys' events unread), then, when that did not help either, ends the dialog.
    struct GiveUp final : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            if (juce::Component::getCurrentlyModalComponent() == nullptr)
                return;
            gaveUp = true;
            if (! nudged)
            {
                nudged = true;
                nudge.start (juce::StringArray { "xdotool", "mousemove_relative", "1", "1" }, 0);
                startTimer (60000);
                return;
            }
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                userGaveUp = true;
                modal->exitModalState (gaveUpCode);
                answeredAfterNudge = false;
            }
        }
        bool gaveUp = false, nudged = false, answeredAfterNudge = true;
        juce::ChildProcess nudge;
    };

    // What reached the window, for the report of a dialog that did not answer.
    struct Spy final : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            seen << key.getTextDescription() << " ";
            return false;
        }
        bool keyStateChanged (bool down, juce::Component*) override
        {
            seen << (down ? "down " : "up ");
            return false;
        }
        juce::String seen;
    };

public:
    juce::String whatHappened() const
    {
        return juce::String ((int) next) + " of " + juce::String ((int) steps.size()) + " steps sent; the window saw: " + spy.seen
               + (giveUp.answeredAfterNudge ? "; it answered once the pointer moved" : "; it did not answer when the pointer moved either");
    }

private:
    std::vector<KeyStep> steps;
    size_t next = 0;
    Spy spy;
    juce::WeakReference<juce::Component> spied;
    juce::ChildProcess keyboard;
    GiveUp giveUp;
};

juce::String yesOrNo (bool value) { return value ? "true" : "false"; }

// The progress dialog that has ended without an instrument ("not connected"), with its one OK.
juce::String notConnected()
{
    testsupport::NoInstrument noInstrument;
    testsupport::ScriptedProcess process ([] (testsupport::ScriptedProcess&) { return 0; });
    const auto result = midi::MidiCommunicationDialog::runModal ("Receive", process, noInstrument.devices);
    EXPECT_TRUE (miditest::waitUntil ([] { return midi::MidiDeviceManager::isScanIdle(); }));
    return juce::String (result) + ", runs " + juce::String (process.runs.load());
}

// A transfer that runs until it is cancelled, then shows the cancel's result until OK.
juce::String runningTransfer()
{
    testsupport::InstrumentOnBus world;
    std::atomic<bool> stopped { false };
    testsupport::ScriptedProcess process ([&stopped] (testsupport::ScriptedProcess& self) {
        while (! self.threadShouldExit() && ! userGaveUp)
            juce::Thread::sleep (1);
        stopped = self.threadShouldExit();
        return self.endCanceled();
    });
    const auto result = midi::MidiCommunicationDialog::runModal ("Receive", process, world.manager);
    return juce::String (result) + (stopped ? ", cancelled" : ", not cancelled");
}

bool okShows (juce::Component& window)
{
    auto* dialog = dynamic_cast<midi::MidiCommunicationDialog*> (contentOf (window));
    return dialog != nullptr && dialog->getOkButton().isShowing();
}

struct NoPorts final : ui::MidiPortNameSource
{
    juce::StringArray getInputPortNames() override { return {}; }
    juce::StringArray getOutputPortNames() override { return {}; }
};

juce::String preferencesDialog()
{
    NoPorts ports;
    const auto confirmed = ui::showPreferencesDialog (ports);
    return confirmed.has_value() ? yesOrNo (*confirmed) : "declined";
}

juce::String presetInformation()
{
    const auto information = ui::showPresetInformationDialog();
    return information.has_value() ? "confirmed \"" + information->name + "\"" : "none";
}

// The framework's own chooser, in a scratch folder that holds a folder "Sets".
juce::String chooser (FileChooserKind kind)
{
    testsupport::ScratchFolder scratch;
    const auto sets = scratch / "Sets";
    sets.createDirectory();
    juce::StringArray names;
    for (const auto& file : FrameworkFileCommandDialogs().choose (kind, "Choose", "*.qarnetlib"))
        names.add (file.getRelativePathFrom (scratch.get()));
    return names.isEmpty() ? "nothing" : names.joinIntoString (", ");
}

struct KeyCase
{
    const char* name;
    std::function<std::vector<KeyStep>()> keys;
    std::function<juce::String()> show; // shows the dialog and tells how it ended
    const char* expected;
};

// gtest names a case by its name.
void PrintTo (const KeyCase& keyCase, std::ostream* out) { *out << keyCase.name; }

std::vector<KeyStep> just (const char* name) { return { key (name) }; }

const KeyCase keyCases[] = {
    { "AlertOkReturn", [] { return just ("Return"); }, [] { AlertDialog().showOk ("Error", "Broken."); return juce::String ("closed"); }, "closed" },
    { "AlertOkEscape", [] { return just ("Escape"); }, [] { AlertDialog().showOk ("Error", "Broken."); return juce::String ("closed"); }, "closed" },
    { "AlertOkCancelReturn", [] { return just ("Return"); }, [] { return yesOrNo (AlertDialog().showOkCancel ("Warning", "Go on?")); }, "true" },
    { "AlertOkCancelEscape", [] { return just ("Escape"); }, [] { return yesOrNo (AlertDialog().showOkCancel ("Warning", "Go on?")); }, "false" },
    { "AlertYesNoCancelReturn", [] { return just ("Return"); }, [] { return juce::String (AlertDialog().showYesNoCancel ("Save", "Save?")); }, "1" },
    { "AlertYesNoCancelEscape", [] { return just ("Escape"); }, [] { return juce::String (AlertDialog().showYesNoCancel ("Save", "Save?")); }, "0" },
    { "WriteWarningReturn", [] { return just ("Return"); }, [] { return yesOrNo (ui::showWriteWarning()); }, "true" },
    { "WriteWarningReturnAfterTheToggleWasClicked",
      [] {
          // The clicked toggle keeps no keyboard: Return still means OK, which stores the tick.
          const auto toggle = [] (WriteWarningComponent& dialog) -> juce::Component& { return dialog.getDontAskAgainToggle(); };
          return std::vector<KeyStep> { clickOn<WriteWarningComponent> (toggle), key ("Return") };
      },
      [] {
          const auto confirmed = ui::showWriteWarning();
          const auto warnNextTime = x58064_preferences::PreferencesData::getInstance()->getBoolValue (x58064_preferences::keys::WarnBeforeWriting, true);
          return yesOrNo (confirmed) + ", warn next time " + yesOrNo (warnNextTime);
      },
      "true, warn next time false" },
    { "WriteWarningEscape", [] { return just ("Escape"); }, [] { return yesOrNo (ui::showWriteWarning()); }, "false" },
    { "DownsamplingWarningReturn", [] { return just ("Return"); }, [] { return yesOrNo (ui::showDownsamplingWarning()); }, "true" },
    { "DownsamplingWarningEscape", [] { return just ("Escape"); }, [] { return yesOrNo (ui::showDownsamplingWarning()); }, "false" },
    { "StereoChoiceReturn", [] { return just ("Return"); }, [] { return juce::String (static_cast<int> (DownmixDialog().show())); }, "3" },
    { "StereoChoiceEscape", [] { return just ("Escape"); }, [] { return juce::String (static_cast<int> (DownmixDialog().show())); }, "4" },
    { "PreferencesReturn", [] { return just ("Return"); }, preferencesDialog, "true" },
    { "PreferencesEscape", [] { return just ("Escape"); }, preferencesDialog, "false" },
    { "PresetInformationReturn", [] { return just ("Return"); }, presetInformation, "confirmed \"\"" },
    { "PresetInformationEscape", [] { return just ("Escape"); }, presetInformation, "none" },
    { "PresetInformationReturnInAField",
      [] {
          const auto displayName = [] (PresetInformationEditComponent& dialog) -> juce::Component& {
              return dialog.getEditor (PresetInformationEditComponent::displayName);
          };
          return std::vector<KeyStep> { clickOn<PresetInformationEditComponent> (displayName), type ("Kit"), key ("Return") };
      },
      presetInformation, "confirmed \"Kit\"" },
    { "AboutReturn", [] { return just ("Return"); }, [] { return yesOrNo (ui::showAboutDialog()); }, "true" },
    { "AboutEscape", [] { return just ("Escape"); }, [] { return yesOrNo (ui::showAboutDialog()); }, "true" },
    { "NotConnectedReturn", [] { return just ("Return"); }, notConnected, "1, runs 0" },
    { "NotConnectedEscape", [] { return just ("Escape"); }, notConnected, "1, runs 0" },
    { "NotConnectedSpace", [] { return just ("space"); }, notConnected, "1, runs 0" },
    { "TransferEscapeCancelsThenReturnCloses",
      [] { return std::vector<KeyStep> { key ("Escape"), KeyStep { key ("Return").xdotool, okShows } }; }, runningTransfer,
      "1, cancelled" },
    { "QuestionReturn", [] { return just ("Return"); },
      [] { return yesOrNo (FrameworkFileCommandDialogs().ask ("Do you want to proceed ?", "The file exists.", "Yes", "No, keep both")); }, "true" },
    { "QuestionEscape", [] { return just ("Escape"); },
      [] { return yesOrNo (FrameworkFileCommandDialogs().ask ("Do you want to proceed ?", "The file exists.", "Yes", "No, keep both")); }, "false" },
    { "SaveChooserEscape", [] { return just ("Escape"); }, [] { return chooser (FileChooserKind::save); }, "nothing" },
    { "OpenChooserEscape", [] { return just ("Escape"); }, [] { return chooser (FileChooserKind::openOne); }, "nothing" },
    { "OpenSeveralChooserEscape", [] { return just ("Escape"); }, [] { return chooser (FileChooserKind::openSeveral); }, "nothing" },
    { "FolderChooserEscape", [] { return just ("Escape"); }, [] { return chooser (FileChooserKind::folder); }, "nothing" },
};

class KeysInDialogs : public testsupport::DialogsOnScreenTest,
                   public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P (KeysInDialogs, EndTheDialogAsTheirButtonWould)
{
    KeyboardUser user (GetParam().keys());
    const auto outcome = GetParam().show();
    EXPECT_FALSE (user.gaveUp()) << "the dialog did not answer the keys: " << user.whatHappened();
    EXPECT_EQ (user.problem, "");
    if (! user.gaveUp())
    {
        EXPECT_EQ (outcome, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryDialog, KeysInDialogs, ::testing::ValuesIn (keyCases),
                          [] (const ::testing::TestParamInfo<KeyCase>& info) { return std::string (info.param.name); });

// A whole path with the file's name, typed into the save chooser's name box, is taken at the
// first Return (the framework's own Return only moves to the path's folder).
TEST_F (KeysInDialogs, ThePathTypedInTheSaveChooserSavesAtTheFirstReturn)
{
    testsupport::ScratchFolder scratch;
    const auto sets = scratch / "Sets";
    ASSERT_TRUE (sets.createDirectory());
    const auto wanted = sets.getChildFile ("Live.qarnetlib");

    KeyboardUser user ({ type (wanted.getFullPathName()), key ("Return") });
    const auto chosen = FrameworkFileCommandDialogs().choose (FileChooserKind::save, "Save Library", "*.qarnetlib");
    EXPECT_FALSE (user.gaveUp()) << "the chooser stayed open";
    EXPECT_EQ (user.problem, "");
    EXPECT_EQ (chosen, juce::Array<juce::File> { wanted });
}
} // namespace
