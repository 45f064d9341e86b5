/*
 * Checks the main window's pure helper functions against tables of cases: the window title, where
 * the window opens and how tall, the memory bar's look, which dropped files a page takes and what
 * it does with them, and how the sample pane shares its height. Each test walks an array of Case
 * rows through one function and streams the row's input on a mismatch, so a new expectation is one
 * more row.
 */
#include "ui/main/MainWindowLogic.h"

#include <gtest/gtest.h>

namespace
{
using namespace ui::mainwindow;

TEST (MainWindowTitle, NamesTheFileAfterTheLastSlashAndMarksAnEditedLibrary)
{
    struct Case
    {
        const char* path;
        bool edited;
        const char* title;
    };
    // Only a forward slash splits the path, so the Windows-style row keeps its whole text as the
    // name; an empty path takes the untitled text, and the edited mark is appended after the name.
    const Case cases[] = {
        { "", false, "App - Untitled" },
        { "", true, "App - Untitled*" },
        { "/home/user/Kits/Kit.qarnetlib", false, "App - Kit.qarnetlib" },
        { "/home/user/Kits/Kit.qarnetlib", true, "App - Kit.qarnetlib*" },
        { "Kit.qarnetlib", false, "App - Kit.qarnetlib" },
        { "/home/user/My Kit.v2.qarnetlib", false, "App - My Kit.v2.qarnetlib" },
        { "C:\\Data\\Kit.qarnetlib", false, "App - C:\\Data\\Kit.qarnetlib" }, // a backslash is part of a name here
    };
    for (const auto& c : cases)
        EXPECT_EQ (composeTitle ("App", "Untitled", "*", c.path, c.edited), c.title) << c.path;

    // A missing text leaves its part empty.
    EXPECT_EQ (composeTitle ("", "", "", "/a/b.qarnetlib", true), " - b.qarnetlib");
}

// Two side-by-side screens plus a centring area, which is the first screen.
TEST (MainWindowBounds, AStoredPositionOpensAtTheFixedWidthWithTheHeightInRangeAndNeverOffTheScreens)
{
    const std::vector<juce::Rectangle<int>> screens { { 0, 0, 1280, 1024 }, { 1280, 0, 1920, 1080 } };
    const juce::Rectangle<int> centreArea { 0, 0, 1280, 1024 };

    struct Case
    {
        juce::Point<int> position;
        int height;
        juce::Rectangle<int> bounds;
        bool centred, limits;
    };
    // With a real stored position the width is 940 and the height is held between 620 and 650 (700
    // gives 650, 500 gives 620). A -1 coordinate centres at the passed width 870 with the height
    // kept as stored: x (1280-870)/2 = 205, y (1024-900)/2 = 62. A position on no screen is
    // centred at 940 with the limits applied: x (1280-940)/2 = 170.
    const Case cases[] = {
        { { 100, 80 }, 700, { 100, 80, 940, 650 }, false, true },
        { { 100, 80 }, 500, { 100, 80, 940, 620 }, false, true },
        { { 100, 80 }, 640, { 100, 80, 940, 640 }, false, true },
        { { 2000, 100 }, 630, { 2000, 100, 940, 630 }, false, true }, // on the second screen
        { { -1, 80 }, 640, { 205, 192, 870, 640 }, true, false },     // centred as stored, not clamped
        { { 100, -1 }, 900, { 205, 62, 870, 900 }, true, false },
        { { 5000, 3000 }, 640, { 170, 192, 940, 640 }, true, true },  // a screen that has gone
    };
    for (const auto& c : cases)
    {
        // The third argument, 870, is the width only the centred-as-stored rows expect.
        const auto placement = placeMainWindow (c.position, c.height, 870, screens, centreArea);
        EXPECT_EQ (placement.bounds, c.bounds) << c.position.toString() << " " << c.height;
        EXPECT_EQ (placement.centred, c.centred) << c.position.toString();
        EXPECT_EQ (placement.limitsApply, c.limits) << c.position.toString();
    }
}

TEST (MemoryBar, GreyWithTheRoundedPercentageWhileTheSamplesFitRedAndRoundedUpWhenNot)
{
    struct Case
    {
        double usage;
        bool fits;
        double shown;
        bool red;
        const char* text;
    };
    // While the samples fit, the bar shows the usage capped at 1.0 and a rounded percentage (0.456
    // gives 46%). When they do not, the bar stops at 0.9999, turns red and rounds up: 1.1201 is
    // 112.01%, shown as 113%.
    const Case cases[] = {
        { 0.0, true, 0.0, false, "0%" },
        { 0.456, true, 0.456, false, "46%" },
        { 1.0, true, 1.0, false, "100%" },
        { 1.0000001, true, 1.0, false, "100%" }, // a sum in single precision a hair above a full memory that fits
        { 1.0001, false, 0.9999, true, "101%" },
        { 1.1201, false, 0.9999, true, "113%" },
        { 2.5, false, 0.9999, true, "250%" },
    };
    for (const auto& c : cases)
    {
        const auto look = memoryBarLook (c.usage, c.fits);
        EXPECT_DOUBLE_EQ (look.shownProgress, c.shown) << c.usage;
        EXPECT_EQ (look.text, c.text) << c.usage;
        EXPECT_EQ (look.framePercentage, ! c.red) << c.usage;
        EXPECT_EQ (look.background, juce::Colour (c.red ? 0xffcd5c5c : 0xff333333)) << c.usage;
        EXPECT_EQ (look.foreground, juce::Colour (c.red ? 0xffff4500 : 0xff666666)) << c.usage;
    }
}

// The acceptance check compares extensions with their letter case as written, so SOUND.WAV is
// refused here, while the action test below ignores case. An empty list is accepted.
TEST (PageFileDrops, EachPageTakesOnlyItsOwnKindsAllOfOneExtensionWithTheLetterCaseAsWritten)
{
    struct Case
    {
        MainPage page;
        juce::StringArray paths;
        bool accepted;
    };
    // Libraries and presets go to both pages, patterns only to the patterns page, WAV and sample
    // files only to the samples page.
    const Case cases[] = {
        { MainPage::patterns, { "/a/1.qarnetpatt", "/a/2.qarnetpatt", "/a/3.qarnetpatt" }, true },
        { MainPage::samples, { "/a/1.qarnetpatt" }, false },
        { MainPage::patterns, { "/a/Lib.qarnetlib", "/b/Other.qarnetlib" }, true },
        { MainPage::samples, { "/a/Lib.qarnetlib" }, true },
        { MainPage::patterns, { "/a/P.qarnetpreset" }, true },
        { MainPage::samples, { "/a/P.qarnetpreset" }, true },
        { MainPage::samples, { "/a/kick.wav", "/a/snare.wav" }, true },
        { MainPage::patterns, { "/a/kick.wav" }, false },
        { MainPage::samples, { "/a/SOUND.WAV" }, false },
        { MainPage::samples, { "/a/x.qarnetsmpl" }, true },
        { MainPage::samples, { "/a/Lib.qarnetlib", "/a/kick.wav" }, false }, // mixed kinds
        { MainPage::samples, { "/a/kick.wav", "/a/noextension" }, false },
        { MainPage::patterns, { "/a.b/noextension" }, false },                // the dot is in a folder name
        { MainPage::patterns, {}, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pageAcceptsFiles (c.page, c.paths), c.accepted) << c.paths.joinIntoString (",");
}

// Only the first path's extension picks the action, so the mixed-list refusal above has to come
// from the acceptance check.
TEST (PageFileDrops, TheFirstFilesExtensionIgnoringCaseDecidesWhatTheDropDoes)
{
    struct Case
    {
        MainPage page;
        juce::StringArray paths;
        FileDropAction action;
    };
    const Case cases[] = {
        { MainPage::patterns, { "/a/L.qarnetlib", "/a/M.qarnetlib" }, FileDropAction::openLibrary },
        { MainPage::samples, { "/a/L.QARNETLIB" }, FileDropAction::openLibrary },
        { MainPage::patterns, { "/a/P.qarnetpreset" }, FileDropAction::installPreset },
        { MainPage::patterns, { "/a/1.qarnetpatt", "/a/2.qarnetpatt" }, FileDropAction::loadPrograms },
        { MainPage::samples, { "/a/1.qarnetpatt" }, FileDropAction::none },
        { MainPage::samples, { "/a/1.qarnetsmpl" }, FileDropAction::loadSamples },
        { MainPage::samples, { "/a/k.Wav" }, FileDropAction::importWavs },
        { MainPage::patterns, { "/a/k.wav" }, FileDropAction::none },
        { MainPage::patterns, { "/a/readme.txt" }, FileDropAction::none },
        { MainPage::patterns, {}, FileDropAction::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dropActionFor (c.page, c.paths), c.action) << c.paths.joinIntoString (",");

    // The extension starts at the last dot after the last slash, so a dot in a folder name gives
    // none and a trailing dot gives ".".
    EXPECT_EQ (extensionOf ("/home/u/Kit.v2.qarnetlib"), ".qarnetlib");
    EXPECT_EQ (extensionOf ("/home/u.v/Kit"), "");
    EXPECT_EQ (extensionOf ("Kit."), ".");
}

TEST (SamplePane, PreviewAndListShareTheHeightRoundedInSinglePrecision)
{
    struct Case
    {
        int height, preview, list;
    };
    // The preview takes a tenth of the height, rounded to nearest: 505 gives 50.5, shown as 51,
    // and the list takes the remaining 454.
    const Case cases[] = { { 360, 36, 324 }, { 0, 0, 0 }, { 505, 51, 454 }, { 545, 55, 490 }, { 1000, 100, 900 } };
    for (const auto& c : cases)
    {
        const auto split = splitSamplePane (c.height);
        EXPECT_EQ (split.previewHeight, c.preview) << c.height;
        EXPECT_EQ (split.listHeight, c.list) << c.height;
    }
}
} // namespace
