/*
 * Checks how file names map to library kinds, how item names become file base names, how names
 * stay inside a folder, and how a "keep both" name is counted up. The tests cover only pure name
 * handling, except the last one, which puts real files and a dangling link in a scratch folder.
 */
#include "file/FileNames.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using x58064_file::LibraryFileKind;

TEST (FileNames, KindsComeFromTheExtensionOfTheFileNameIgnoringCase)
{
    // Each case pairs a path with the extension and kind expected from it: only the last dot of
    // the last path part counts, a name that is all extension such as .qarnetlib still counts, and
    // .qarnet_all maps to no kind.
    const struct
    {
        const char* path;
        const char* extension;
        LibraryFileKind kind;
    } cases[] = {
        { "/home/me/set.qarnetlib", ".qarnetlib", LibraryFileKind::library },
        { "/home/me/SET.QARNETLIB", ".QARNETLIB", LibraryFileKind::library },
        { "kick.qarnetpatt", ".qarnetpatt", LibraryFileKind::program },
        { "a/b/c.d.qarnetsmpl", ".qarnetsmpl", LibraryFileKind::sample },
        { "/x/Kit.QarnetPreset", ".QarnetPreset", LibraryFileKind::preset },
        { "/x/old.qarnet_all", ".qarnet_all", LibraryFileKind::none },
        { "/home/my.qarnetlib/readme", "", LibraryFileKind::none }, // the dot is in a folder name
        { "/home/me/qarnetlib", "", LibraryFileKind::none },
        { "", "", LibraryFileKind::none },
        { "/home/me/.qarnetlib", ".qarnetlib", LibraryFileKind::library },
        { "/home/me/set.qarnetlib.txt", ".txt", LibraryFileKind::none },
    };

    for (const auto& c : cases)
    {
        // The path is streamed after each check so a failure names its case.
        EXPECT_EQ (x58064_file::getPathExtension (c.path), c.extension) << c.path;
        EXPECT_EQ (x58064_file::getLibraryFileKind (c.path), c.kind) << c.path;
    }
}

TEST (FileNames, ItemNamesBecomeOneLegalNameWithAFallbackWhenNothingIsLeft)
{
    // Each case pairs an item name with the base name expected when "Fallback" is the fallback.
    const struct
    {
        const char* itemName;
        const char* baseName;
    } cases[] = {
        { "Bass Line", "Bass Line" },
        { "v1.2 take", "v1 2 take" },    // dots become blanks
        { "a/b\\c:d", "abcd" },          // characters a file name may not hold go
        { "~home", "~home" },            // stays a plain name (see fileInFolder)
        { "", "Fallback" },              // nothing at all
        { "???", "Fallback" },           // nothing left after the rule
        { "..", "Fallback" },            // only blanks left
        { "/", "Fallback" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (x58064_file::makeItemFileBaseName (c.itemName, "Fallback"), c.baseName) << c.itemName;

    // A 200-character name is cut to 128 characters.
    EXPECT_EQ (x58064_file::makeItemFileBaseName (juce::String::repeatedString ("x", 200), "F").length(), 128);
    // Fallback program names count from 1 without padding, so index 0 gives "Pattern 1".
    EXPECT_EQ (x58064_file::makeFallbackProgramName (0), "Pattern 1");
    EXPECT_EQ (x58064_file::makeFallbackProgramName (15), "Pattern 16");
    // Fallback sample names keep the index as given, padded to three digits, so index 7 gives
    // "Sample 007".
    EXPECT_EQ (x58064_file::makeFallbackSampleName (7), "Sample 007");
    EXPECT_EQ (x58064_file::makeFallbackSampleName (199), "Sample 199");
}

TEST (FileNames, ANameInAFolderStaysInThatFolder)
{
    const juce::File folder ("/tmp/some folder");
    // A name starting with ~ stays a child of the folder and is not taken as another place.
    EXPECT_EQ (x58064_file::fileInFolder (folder, "~home.wav").getFullPathName(), "/tmp/some folder/~home.wav");
    // Under the root folder the path gets no doubled slash.
    EXPECT_EQ (x58064_file::fileInFolder (juce::File ("/"), "a.wav").getFullPathName(), "/a.wav");
}

TEST (FileNames, KeepingBothCountsOnToTheFirstFreeName)
{
    testsupport::ScratchFolder scratch;
    // These files are taken before any keep-both name is asked for.
    for (auto name : { "Kick.qarnetpatt", "Kick(2).qarnetpatt", "Snare(4).qarnetpatt", "Hat(x).qarnetpatt" })
        ASSERT_TRUE ((scratch / name).replaceWithText ("x"));
    // A dangling link counts as taken too.
    ASSERT_TRUE (juce::File ("/nonexistent/target").createSymbolicLink (scratch / "Kick(3).qarnetpatt", false));

    const auto keepBoth = [&] (const char* name) {
        return x58064_file::makeKeepBothFile (scratch / name, ".qarnetpatt").getFileName();
    };
    // Kick(2) exists and Kick(3) is a dangling link, so counting goes on to Kick(4).
    EXPECT_EQ (keepBoth ("Kick.qarnetpatt"), "Kick(4).qarnetpatt");
    // A name already ending in a number counts on from that number, 4 to 5, rather than appending
    // another suffix.
    EXPECT_EQ (keepBoth ("Snare(4).qarnetpatt"), "Snare(5).qarnetpatt");
    // (x) is no number, so the count is appended after it, starting at 2.
    EXPECT_EQ (keepBoth ("Hat(x).qarnetpatt"), "Hat(x)(2).qarnetpatt");
    // Tom does not exist, yet the result is Tom(2), so counting starts at 2 without checking the
    // given name; the extension keeps its upper case.
    EXPECT_EQ (keepBoth ("Tom.QARNETPATT"), "Tom(2).QARNETPATT");
    // A keep-both name for a ~ name stays in the scratch folder.
    EXPECT_EQ (x58064_file::makeKeepBothFile (x58064_file::fileInFolder (scratch.get(), "~Ride.wav"), ".wav").getParentDirectory(), scratch.get());
}
} // namespace
