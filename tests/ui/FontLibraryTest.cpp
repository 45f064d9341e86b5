/*
 * Checks the font library singleton. Fonts are stored under case-sensitive keys, and the first
 * font given for a key is kept. An unknown key is reported on standard output and answered with
 * the default font. Heights can be changed afterwards, and choosing a typeface changes the default
 * font. The fixture resets the instance in its member initialiser before each test and again in
 * TearDown, so no font added here outlives its test.
 */
#include "support/ImageInspection.h"
#include "ui/FontLibrary.h"

#include <gtest/gtest.h>

namespace
{
class FontLibraryTest : public ::testing::Test
{
protected:
    static ui::FontLibrary& freshLibrary()
    {
        ui::FontLibrary::resetInstanceForTesting();
        return *ui::FontLibrary::getInstance();
    }

    void TearDown() override { ui::FontLibrary::resetInstanceForTesting(); }

    // Initialised before the test body runs, so every test starts from a freshly reset instance.
    ui::FontLibrary& fonts = freshLibrary();
};

TEST_F (FontLibraryTest, AKeyKeepsTheFirstFontItWasGiven)
{
    fonts.addFont ("Label", juce::Font (13.0f));
    // The second font for the same key is ignored, so the height stays 13 below.
    fonts.addFont ("Label", juce::Font (21.0f));

    EXPECT_FLOAT_EQ (fonts.getFont ("Label").getHeight(), 13.0f);
}

TEST_F (FontLibraryTest, KeysAreCaseSensitive)
{
    fonts.addFont ("Label", juce::Font (13.0f));
    fonts.addFont ("label", juce::Font (21.0f));

    EXPECT_FLOAT_EQ (fonts.getFont ("Label").getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (fonts.getFont ("label").getHeight(), 21.0f);
}

TEST_F (FontLibraryTest, AnUnknownKeyIsReportedAndGivesTheDefaultFont)
{
    ::testing::internal::CaptureStdout();
    const auto& font = fonts.getFont ("NoSuchKey");
    const auto output = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ (output, "Font not found: NoSuchKey\n");
    // The addresses are compared: the unknown key is answered with a reference to the default font
    // object itself.
    EXPECT_EQ (&font, &fonts.getDefaultFont());
}

TEST_F (FontLibraryTest, AHeightChangeReachesThoseWhoFetchTheFontAgain)
{
    fonts.addFont ("ProgramListName", juce::Font (18.0f));
    // A copy taken before the change, which keeps its old height of 18.
    const auto kept = fonts.getFont ("ProgramListName");

    fonts.setFontHeight ("ProgramListName", 24.0f);

    EXPECT_FLOAT_EQ (fonts.getFont ("ProgramListName").getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (kept.getHeight(), 18.0f);
}

TEST_F (FontLibraryTest, ChangingTheHeightOfAnUnknownKeyIsReportedAndAddsNothing)
{
    ::testing::internal::CaptureStdout();
    fonts.setFontHeight ("Missing", 30.0f);
    EXPECT_EQ (::testing::internal::GetCapturedStdout(), "Font not found: Missing\n");
    EXPECT_FALSE (fonts.hasFont ("Missing"));
    // The failed change leaves the default font at its height of 18.
    EXPECT_FLOAT_EQ (fonts.getDefaultFont().getHeight(), 18.0f);
}

TEST_F (FontLibraryTest, BeforeTheStartUpChoosesATypefaceTheDefaultFontDrawsText)
{
    // A family that is not installed would draw nothing at all; the framework's placeholder for
    // its default sans-serif face always resolves to an installed one.
    juce::Image image (juce::Image::ARGB, 80, 30, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (fonts.getDefaultFont());
        g.drawText ("Abc", 0, 0, 80, 30, juce::Justification::centred);
    }

    // Any pixel that differs from the transparent background counts as ink.
    EXPECT_TRUE (testsupport::hasInk (image, juce::Colours::transparentBlack));
}

TEST_F (FontLibraryTest, TheTypefaceBecomesTheDefaultFontAtSixteen)
{
    fonts.addFont ("Label", juce::Font (13.0f));
    fonts.setTypefaceName ("DejaVu Sans");

    EXPECT_EQ (fonts.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (fonts.getDefaultFont().getTypefaceName(), "DejaVu Sans");
    // The default font is now 16 high in the chosen face, while the font stored under "Label"
    // keeps its height of 13.
    EXPECT_FLOAT_EQ (fonts.getDefaultFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (fonts.getFont ("Label").getHeight(), 13.0f);
}
} // namespace
