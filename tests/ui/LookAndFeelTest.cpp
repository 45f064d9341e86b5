/*
 * Checks the interface's pictures and the look-and-feel classes that draw with them. It covers
 * each picture's size, the state chosen for a main tab, tab buttons drawn from pictures, the menu
 * bar's widths and colours, the text of an image button, and the Japanese fallback of the default
 * look and feel. Most tests paint into an in-memory image and compare single pixels, or the bounds
 * of the pixels that pass a colour test. The menu bar tests reset shared state after each test
 * because they change the language; the fallback test restores the default look and feel, the
 * fallback font name and the typeface cache itself.
 */
#include "app/UiSetup.h"
#include "application/CurrentLanguageModel.h"
#include "support/ImageInspection.h"
#include "support/SharedState.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FontLibrary.h"
#include "ui/JapaneseTypeface.h"
#include "ui/ImageTextButton.h"
#include "ui/Pictures.h"
#include "ui/TypefaceWithFallback.h"

#include <gtest/gtest.h>

namespace
{
using ui::pictures::PictureState;

TEST (Pictures, EveryPictureHasItsSizeAndKind)
{
    const struct
    {
        juce::Image image;
        int width, height;
        bool alpha;
    } pictures[] = {
        { ui::pictures::windowIcon(), 512, 512, true },
        { ui::pictures::headerPicture(), 940, 85, false },
        { ui::pictures::aboutPicture(), 600, 400, false },
        { ui::pictures::mainTabPicture (ui::pictures::MainTab::patterns, PictureState::normal), 182, 33, true },
        { ui::pictures::mainTabPicture (ui::pictures::MainTab::samples, PictureState::pressed), 182, 33, true },
        { ui::pictures::sendButtonPicture (PictureState::mouseOver), 72, 24, true },
        { ui::pictures::receiveButtonPicture (PictureState::pressed), 72, 24, true },
    };

    for (const auto& picture : pictures)
    {
        ASSERT_TRUE (picture.image.isValid());
        EXPECT_EQ (picture.image.getWidth(), picture.width);
        EXPECT_EQ (picture.image.getHeight(), picture.height);
        // The size is streamed so that a failure names the picture's row.
        EXPECT_EQ (picture.image.hasAlphaChannel(), picture.alpha) << picture.width << " x " << picture.height;
    }

    // Every state of every tab and button is a picture of its own.
    EXPECT_NE (ui::pictures::sendButtonPicture (PictureState::normal).getPixelAt (36, 12),
               ui::pictures::sendButtonPicture (PictureState::pressed).getPixelAt (36, 12));
}

TEST (Pictures, TheMainTabsChooseTheirLookByState)
{
    using ui::pictures::mainTabState;
    // The arguments are (current, mouse over, pressed): the current tab is pressed whatever the
    // mouse does, and any other tab is mouseOver on hover and pressed while held.
    EXPECT_EQ (mainTabState (true, false, false), PictureState::pressed);  // current tab
    EXPECT_EQ (mainTabState (true, true, false), PictureState::pressed);   // hovering the current tab
    EXPECT_EQ (mainTabState (true, true, true), PictureState::pressed);    // pressing the current tab
    EXPECT_EQ (mainTabState (false, true, false), PictureState::mouseOver);
    EXPECT_EQ (mainTabState (false, true, true), PictureState::pressed);
    EXPECT_EQ (mainTabState (false, false, false), PictureState::normal);

    // Names are matched without regard to case; a name that is no main tab gives nullopt.
    EXPECT_EQ (ui::pictures::mainTabNamed ("SAMPLES"), ui::pictures::MainTab::samples);
    EXPECT_EQ (ui::pictures::mainTabNamed ("Patterns"), ui::pictures::MainTab::patterns);
    EXPECT_EQ (ui::pictures::mainTabNamed ("PRESETS"), std::nullopt);
}

TEST (TabBarButtonLookAndFeel, TheCurrentSamplesTabIsDrawnFromItsFrontPicture)
{
    TabBarButtonComponentLookAndFeel lookAndFeel;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    // The tab needs a real bar to be the current one; only the SAMPLES button is given this look
    // and feel.
    bar.addTab ("PATTERNS", juce::Colour (0xff222222), -1);
    bar.addTab ("SAMPLES", juce::Colour (0xff222222), -1);
    bar.setCurrentTabIndex (1);
    bar.setBounds (0, 0, 400, 30);
    auto& samples = *bar.getTabButton (1);
    samples.setLookAndFeel (&lookAndFeel);
    samples.setBounds (0, 0, 180, 30);

    const auto drawn = [&] (bool over, bool down) {
        juce::Image image (juce::Image::ARGB, 180, 30, true);
        juce::Graphics g (image);
        lookAndFeel.drawTabButton (samples, g, over, down);
        return image;
    };
    // The pressed SAMPLES picture, 182 x 33, stretched to the button's 180 x 30, exactly as the
    // drawing is expected to place it.
    const auto expected = [] (PictureState state) {
        juce::Image image (juce::Image::ARGB, 180, 30, true);
        juce::Graphics g (image);
        g.drawImage (ui::pictures::mainTabPicture (ui::pictures::MainTab::samples, state), { 0.0f, 0.0f, 180.0f, 30.0f },
                     juce::RectanglePlacement::stretchToFit);
        return image;
    };

    const auto front = expected (PictureState::pressed);
    // All three hover and press combinations of the current tab must match the pressed picture at
    // the centre and near two corners.
    for (const auto& image : { drawn (false, false), drawn (true, false), drawn (true, true) })
        for (const juce::Point<int> p : { juce::Point<int> (90, 15), { 10, 10 }, { 170, 25 } })
            EXPECT_EQ (image.getPixelAt (p.x, p.y), front.getPixelAt (p.x, p.y));

    // The best width is a fixed 180, whatever the tab's text.
    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (samples, 30), 180);
    // The button no longer refers to the local look and feel once the test ends.
    samples.setLookAndFeel (nullptr);
}

class MenuBarTest : public ::testing::Test
{
protected:
    // The tests set the language on a shared model, which has to go back to its start state for
    // later tests.
    void TearDown() override { testsupport::resetSharedStateForTesting(); }
};

TEST_F (MenuBarTest, TheFirstItemIsWiderInJapanese)
{
    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;

    // Widths come from the item's index, not its text: the first item is 40 wide in English and
    // 100 in Japanese.
    EXPECT_EQ (lookAndFeel.getMenuBarItemWidth (bar, 0, "File"), 40);
    x58064_application::CurrentLanguageModel::getInstance()->setLanguage (application::UiLanguage::japanese);
    EXPECT_EQ (lookAndFeel.getMenuBarItemWidth (bar, 0, "File"), 100);

    // The Japanese widths of the five items by index; the long text shows that the text plays no
    // part.
    const int widths[] = { 100, 40, 80, 50, 40 };
    for (int item = 0; item < 5; ++item)
        EXPECT_EQ (lookAndFeel.getMenuBarItemWidth (bar, item, "a long text the width ignores"), widths[item]);
    EXPECT_EQ (lookAndFeel.getDefaultMenuBarHeight(), 20);
}

TEST_F (MenuBarTest, AnOpenItemIsLighterAndHoverChangesNothing)
{
    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;

    const auto draw = [&] (bool isMouseOverItem, bool isMenuOpen) {
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        lookAndFeel.drawMenuBarItem (g, 40, 20, 0, "File", isMouseOverItem, isMenuOpen, isMouseOverItem, bar);
        return image;
    };

    // Pixel (1, 1) is background: 0x333333 while the menu is open, and 0x222222 otherwise, hovered
    // or not.
    EXPECT_EQ (draw (false, true).getPixelAt (1, 1), juce::Colour (0xff333333));
    EXPECT_EQ (draw (true, false).getPixelAt (1, 1), juce::Colour (0xff222222));
    EXPECT_EQ (draw (false, false).getPixelAt (1, 1), juce::Colour (0xff222222));

    // The text is centred and light grey.
    const auto text = testsupport::pixelBounds (draw (false, false), [] (juce::Colour c) { return c.getBrightness() > 0.5f; });
    ASSERT_FALSE (text.isEmpty());
    // 20 is the middle of the 40-pixel item.
    EXPECT_NEAR (text.getCentreX(), 20, 2);
}

TEST (ImageTextButton, TheTextIsCentredOverThePictureAndCutWithAnEllipsis)
{
    ui::FontLibrary::resetInstanceForTesting();
    ui::ImageTextButton button ("Send Button");
    button.setBounds (0, 0, 72, 24);
    const auto picture = ui::pictures::sendButtonPicture (PictureState::normal);
    // The same picture for every state, so only the text differs from the picture.
    button.setImages (false, true, false, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});

    // A short text, in a colour the picture does not use, sits in the middle.
    button.setButtonText ("Go");
    // Magenta does not appear in the picture, so the isText test picks out the text alone.
    button.textColour = juce::Colour (0xffff00ff);
    const auto isText = [] (juce::Colour c) { return c.getRed() > 200 && c.getBlue() > 200 && c.getGreen() < 80; };
    const auto shortText = testsupport::pixelBounds (testsupport::paintComponent (button), isText);
    ASSERT_FALSE (shortText.isEmpty());
    // 36 is half of the button's 72 pixels.
    EXPECT_NEAR (shortText.getCentreX(), 36, 2);

    // A long text is shortened with an ellipsis and stays inside the button.
    button.setButtonText ("A text much wider than the button");
    const auto longText = testsupport::pixelBounds (testsupport::paintComponent (button), isText);
    ASSERT_FALSE (longText.isEmpty());
    EXPECT_GE (longText.getX(), 0);
    EXPECT_LE (longText.getRight(), 72);
    EXPECT_NEAR (longText.getCentreX(), 36, 4);

    juce::GlyphArrangement glyphs;
    // The button's text is laid out again in its font within 72 pixels, with an ellipsis asked
    // for, to read the last glyph it ends with.
    glyphs.addCurtailedLineOfText (button.font, button.getButtonText(), 0.0f, 0.0f, 72.0f, true);
    const auto last = glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getCharacter();
    EXPECT_TRUE (last == '.' || last == 0x2026) << (int) last; // the framework's ellipsis
    // The library is reset again so that the fonts the button fetched do not reach later tests.
    ui::FontLibrary::resetInstanceForTesting();
}
} // namespace

namespace
{
TEST (DefaultLookAndFeelFonts, JapaneseNamesShowInTheEnglishFace)
{
    const auto fallback = ui::findJapaneseTypeface();
    const auto english = x58064_application::chooseTypeface (juce::Font::findAllTypefaceNames(), fallback, application::UiLanguage::english);
    // The English choice is made first; the test is skipped only when no Japanese face is
    // installed.
    if (fallback.isEmpty())
        GTEST_SKIP() << "no Japanese face installed";

    const auto kana = juce::String::fromUTF8 ("キャンセル");
    auto englishFace = juce::Typeface::createSystemTypefaceFor (juce::Font (english, 16.0f, juce::Font::plain));
    // If the English face has kana of its own, the fallback would never be used, so there is
    // nothing to test.
    if (ui::TypefaceWithFallback::hasGlyph (*englishFace, kana[0]))
        GTEST_SKIP() << english << " has Japanese letters of its own";
    // The Latin width is measured before the fallback is set, as the baseline for the check after.
    const float latinWidth = juce::Font (english, 16.0f, juce::Font::plain).getStringWidthFloat ("Cancel");

    // Kept so the process-wide fallback name can be restored at the end.
    const auto previousFallback = juce::Font::getFallbackFontName();
    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Font::setFallbackFontName (fallback);
    // The cache is cleared so that the typefaces made after this point are built with the new
    // fallback.
    juce::Typeface::clearTypefaceCache();

    const juce::Font font (english, 16.0f, juce::Font::plain);
    // The font keeps the English face's name; the Japanese face only fills in the glyphs that face
    // lacks.
    EXPECT_EQ (font.getTypefacePtr()->getName(), english);
    const float kanaWidth = juce::Font (fallback, 16.0f, juce::Font::plain).getStringWidthFloat (kana);
    // The kana take the fallback face's width, within a pixel, while "Cancel" keeps its Latin
    // width.
    EXPECT_NEAR (font.getStringWidthFloat (kana), kanaWidth, 1.0f);
    EXPECT_NEAR (font.getStringWidthFloat ("Cancel"), latinWidth, 1.0f);

    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (kana, 2, 18);
    }
    // The ink of all five kana, not of one or none.
    EXPECT_GT (testsupport::pixelBounds (image, [] (juce::Colour c) { return c.getAlpha() > 128; }).getWidth(), 0.8f * kanaWidth);

    // The process-wide settings are restored before the local look and feel is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Font::setFallbackFontName (previousFallback);
    juce::Typeface::clearTypefaceCache();
}
} // namespace
