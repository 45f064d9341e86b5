/*
 * Checks the texts behind read and write result codes in English and Japanese, and how
 * FileExtensionChecker gives a chosen file the expected extension. Each language test sets its UI
 * language for its own scope.
 */
#include "file/FileReaderWriter.h"
#include "support/ScopedUiLanguage.h"

#include <gtest/gtest.h>

namespace
{
TEST (FileResultCodes, EachCodeGivesTheTextOfItsKey)
{
    // The UI language stays English until the scope ends.
    testsupport::ScopedUiLanguage english (application::UiLanguage::english);

    EXPECT_EQ (x58064_file::getReadErrorText (0), "Succeeded.");
    EXPECT_EQ (x58064_file::getReadErrorText (1), "Could not open file.");
    EXPECT_EQ (x58064_file::getReadErrorText (11), "Invalid Type8");
    EXPECT_EQ (x58064_file::getReadErrorText (15), "File is not a pindo sample data file.");
    EXPECT_EQ (x58064_file::getReadErrorText (16), "File format is not supported.");
    EXPECT_EQ (x58064_file::getReadErrorText (21), "File does not contain preset information.");
    EXPECT_EQ (x58064_file::getReadErrorText (27), "Could not import preset data from file.");
    // Codes past 27, and negative ones, give an empty text.
    EXPECT_EQ (x58064_file::getReadErrorText (28), "");
    EXPECT_EQ (x58064_file::getReadErrorText (-1), "");

    EXPECT_EQ (x58064_file::getWriteErrorText (0), "Succeeded.");
    EXPECT_EQ (x58064_file::getWriteErrorText (1), "Cannot delete the existing file.");
    EXPECT_EQ (x58064_file::getWriteErrorText (2), "Failed to access the file.");
    EXPECT_EQ (x58064_file::getWriteErrorText (3), "Failed to write data to the file.");
    // Write codes run only from 0 to 3.
    EXPECT_EQ (x58064_file::getWriteErrorText (4), "");

    // Every read code from 0 to 27 has a text.
    for (int code = 0; code <= 27; ++code)
        EXPECT_TRUE (x58064_file::getReadErrorText (code).isNotEmpty()) << code;
}

TEST (FileResultCodes, JapaneseTextsComeFromTheJapaneseTable)
{
    testsupport::ScopedUiLanguage japanese (application::UiLanguage::japanese);

    for (int code = 0; code <= 27; ++code)
        EXPECT_TRUE (x58064_file::getReadErrorText (code).isNotEmpty()) << code;

    // The write text differs from the English one, showing the Japanese table is in use.
    EXPECT_NE (x58064_file::getWriteErrorText (3), "Failed to write data to the file.");
}

TEST (FileExtensionChecker, GivesEveryChosenFileTheExpectedExtension)
{
    const juce::File folder ("/home/user/My Files.v2");
    // Checkers built with and without a leading dot give the same extension.
    const file::FileExtensionChecker withoutDot ("qarnetlib");
    const file::FileExtensionChecker withDot (".qarnetpatt");

    EXPECT_EQ (withoutDot.getExtension(), ".qarnetlib");
    // Only the last extension of the file name is replaced; the folder's .v2 is left alone.
    EXPECT_EQ (withoutDot.getFileWithExtension (folder.getChildFile ("a.b.txt")), folder.getChildFile ("a.b.qarnetlib"));
    EXPECT_EQ (withoutDot.getFileWithExtension (folder.getChildFile ("library")), folder.getChildFile ("library.qarnetlib"));
    // A file that already has the extension comes back unchanged.
    EXPECT_EQ (withoutDot.getFileWithExtension (folder.getChildFile ("library.qarnetlib")), folder.getChildFile ("library.qarnetlib"));
    // A trailing dot alone is replaced too, giving x.qarnetpatt.
    EXPECT_EQ (withDot.getFileWithExtension (folder.getChildFile ("x.")), folder.getChildFile ("x.qarnetpatt"));
}
} // namespace
