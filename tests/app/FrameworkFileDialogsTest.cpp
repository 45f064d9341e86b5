// The framework's chooser and question box behind the file commands, as real windows under the X
// server: a timer plays the user inside their modal loops.
#include "app/FileCommandDialogs.h"
#include "support/ScratchFolder.h"
#include "support/SharedState.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace
{
using x58064_application::FileChooserKind;
using x58064_application::FrameworkFileCommandDialogs;

template <typename T>
T* findDescendant (juce::Component& parent, const std::function<bool (T&)>& matches = [] (T&) { return true; })
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && matches (*typed))
            return typed;
        if (auto* found = findDescendant<T> (*child, matches))
            return found;
    }
    return nullptr;
}

// Acts once on the modal window when it is up.
struct UserAtTheModalWindow final : juce::Timer
{
    explicit UserAtTheModalWindow (std::function<void (juce::Component&)> actToRun) : act (std::move (actToRun)) { startTimer (50); }

    void timerCallback() override
    {
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal->isShowing())
        {
            stopTimer();
            act (*modal);
        }
    }

    std::function<void (juce::Component&)> act;
};

class FrameworkFileCommandDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        testsupport::resetSharedStateForTesting();
    }
    void TearDown() override { testsupport::resetSharedStateForTesting(); }
};

void clickButton (juce::Component& window, const juce::String& text)
{
    auto* button = findDescendant<juce::TextButton> (window, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    ASSERT_NE (button, nullptr) << text;
    button->triggerClick();
}

TEST_F (FrameworkFileCommandDialogsTest, TheQuestionIsTrueForTheFirstButtonOnly)
{
    for (const auto& [button, expected] : { std::pair<juce::String, bool> { "Yes", true }, { "No, keep both", false } })
    {
        juce::String shownTitle;
        UserAtTheModalWindow user ([&, button = button] (juce::Component& window) {
            shownTitle = window.getName();
            clickButton (window, button);
        });
        EXPECT_EQ (FrameworkFileCommandDialogs().ask ("Do you want to proceed ?", "The file x already exists.", "Yes", "No, keep both"), expected);
        EXPECT_EQ (shownTitle, "Do you want to proceed ?");
    }
}

TEST_F (FrameworkFileCommandDialogsTest, TheSaveChooserGivesTheNameTheUserTyped)
{
    testsupport::ScratchFolder scratch;
    UserAtTheModalWindow user ([&] (juce::Component& window) {
        auto* browser = findDescendant<juce::FileBrowserComponent> (window);
        ASSERT_NE (browser, nullptr);
        browser->setRoot (scratch.get());
        browser->setFileName ("typed.qarnetlib");
        clickButton (window, TRANS ("Save"));
    });

    const auto chosen = FrameworkFileCommandDialogs().choose (FileChooserKind::save, "Save Library", "*.qarnetlib");
    ASSERT_EQ (chosen.size(), 1);
    EXPECT_EQ (chosen[0], scratch / "typed.qarnetlib");
}

TEST_F (FrameworkFileCommandDialogsTest, ACancelledChooserGivesNothing)
{
    UserAtTheModalWindow user ([] (juce::Component& window) { clickButton (window, TRANS ("Cancel")); });
    EXPECT_TRUE (FrameworkFileCommandDialogs().choose (FileChooserKind::openSeveral, "Load Pattern", "*.qarnetpatt").isEmpty());
}
} // namespace
