// Each dialog shown once for real, in the framework's modal dialog window on the X display, and
// dismissed the way a user would: a button, Escape or the window's close button.
#include "support/DialogTestHost.h"
#include "support/FreshPreferences.h"
#include "support/XErrorHandling.h"
#include "ui/AboutComponent.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"
#include "ui/PreferencesEditComponent.h"
#include "ui/PresetInformationEditComponent.h"
#include "ui/WarningDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
namespace keys = x58064_preferences::keys;

// Waits for the modal dialog window to show, then plays the user on it once.
class WhenDialogShows final : private juce::Timer
{
public:
    using Action = std::function<void (juce::DialogWindow& window, juce::Component& content)>;

    // The show calls below return only once their dialog has ended, so the user's part has to come
    // from this timer, whose callback runs every 20 ms while they wait.
    explicit WhenDialogShows (Action actionToTake)
        : action (std::move (actionToTake))
    {
        startTimer (20);
    }

    // Lets a test tell that the action really ran, rather than the dialog ending some other way.
    bool acted = false;
    // The window's name, kept so it can still be checked after the dialog has closed.
    juce::String title;

private:
    void timerCallback() override
    {
        // Until a dialog window is modal, showing and holding its content, each tick returns and
        // the timer keeps running.
        auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
        if (window == nullptr || ! window->isShowing() || window->getContentComponent() == nullptr)
            return;

        // The timer is stopped before acting, so the action runs once even if the dialog stays up
        // or a second one opens.
        stopTimer();
        acted = true;
        // The title is read before the action, which may close the window.
        title = window->getName();
        action (*window, *window->getContentComponent());
    }

    Action action;
};

// The key goes to the window's peer, as from the keyboard, and from there to the focused control.
void pressEscape (juce::DialogWindow& window, juce::Component&)
{
    // A failed assertion in this void helper only returns from it; the test is still marked as
    // failed.
    ASSERT_NE (window.getPeer(), nullptr);
    // Escape is sent to the peer, as from the keyboard, not to the content directly.
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
}
// Takes the same path as the window's close button, without clicking it on the screen.
void pressCloseButton (juce::DialogWindow& window, juce::Component&) { window.closeButtonPressed(); }

template <typename Content, typename ButtonGetter>
WhenDialogShows::Action pressButton (ButtonGetter getButton)
{
    // Pairs a content type with one of its member functions that returns a button. The reference
    // dynamic_cast throws std::bad_cast if the dialog shows some other content.
    return [getButton] (juce::DialogWindow&, juce::Component& content) { (dynamic_cast<Content&> (content).*getButton)().triggerClick(); };
}

class DialogWindowTest : public testsupport::FreshPreferencesTest
{
protected:
    void SetUp() override
    {
        // The test is skipped before the base class prepares fresh preferences. The X error
        // handler is installed before any window is made.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        FreshPreferencesTest::SetUp();
    }
};

// A port source with no ports, so the preferences dialog offers none; that is why the saved input
// port below is empty.
struct NoPorts final : ui::MidiPortNameSource
{
    juce::StringArray getInputPortNames() override { return {}; }
    juce::StringArray getOutputPortNames() override { return {}; }
};

TEST_F (DialogWindowTest, AlertBoxesEndWithTheirButtonsAndEscape)
{
    {
        WhenDialogShows user ([] (juce::DialogWindow&, juce::Component& content) {
            dynamic_cast<AlertDialogComponent&> (content).getButton (0).triggerClick();
        });
        EXPECT_TRUE (AlertDialog().showOkCancel ("Warning", "Go on?"));
        EXPECT_TRUE (user.acted);
        EXPECT_EQ (user.title, "Warning");
    }
    {
        WhenDialogShows user (pressEscape);
        // Escape ends the yes/no/cancel box with 0, the same code as closing it.
        EXPECT_EQ (AlertDialog().showYesNoCancel ("Question", "Save?"), 0);
    }
    // After both dialogs have ended, no modal state is left behind.
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModal());
}

TEST_F (DialogWindowTest, TheWarningsAndTheStereoChoice)
{
    {
        WhenDialogShows user ([] (juce::DialogWindow&, juce::Component& content) {
            auto& warning = dynamic_cast<WriteWarningComponent&> (content);
            // The toggle is set without notifying listeners; the preference check after OK shows
            // that the dialog still took its state into account.
            warning.getDontAskAgainToggle().setToggleState (true, juce::dontSendNotification);
            warning.getOkButton().triggerClick();
        });
        EXPECT_TRUE (ui::showWriteWarning());
        EXPECT_FALSE (preferences().getBoolValue (keys::WarnBeforeWriting, true));
    }
    {
        WhenDialogShows user (pressEscape);
        EXPECT_FALSE (ui::showDownsamplingWarning());
        EXPECT_TRUE (user.acted);
    }
    {
        WhenDialogShows user (pressCloseButton);
        // Closing the stereo choice with the window's button counts as cancelling it.
        EXPECT_EQ (DownmixDialog().show(), downmixCancel);
        EXPECT_TRUE (user.acted);
    }
    {
        WhenDialogShows user (pressButton<DownmixDialogComponent> (&DownmixDialogComponent::getOkButton));
        EXPECT_EQ (DownmixDialog().show(), downmixMonoMix);
    }
}

TEST_F (DialogWindowTest, PresetInformationPreferencesAndAbout)
{
    {
        WhenDialogShows user (pressEscape);
        // Escape leaves no result, while OK in the next block gives one.
        EXPECT_FALSE (ui::showPresetInformationDialog().has_value());
        EXPECT_TRUE (user.acted);
    }
    {
        WhenDialogShows user (pressButton<PresetInformationEditComponent> (&PresetInformationEditComponent::getOkButton));
        EXPECT_TRUE (ui::showPresetInformationDialog().has_value());
    }
    {
        NoPorts ports;
        WhenDialogShows user (pressButton<PreferencesEditComponent> (&PreferencesEditComponent::getOkButton));
        EXPECT_EQ (ui::showPreferencesDialog (ports), std::optional<bool> (true));
        // The "?" default tells a missing key apart from a stored empty string.
        EXPECT_EQ (preferences().getStringValue (keys::MidiInPort, "?"), "");
    }
    {
        WhenDialogShows user ([] (juce::DialogWindow&, juce::Component& content) {
            const auto now = juce::Time::getCurrentTime();
            // The press is delivered straight to the content at (50, 50), not through the window's
            // peer.
            content.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 50.0f },
                                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &content,
                                                 &content, now, { 50.0f, 50.0f }, now, 1, false));
        });
        EXPECT_TRUE (ui::showAboutDialog());
        EXPECT_TRUE (user.acted);
    }
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModal());
}
} // namespace
