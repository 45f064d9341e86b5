/*
 * Checks the start-up choices the program makes before it shows anything. It takes the interface
 * language from the loaded string table and picks a typeface from the installed names and a
 * Japanese face. The chosen face then goes to the font library, the language model and the look
 * and feel, and the named font table is built from it. Japanese texts are installed for the
 * framework's own buttons, and developer and debug modes are switched on from marker files. Shared
 * singletons are reset around every test, so no test sees another's language, fonts or modes.
 */
#include "app/UiSetup.h"
#include "application/CurrentLanguageModel.h"
#include "application/DebugModeModel.h"
#include "support/ImageInspection.h"
#include "support/ScopedUiLanguage.h"
#include "support/ScratchFolder.h"
#include "support/SharedState.h"
#include "ui/FontLibrary.h"
#include "ui/JapaneseTypeface.h"

#include <gtest/gtest.h>

namespace
{
using application::UiLanguage;
namespace app = x58064_application;

// Resets shared state on both sides, so each test starts from the defaults and leaves none behind.
class UiSetupTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::resetSharedStateForTesting(); }
    void TearDown() override { testsupport::resetSharedStateForTesting(); }
};

TEST_F (UiSetupTest, TheLanguageFollowsTheLoadedStringTable)
{
    // Right after the reset the loaded table is English, so the language is not Japanese.
    app::chooseUiLanguage();
    EXPECT_FALSE (app::CurrentLanguageModel::getInstance()->isJapanese());

    // The scope loads the Japanese table; chooseUiLanguage called again then reports Japanese.
    testsupport::ScopedUiLanguage japanese (UiLanguage::japanese);
    app::chooseUiLanguage();
    EXPECT_TRUE (app::CurrentLanguageModel::getInstance()->isJapanese());
}

TEST_F (UiSetupTest, TheTypefaceFollowsTheLanguage)
{
    // The framework's default name, expected whenever no listed face fits.
    const auto defaultFace = juce::Font::getDefaultSansSerifFontName();
    // The rows show the rules: in Japanese the named Japanese face wins, and with none named
    // nothing covers Japanese. In English, Nimbus Sans or Liberation Sans is taken over DejaVu
    // Sans, IPAPGothic does not beat DejaVu Sans, and an empty list gives the default name.
    const struct
    {
        juce::StringArray installed;
        const char* japaneseFace;
        UiLanguage language;
        juce::String expected;
    } cases[] = {
        { { "DejaVu Sans", "IPAPGothic" }, "Noto Sans CJK JP", UiLanguage::japanese, "Noto Sans CJK JP" },
        { { "DejaVu Sans", "IPAPGothic" }, "Noto Sans CJK JP", UiLanguage::english, "DejaVu Sans" },
        { { "DejaVu Sans", "Nimbus Sans" }, "IPAPGothic", UiLanguage::english, "Nimbus Sans" },
        { { "DejaVu Sans", "Liberation Sans" }, "", UiLanguage::english, "Liberation Sans" },
        { { "DejaVu Sans" }, "", UiLanguage::japanese, defaultFace }, // no face covers Japanese
        { {}, "", UiLanguage::english, defaultFace },
    };

    for (const auto& c : cases)
        EXPECT_EQ (app::chooseTypeface (c.installed, c.japaneseFace, c.language), c.expected)
            << c.installed.joinIntoString (", ") << " / " << c.japaneseFace;
}

// Draws the text in the font and tells whether anything was drawn.
bool drawsText (const juce::Font& font, const juce::String& text)
{
    // The last argument clears the image to transparent, so any other pixel is ink from drawText.
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        // The Graphics lives in its own scope and is destroyed before the image is inspected.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, 0, 0, 200, 40, juce::Justification::centred);
    }
    return testsupport::hasInk (image, juce::Colours::transparentBlack);
}

TEST_F (UiSetupTest, OnThisMachineBothLanguagesGetATypefaceThatDrawsTheirText)
{
    const auto japaneseFace = ui::findJapaneseTypeface();
    const auto installed = juce::Font::findAllTypefaceNames();
    // The same word the Japanese framework texts use for Cancel.
    const auto japaneseText = juce::String::fromUTF8 ("キャンセル");

    const auto japanese = app::chooseTypeface (installed, japaneseFace, UiLanguage::japanese);
    // chooseTypeface returns the default name when no Japanese face is found, so this fails on a
    // machine without one.
    ASSERT_NE (japanese, juce::Font::getDefaultSansSerifFontName()) << "no Japanese face installed";
    EXPECT_TRUE (installed.contains (japanese));
    // Drawing ink proves the face really has these glyphs, not just the name.
    EXPECT_TRUE (drawsText (juce::Font (japanese, 16.0f, juce::Font::plain), japaneseText));

    const auto english = app::chooseTypeface (installed, japaneseFace, UiLanguage::english);
    EXPECT_TRUE (drawsText (juce::Font (english, 16.0f, juce::Font::plain), "Cancel"));
}

TEST_F (UiSetupTest, TheChosenTypefaceGoesToTheFontLibraryTheLanguageModelAndTheLookAndFeel)
{
    juce::LookAndFeel_V4 lookAndFeel;
    // After the reset the language is English, so DejaVu Sans is chosen, and the named Japanese
    // face becomes the fallback, as checked below.
    app::chooseUiFont ({ "DejaVu Sans", "IPAPGothic" }, "IPAPGothic", lookAndFeel);

    EXPECT_EQ (ui::FontLibrary::getInstance()->getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (ui::FontLibrary::getInstance()->getDefaultFont().getTypefaceName(), "DejaVu Sans");
    // The default font is 16 high.
    EXPECT_FLOAT_EQ (ui::FontLibrary::getInstance()->getDefaultFont().getHeight(), 16.0f);
    EXPECT_EQ (app::CurrentLanguageModel::getInstance()->getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (12.0f))->getName(), "DejaVu Sans");
    EXPECT_EQ (juce::Font::getFallbackFontName(), "IPAPGothic");
}

// Without a Japanese face the Japanese interface still draws its Latin texts.
TEST_F (UiSetupTest, WithoutAJapaneseFaceTheFrameworksDefaultFamilyIsTaken)
{
    testsupport::ScopedUiLanguage japanese (UiLanguage::japanese);
    app::chooseUiLanguage();
    juce::LookAndFeel_V4 lookAndFeel;
    // No Japanese face is named in a Japanese interface; unlike chooseTypeface's default name, the
    // library must end up with a family that is actually installed.
    app::chooseUiFont (juce::Font::findAllTypefaceNames(), "", lookAndFeel);

    const auto typeface = ui::FontLibrary::getInstance()->getTypefaceName();
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (typeface)) << typeface;
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (16.0f))->getName(), typeface);
    EXPECT_TRUE (drawsText (juce::Font (typeface, 16.0f, juce::Font::plain), "OK"));
}

TEST_F (UiSetupTest, TheFontTableHoldsEveryKeyInTheTypefaceAtItsHeight)
{
    juce::LookAndFeel_V4 lookAndFeel;
    app::chooseUiFont ({ "DejaVu Sans" }, "", lookAndFeel);
    // Called after chooseUiFont: every entry takes the typeface chosen there.
    app::setUpFontTable();

    // Heights range from 12 for the header mode buttons and tab bar buttons to 20 for the header
    // display and dialog texts.
    const std::pair<const char*, float> table[] = {
        { "Default", 16 }, { "ProgramListNumber", 16 }, { "ProgramListName", 18 }, { "PresetListItemPresetData", 16 },
        { "PresetListItemProgram", 16 }, { "MidiCommunicationDialogStatus", 18 }, { "MidiCommunicationDialogDetail", 16 },
        { "HeaderModeButton", 12 }, { "HeaderDisplay", 20 }, { "TabBarButton", 12 }, { "PopupMenu", 16 },
        { "TextButton", 16 }, { "ImageTextButton", 16 }, { "Label", 16 }, { "AlertWindow", 16 },
        { "AlertWindowTitle", 18 }, { "AlertWindowMessage", 16 }, { "TabButton", 18 }, { "DialogText", 20 },
    };

    auto& fonts = *ui::FontLibrary::getInstance();
    for (const auto& [key, height] : table)
    {
        // Stops at a missing key rather than reading a font that is not in the table.
        ASSERT_TRUE (fonts.hasFont (key)) << key;
        EXPECT_EQ (fonts.getFont (key).getTypefaceName(), "DejaVu Sans") << key;
        EXPECT_FLOAT_EQ (fonts.getFont (key).getHeight(), height) << key;
    }
}

TEST_F (UiSetupTest, TheFrameworkSpeaksJapaneseOnlyInAJapaneseInterface)
{
    // With the English default, installing changes nothing: TRANS returns the key.
    app::installJapaneseJuceStrings();
    EXPECT_EQ (TRANS ("Cancel"), "Cancel");

    app::CurrentLanguageModel::getInstance()->setLanguage (UiLanguage::japanese);
    app::installJapaneseJuceStrings();
    EXPECT_EQ (TRANS ("Cancel"), juce::String::fromUTF8 ("キャンセル"));
    // Only some texts are translated; OK and PATTERNS pass through unchanged.
    EXPECT_EQ (TRANS ("OK"), "OK");
    EXPECT_EQ (TRANS ("Delete"), juce::String::fromUTF8 ("クリア"));
    EXPECT_EQ (TRANS ("PATTERNS"), "PATTERNS");

    const auto text = app::japaneseJuceTranslation();
    // The text has the framework's translation-file header (language, countries) and then "key" =
    // "value" lines.
    EXPECT_TRUE (text.startsWith ("language: Japanese\ncountries: ja\n\n\"Cut\" = \""));
    EXPECT_TRUE (text.contains (juce::String::fromUTF8 ("\"No\" = \"いいえ\"\n\"file:\" = \"名前:\"\n")));
}

TEST_F (UiSetupTest, OnlyRegularFilesWithTheExactNamesSwitchTheModesOn)
{
    // Only the exact name as a regular file counts: a folder with the name, a lowercased name and
    // a trailing space all leave both modes off.
    const struct
    {
        const char* name;
        bool asFolder;
        bool developer, debug;
    } cases[] = {
        { "DeveloperMode_58064.txt", false, true, false },
        { "DebugMode.txt", false, false, true },
        { "DebugMode.txt", true, false, false },
        { "debugmode.txt", false, false, false },
        { "DeveloperMode_58064.txt ", false, false, false },
    };

    for (const auto& c : cases)
    {
        // Reset for every row, since the model would otherwise keep a mode from an earlier row.
        app::DebugModeModel::resetInstanceForTesting();
        // A new folder for every row, so only this row's marker is present.
        testsupport::ScratchFolder folder;
        const auto marker = folder / c.name;
        ASSERT_TRUE (c.asFolder ? marker.createDirectory().wasOk() : marker.create().wasOk());

        app::setDebugModeFromMarkerFiles (folder.get());

        EXPECT_EQ (app::DebugModeModel::getInstance()->isDeveloperMode(), c.developer) << c.name;
        EXPECT_EQ (app::DebugModeModel::getInstance()->isDebugMode(), c.debug) << c.name;
    }

    app::DebugModeModel::resetInstanceForTesting();
    // An empty File, with no folder behind it, leaves debug mode off.
    app::setDebugModeFromMarkerFiles (juce::File());
    EXPECT_FALSE (app::DebugModeModel::getInstance()->isDebugMode());
}
} // namespace
