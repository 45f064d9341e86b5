/*
 * Checks that platform::findFacesForJapaneseSansSerif reads a fontconfig configuration file and
 * reports, for each face it finds, its family names, whether it covers Japanese, whether it is
 * proportional and which file holds it. The first test writes a configuration naming three font
 * folders into a scratch folder and looks up four expected families. The second gives a truncated
 * configuration and expects an empty list rather than a failure.
 */
#include "platform/SystemFonts.h"
#include "support/FontconfigFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The Japanese faces of the packages scripts/setup installs, as fontconfig describes them.
TEST (SystemFonts, TellWhichFacesCoverJapaneseAndWhichAreProportional)
{
    testsupport::ScratchFolder scratch;
    const auto configuration = testsupport::writeFontconfigFile (
        scratch.get(), { "/usr/share/fonts/opentype/noto", "/usr/share/fonts/opentype/ipafont-gothic", "/usr/share/fonts/truetype/dejavu" });
    const auto faces = platform::findFacesForJapaneseSansSerif (configuration);
    ASSERT_FALSE (faces.empty()) << "fontconfig found no font";

    const struct
    {
        const char* family;
        bool coversJapanese, proportional;
        const char* extension;
    } cases[] = {
        { "IPAGothic", true, false, ".ttf" }, // dual width: every kana and kanji as wide as two Latin letters
        { "IPAPGothic", true, true, ".ttf" },
        { "Noto Sans CJK JP", true, true, ".ttc" },
        { "DejaVu Sans", false, true, ".ttf" },
    };
    for (const auto& c : cases)
    {
        // Only the first family name is compared, so a face whose expected name appears only later
        // in its list counts as not installed.
        const auto face = std::find_if (faces.begin(), faces.end(), [&] (const auto& f) { return f.families[0] == c.family; });
        // ASSERT stops the test at the first missing family, so the cases after it go unchecked.
        ASSERT_NE (face, faces.end()) << c.family << " is not installed";
        EXPECT_EQ (face->coversJapanese, c.coversJapanese) << c.family;
        EXPECT_EQ (face->proportional, c.proportional) << c.family;
        EXPECT_EQ (face->file.getFileExtension(), c.extension) << c.family;
    }
}

TEST (SystemFonts, AnUnreadableConfigurationGivesNoFaces)
{
    testsupport::ScratchFolder scratch;
    const auto broken = scratch / "fonts.conf";
    // The text stops inside an unclosed dir element, so it cannot be parsed.
    ASSERT_TRUE (broken.replaceWithText ("<fontconfig><dir>"));
    EXPECT_TRUE (platform::findFacesForJapaneseSansSerif (broken).empty());
}
} // namespace
