#include "ui/JapaneseTypeface.h"

#include "support/FontconfigFile.h"
#include "support/ImageInspection.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using platform::SystemFontFace;

SystemFontFace face (std::initializer_list<const char*> families, const char* file, bool coversJapanese, bool proportional)
{
    SystemFontFace made { {}, juce::File (file), coversJapanese, proportional };
    for (const auto* family : families)
        made.families.add (juce::String::fromUTF8 (family));
    return made;
}

TEST (JapaneseTypeface, TheFirstProportionalFaceThatCoversJapaneseAndThatTheFrameworkCanUse)
{
    // The faces of a Debian desktop, in the order fontconfig gives them for proportional sans-serif
    // Japanese: its rules put the dual-width IPA face and the Latin faces first.
    const auto ipaGothic = face ({ "IPAGothic", "IPAゴシック" }, "/f/ipag.ttf", true, false);
    const auto dejaVu = face ({ "DejaVu Sans" }, "/f/DejaVuSans.ttf", false, true);
    const auto notoRegular = face ({ "Noto Sans CJK JP" }, "/f/NotoSansCJK-Regular.ttc", true, true);
    const auto notoBold = face ({ "Noto Sans CJK JP" }, "/f/NotoSansCJK-Bold.ttc", true, true);
    const auto notoKorean = face ({ "Noto Sans CJK KR" }, "/f/NotoSansCJK-Regular.ttc", true, true);
    const auto ipaPGothic = face ({ "IPAPGothic", "IPA Pゴシック" }, "/f/ipagp.ttf", true, true);
    const auto meiryoUi = face ({ "Meiryo UI", "メイリオ UI" }, "/f/meiryo.ttc", true, true);
    const auto unlistedTtf = face ({ "Hidden Gothic" }, "/elsewhere/hidden.ttf", true, true);

    const juce::StringArray listed { "DejaVu Sans", "IPAGothic", "IPAPGothic" };
    const std::vector<SystemFontFace> desktop { ipaGothic, dejaVu, unlistedTtf, notoRegular, notoBold, notoKorean, ipaPGothic };

    const struct
    {
        const char* what;
        std::vector<SystemFontFace> offered;
        bool collectionsCanBeShown;
        juce::String family;
        juce::Array<juce::File> collections;
    } cases[] = {
        // A .ttf the framework does not list is passed over; every collection file of the family
        // chosen is to be shown to the framework, its bold faces' too.
        { "desktop", desktop, true, "Noto Sans CJK JP", { notoRegular.file, notoBold.file } },
        { "collections not shown", desktop, false, "IPAPGothic", {} },
        { "Meiryo UI comes first", { ipaGothic, notoRegular, ipaPGothic, meiryoUi }, true, "Meiryo UI", { meiryoUi.file } },
        { "Meiryo UI where it cannot be shown", { notoRegular, ipaPGothic, meiryoUi }, false, "IPAPGothic", {} },
        { "only a dual-width face", { ipaGothic, dejaVu }, true, "IPAGothic", {} },
        { "a name the framework lists", { face ({ "IPA Pゴシック", "IPAPGothic" }, "/f/ipagp.ttf", true, true) }, false, "IPAPGothic", {} },
        { "no Japanese face", { dejaVu }, true, "", {} },
        { "no face at all", {}, true, "", {} },
    };
    for (const auto& c : cases)
    {
        const auto choice = ui::chooseJapaneseFace (c.offered, listed, c.collectionsCanBeShown);
        EXPECT_EQ (choice.family, c.family) << c.what;
        EXPECT_EQ (choice.collections, c.collections) << c.what;
    }
}

// With only Noto CJK for Japanese, as a Debian desktop has it (a .ttc collection, which the
// framework does not read by itself), the interface still gets a proportional Japanese face.
TEST (JapaneseTypeface, WithOnlyNotoCjkInstalledTheFrameworkDrawsJapaneseInIt)
{
    const juce::File noto ("/usr/share/fonts/opentype/noto");
    ASSERT_TRUE (noto.getChildFile ("NotoSansCJK-Regular.ttc").existsAsFile()) << "scripts/setup installs fonts-noto-cjk";
    testsupport::ScratchFolder scratch;

    const auto family = ui::findJapaneseTypeface (testsupport::writeFontconfigFile (scratch.get(), { noto.getFullPathName() }));
    ASSERT_EQ (family, "Noto Sans CJK JP");
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (family));
    EXPECT_TRUE (juce::Font::findAllTypefaceStyles (family).contains ("Bold"));

    const juce::Font font (family, 16.0f, juce::Font::plain);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (juce::String::fromUTF8 ("パート 10"), 0, 0, 200, 40, juce::Justification::centred);
    }
    EXPECT_TRUE (testsupport::hasInk (image, juce::Colours::transparentBlack));

    // Proportional: a narrow Latin letter takes less room than a wide one.
    EXPECT_LT (font.getStringWidthFloat ("iiii"), font.getStringWidthFloat ("MMMM"));
}
} // namespace
