// The framework's chooser and question box behind the file commands, as real windows under the X
// server: a timer plays the user inside their modal loops.
#include "app/FileCommandDialogs.h"
#include "app/UiSetup.h"
#include "application/CurrentLanguageModel.h"
#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"
#include "support/SharedState.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace
{
using x58064_application::FileChooserKind;
using x58064_application::FrameworkFileCommandDialogs;

// Searches depth first: each child is tested before its own children and before its later
// siblings. The first T that matches is returned, and nullptr if none does.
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

// Acts once on the modal window when it is up (and has been for `milliseconds`).
struct UserAtTheModalWindow final : juce::Timer
{
    // By default the window is polled every 50 ms.
    explicit UserAtTheModalWindow (std::function<void (juce::Component&)> actToRun, int milliseconds = 50) : act (std::move (actToRun))
    {
        startTimer (milliseconds);
    }

    void timerCallback() override
    {
        // Waits until a modal component exists and is on screen. The timer stops before act runs,
        // so act runs once even if it starts another modal loop.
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
        // Without DISPLAY no window can be shown, so the test is skipped rather than failed.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        // Shared state is reset before and after each test, so what one test sets does not carry
        // into the next.
        testsupport::resetSharedStateForTesting();
    }
    void TearDown() override { testsupport::resetSharedStateForTesting(); }
};

void clickButton (juce::Component& window, const juce::String& text)
{
    // Matches the button text exactly. The assertion fails the test when the window has no such
    // button.
    auto* button = findDescendant<juce::TextButton> (window, [&] (juce::TextButton& b) { return b.getButtonText() == text; });
    ASSERT_NE (button, nullptr) << text;
    button->triggerClick();
}

TEST_F (FrameworkFileCommandDialogsTest, TheQuestionIsTrueForTheFirstButtonOnly)
{
    for (const auto& [button, expected] : { std::pair<juce::String, bool> { "Yes", true }, { "No, keep both", false } })
    {
        juce::String shownTitle;
        // button = button copies the structured binding into the lambda, because capturing it by
        // name is not allowed in every language version.
        UserAtTheModalWindow user ([&, button = button] (juce::Component& window) {
            shownTitle = window.getName();
            clickButton (window, button);
        });
        // ask returns true only for the first button, and the window's name is the question's
        // title.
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
        // Pointing the browser at the scratch folder and typing the name before Save makes the
        // chooser return scratch/typed.qarnetlib.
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
    // Cancel gives an empty array.
    UserAtTheModalWindow user ([] (juce::Component& window) { clickButton (window, TRANS ("Cancel")); });
    EXPECT_TRUE (FrameworkFileCommandDialogs().choose (FileChooserKind::openSeveral, "Load Pattern", "*.qarnetpatt").isEmpty());
}

// Chooses `file` in the chooser: its folder, then its name typed into the name box (nothing for a
// folder), then the window's action button.
std::function<void (juce::Component&)> choosing (const juce::File& file, const juce::String& actionButton)
{
    return [file, actionButton] (juce::Component& window) {
        auto* browser = findDescendant<juce::FileBrowserComponent> (window);
        ASSERT_NE (browser, nullptr);
        // For Open on a folder, the root is the folder itself, so that folder is chosen. Otherwise
        // the root is the parent and the name is typed. For example, Kits/Live Set.qarnetlib with
        // Save gives root Kits and the name Live Set.qarnetlib.
        browser->setRoot (actionButton == TRANS ("Open") && file.isDirectory() ? file : file.getParentDirectory());
        if (! file.isDirectory())
            browser->setFileName (file.getFileName());
        clickButton (window, actionButton);
    };
}

TEST_F (FrameworkFileCommandDialogsTest, TheNextChooserOpensInTheFolderOfTheLastChosenFile)
{
    testsupport::ScratchFolder scratch;
    const auto kits = scratch / "Kits";
    const auto drums = scratch / "Drums";
    ASSERT_TRUE (kits.createDirectory() && drums.createDirectory());

    struct Case
    {
        const char* what;
        FileChooserKind kind;
        juce::File chosen;
        juce::String actionButton;
        juce::File nextOpensIn;
    };
    const Case cases[] {
        { "a file saved", FileChooserKind::save, kits.getChildFile ("Live Set.qarnetlib"), TRANS ("Save"), kits },
        { "a folder chosen", FileChooserKind::folder, drums, TRANS ("Open"), drums },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One dialogs object per case, so the second choose opens where the first one left it.
        FrameworkFileCommandDialogs dialogs;
        {
            // The inner scope destroys this timer before the next one is made, so only one timer
            // acts on each modal window.
            UserAtTheModalWindow user (choosing (c.chosen, c.actionButton));
            ASSERT_EQ (dialogs.choose (c.kind, "First", "*.qarnetlib"), juce::Array<juce::File> { c.chosen });
        }

        juce::File shownFolder;
        UserAtTheModalWindow user ([&] (juce::Component& window) {
            shownFolder = findDescendant<juce::FileBrowserComponent> (window)->getRoot();
            clickButton (window, TRANS ("Cancel"));
        });
        // The cancelled openOne shows the remembered folder: Kits after a file was saved in it,
        // and Drums after Drums itself was chosen as a folder.
        EXPECT_TRUE (dialogs.choose (FileChooserKind::openOne, "Next", "*.qarnetlib").isEmpty());
        EXPECT_EQ (shownFolder, c.nextOpensIn);
    }
}

TEST_F (FrameworkFileCommandDialogsTest, AChooserOpensInTheWorkingFolderWhenTheLastFolderHasGone)
{
    testsupport::ScratchFolder scratch;
    const auto gone = scratch / "Gone";
    ASSERT_TRUE (gone.createDirectory());
    FrameworkFileCommandDialogs dialogs;
    {
        UserAtTheModalWindow user (choosing (gone.getChildFile ("Set.qarnetlib"), TRANS ("Save")));
        ASSERT_EQ (dialogs.choose (FileChooserKind::save, "First", "*.qarnetlib").size(), 1);
    }
    // Deleting the remembered folder makes the next chooser fall back to the process's working
    // folder.
    ASSERT_TRUE (gone.deleteRecursively());

    juce::File shownFolder;
    UserAtTheModalWindow user ([&] (juce::Component& window) {
        shownFolder = findDescendant<juce::FileBrowserComponent> (window)->getRoot();
        clickButton (window, TRANS ("Cancel"));
    });
    dialogs.choose (FileChooserKind::openOne, "Next", "*.qarnetlib");
    EXPECT_EQ (shownFolder, juce::File::getCurrentWorkingDirectory());
}

// In a Japanese interface the framework's own chooser shows Japanese words: its label, buttons and
// folders are looked up by the very texts the framework passes to its translation.
TEST_F (FrameworkFileCommandDialogsTest, TheOwnChooserSpeaksJapaneseInAJapaneseInterface)
{
    x58064_application::CurrentLanguageModel::getInstance()->setLanguage (application::UiLanguage::japanese);
    // The language and the framework's Japanese strings are both set before the choosers below are
    // built.
    x58064_application::installJapaneseJuceStrings();
    const auto japanese = [] (const char* text) { return juce::String::fromUTF8 (text); };

    for (const auto& [kind, actionWord] : { std::pair { FileChooserKind::save, "保存" }, std::pair { FileChooserKind::openOne, "開く" } })
    {
        // The chooser is built but never run. Its browser's labels and folder-list items and its
        // window's buttons are collected and searched for the expected words; the action word
        // depends on the kind.
        x58064_application::OwnFileChooser chooser (kind, "Title", "*.qarnetlib", {});
        juce::StringArray shown;
        for (auto* child : chooser.getBrowser().getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                shown.add (label->getText());
            if (auto* folders = dynamic_cast<juce::ComboBox*> (child))
                for (int i = 0; i < folders->getNumItems(); ++i)
                    shown.add (folders->getItemText (i));
        }
        for (auto* child : chooser.getWindow().getContentComponent()->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                shown.add (button->getButtonText());

        for (const auto* expected : { "名前:", actionWord, "キャンセル", "新規フォルダ", "ホームフォルダ", "デスクトップ" })
            EXPECT_TRUE (shown.contains (japanese (expected))) << expected << " not in " << shown.joinIntoString (" | ");
    }
}

//==============================================================================
// What the user types as the chooser opens goes into its name box: real key events from the X
// server, to a copy of this test program that shows the chooser on an X server of its own (the
// keyboard's focus is the server's, and no other test may take it meanwhile).
struct KeyboardCase
{
    const char* chooserTest;
    const char* keys; // typed text and Return, or xdotool's names of keys ("key Down Return")
};

struct TypingIntoTheChooser : ::testing::TestWithParam<KeyboardCase>
{
};

TEST_P (TypingIntoTheChooser, GoesWhereTheUserExpects)
{
    // Real key events need a server of their own, so this test is skipped when no Xvfb can be
    // started.
    testsupport::PrivateXServer xServer;
    if (! xServer.isRunning())
        GTEST_SKIP() << "needs Xvfb";

    testsupport::ScratchFolder scratch;
    const auto log = scratch / "chooser.log";
    juce::StringPairArray environment;
    environment.set ("CHOOSER_FOLDER", scratch.get().getFullPathName());
    environment.set ("CHOOSER_KEYS", GetParam().keys);
    juce::ChildProcess chooser;
    // Starts this test program again on that server under the named ChooserOnItsOwnDisplay test.
    // CHOOSER_FOLDER and CHOOSER_KEYS pass the folder and the keys, and the output goes to log.
    ASSERT_TRUE (xServer.startThisTestProgram (chooser, "ChooserOnItsOwnDisplay." + juce::String (GetParam().chooserTest), log, environment));
    // Waits up to 120 seconds for the child to finish.
    EXPECT_TRUE (chooser.waitForProcessToFinish (120000));
    EXPECT_EQ (chooser.getExitCode(), 0u) << log.loadFileAsString();
    // A zero exit code alone is not enough: the log must also show exactly one passed test,
    // because a filter matching nothing still exits with zero.
    EXPECT_TRUE (log.loadFileAsString().contains ("[  PASSED  ] 1 test")) << log.loadFileAsString();
}

// The child tests carry the DISABLED_ prefix, so a normal run skips them. Each parameter's name
// drops that prefix's 9 characters, so DISABLED_SaveTakesTheTypedName becomes
// SaveTakesTheTypedName.
INSTANTIATE_TEST_SUITE_P (
    Choosers, TypingIntoTheChooser,
    ::testing::Values (KeyboardCase { "DISABLED_SaveTakesTheTypedName", "Typed.qarnetlib" },
                       KeyboardCase { "DISABLED_OpenTakesTheTypedName", "Existing.qarnetlib" },
                       KeyboardCase { "DISABLED_OpenSeveralTakesTheKeysInTheFileList", "key Down Return" }),
    [] (const ::testing::TestParamInfo<KeyboardCase>& info) { return std::string (info.param.chooserTest).substr (9); });

// The chooser's side: the chooser opens in the folder given (chosen once before), the keys come
// from xdotool once it shows; the user gives up (Cancel) when nothing happened after a while.
struct ChooserOnItsOwnDisplay : FrameworkFileCommandDialogsTest
{
    juce::Array<juce::File> chooseWhileTyping (FileChooserKind kind)
    {
        // Choosing the folder once with a folder chooser makes the next chooser open there, the
        // remembered-folder behaviour checked above.
        const juce::File folder (std::getenv ("CHOOSER_FOLDER"));
        FrameworkFileCommandDialogs dialogs;
        {
            UserAtTheModalWindow user (choosing (folder, TRANS ("Open")));
            dialogs.choose (FileChooserKind::folder, "Where", {});
        }

        juce::ChildProcess keyboard;
        UserAtTheModalWindow user ([&] (juce::Component&) {
            const juce::String keys (std::getenv ("CHOOSER_KEYS"));
            // A value starting with "key " is split into xdotool arguments, so "key Down Return"
            // presses Down, then Return. Anything else is typed through a shell, passed as $0 so
            // its characters are not reinterpreted, followed by Return.
            keyboard.start (keys.startsWith ("key ") ? juce::StringArray::fromTokens ("xdotool " + keys, false)
                                                     : juce::StringArray { "/bin/sh", "-c", "xdotool type --delay 20 \"$0\" && xdotool key Return", keys });
            // If the keys leave the chooser open, this second timer clicks Cancel after 30 seconds
            // so the child cannot hang. It is held in giveUp because it is created inside the
            // callback.
            giveUp = std::make_unique<UserAtTheModalWindow> ([] (juce::Component& stillOpen) { clickButton (stillOpen, TRANS ("Cancel")); }, 30000);
        });
        auto chosen = dialogs.choose (kind, "Typed", "*.qarnetlib");
        // Waits for xdotool before returning and drops the give-up timer, so it cannot act on a
        // later window.
        keyboard.waitForProcessToFinish (10000);
        giveUp.reset();
        return chosen;
    }

    std::unique_ptr<UserAtTheModalWindow> giveUp;
};

TEST_F (ChooserOnItsOwnDisplay, DISABLED_SaveTakesTheTypedName)
{
    const juce::File folder (std::getenv ("CHOOSER_FOLDER"));
    EXPECT_EQ (chooseWhileTyping (FileChooserKind::save), juce::Array<juce::File> { folder.getChildFile ("Typed.qarnetlib") });
}

TEST_F (ChooserOnItsOwnDisplay, DISABLED_OpenTakesTheTypedName)
{
    const juce::File folder (std::getenv ("CHOOSER_FOLDER"));
    const auto existing = folder.getChildFile ("Existing.qarnetlib");
    // A second file in the folder makes the typed name, not the only entry, decide which file is
    // opened.
    ASSERT_TRUE (existing.replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("Other.qarnetlib").replaceWithText ("x"));
    EXPECT_EQ (chooseWhileTyping (FileChooserKind::openOne), juce::Array<juce::File> { existing });
}

TEST_F (ChooserOnItsOwnDisplay, DISABLED_OpenSeveralTakesTheKeysInTheFileList)
{
    // The name box shows the chosen names only; the arrow keys move through the files.
    const juce::File folder (std::getenv ("CHOOSER_FOLDER"));
    const auto only = folder.getChildFile ("Only.qarnetlib");
    // With one file in the folder, Down and Return can only choose Only.qarnetlib.
    ASSERT_TRUE (only.replaceWithText ("x"));
    EXPECT_EQ (chooseWhileTyping (FileChooserKind::openSeveral), juce::Array<juce::File> { only });
}
} // namespace
