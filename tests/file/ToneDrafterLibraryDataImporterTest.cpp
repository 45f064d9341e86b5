/*
 * Tests the library importer by building nested sections (a library holding program and sample
 * sets, which hold items), writing them to a file and reading that file into a LibraryData. Each
 * section has a 32-byte header whose count and data size can be set apart from its body, so files
 * can claim children or items they lack or point past their end. Checks cover names, comments,
 * blocks and their MD5, sample texts, skipped unknown sections, and fault codes: 1 for a file that
 * cannot be opened, 4 for a missing child, 5 for an empty file, 6 for a file that is not a
 * library, 8 for a missing item, 9 for the wrong kind of item, 13 for too many programs and 14 for
 * too many samples.
 */
#include "file/ToneDrafterLibraryDataImporter.h"
#include "support/Bytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <string>

namespace
{

using x58064_data::LibraryData;
using x58064_file::ToneDrafterLibraryDataImporter;

using testsupport::Bytes;
using testsupport::join;

/** A section as the older editor wrote it: 32-byte header (tag of up to 8 bytes, header size 32,
    data size, three zero words, count, reserved, four 0xFF bytes) and the body. */
Bytes section (const std::string& tag, uint32_t count, const Bytes& body, int64_t dataSize = -1)
{
    Bytes bytes (32, 0);
    // Only 8 tag bytes are kept, so LibraryProgSet and LibraryProgData are both written as
    // LibraryP, and the sample set and item are both LibraryS.
    std::copy_n (tag.begin(), std::min<size_t> (tag.size(), 8), bytes.begin());
    bytes[8] = 32;
    // A dataSize given explicitly lets a header claim a size other than its body's.
    const auto size = uint32_t (dataSize < 0 ? body.size() : size_t (dataSize));
    for (int i = 0; i < 4; ++i)
    {
        bytes[size_t (10 + i)] = uint8_t (size >> (8 * i));
        bytes[size_t (20 + i)] = uint8_t (count >> (8 * i));
        bytes[size_t (28 + i)] = 0xff;
    }
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

// Fixed width and zero-padded; text that fills the width has no terminator.
Bytes field (const std::string& text, size_t size)
{
    Bytes bytes (size, 0);
    std::copy_n (text.begin(), std::min (text.size(), size), bytes.begin());
    return bytes;
}

/** A program block: "PTST" ... "PTED", the block's own name, and a fill byte elsewhere. */
Bytes programBlock (const std::string& blockName, uint8_t fill)
{
    Bytes block (7936, fill);
    std::copy_n ("PTST", 4, block.begin());
    std::copy_n ("PTED", 4, block.end() - 4);
    const auto name = field (blockName, 32);
    // The block's name occupies bytes 16 to 47.
    std::copy (name.begin(), name.end(), block.begin() + 16);
    return block;
}

Bytes programItem (const std::string& name, const std::string& comment, uint8_t fill = 0x11)
{
    // An item's body is the 7936-byte block followed by 144 bytes: 32 filler, a 24-byte name, a
    // 64-byte comment and 24 more filler. A sample item has the 144 bytes alone.
    return section ("LibraryProgData", 1, join ({ programBlock ("block " + name, fill), Bytes (32, 0xee), field (name, 24),
                                                  field (comment, 64), Bytes (24, 0xee) }));
}

Bytes sampleItem (const std::string& name, const std::string& comment)
{
    return section ("LibrarySmplData", 1, join ({ Bytes (32, 0xee), field (name, 24), field (comment, 64), Bytes (24, 0xee) }));
}

Bytes programSet (const std::vector<Bytes>& items, int64_t count = -1)
{
    return section ("LibraryProgSet", uint32_t (count < 0 ? items.size() : size_t (count)), join (items));
}

Bytes sampleSet (const std::vector<Bytes>& items, int64_t count = -1)
{
    return section ("LibrarySmplSet", uint32_t (count < 0 ? items.size() : size_t (count)), join (items));
}

Bytes library (const std::vector<Bytes>& children, int64_t count = -1)
{
    return section ("LibraryData", uint32_t (count < 0 ? children.size() : size_t (count)), join (children));
}

class ToneDrafterImportTest : public ::testing::Test
{
protected:
    testsupport::ScratchFolder folder;
    LibraryData target;

    int import (const Bytes& bytes)
    {
        const auto file = folder / "library.qarnet_all";
        // An empty input is made explicitly as an empty file; otherwise the bytes replace the
        // file's contents.
        EXPECT_TRUE (bytes.empty() ? file.deleteFile() && file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size()));
        return ToneDrafterLibraryDataImporter (target).read (file);
    }
};

TEST_F (ToneDrafterImportTest, ReadsProgramsAndSampleTexts)
{
    // Set beforehand to show that the import keeps them, since these files carry no audio.
    target.getSampleData (1).information.setLength (500);
    target.getSampleData (1).information.setLevel (1234);

    // The unknown section between the sets is skipped.
    ASSERT_EQ (import (library ({ programSet ({ programItem ("Bass line", "first"), programItem ("Drums", "second") }),
                                  section ("Unknown", 3, Bytes (100, 0x55)),
                                  sampleSet ({ sampleItem ("Kick", "low"), sampleItem ("Snare", "") }) })),
               0);

    const auto& first = target.getProgramData (0);
    EXPECT_EQ (first.information.name, "Bass line"); // the item's name, not the block's
    EXPECT_EQ (first.getNameFromBlock(), "block Bass line");
    EXPECT_EQ (first.information.comment, "first");
    EXPECT_EQ (first.block[100], 0x11);
    // Byte 48, right after the name field, is forced to zero on import, although the fill put 0x11
    // there.
    EXPECT_EQ (first.block[48], 0); // forced terminator of a block taken in
    EXPECT_EQ (first.information.md5, juce::MD5 (first.block.data(), first.block.size()).toHexString());
    EXPECT_EQ (target.getProgramData (1).information.name, "Drums");
    // A program the file does not reach stays the initial program.
    EXPECT_TRUE (target.getProgramData (2).isInitialProgram());

    const auto& snare = target.getSampleData (1).information;
    EXPECT_EQ (target.getSampleData (0).information.getName(), "Kick");
    EXPECT_EQ (target.getSampleData (0).information.getComment(), "low");
    EXPECT_EQ (snare.getName(), "Snare");
    EXPECT_EQ (snare.getRecord().getName(), "Snare");
    EXPECT_EQ (snare.getLength(), 500u); // no audio in these files: the rest stays
    EXPECT_EQ (snare.getLevel(), 1234);
}

TEST_F (ToneDrafterImportTest, ASecondProgramSetStartsAgainAtProgramZero)
{
    ASSERT_EQ (import (library ({ programSet ({ programItem ("A", ""), programItem ("B", "") }),
                                  programSet ({ programItem ("C", "") }) })),
               0);
    // The second set writes again from program 0, so C replaces A while B stays at 1.
    EXPECT_EQ (target.getProgramData (0).information.name, "C");
    EXPECT_EQ (target.getProgramData (1).information.name, "B");
}

TEST_F (ToneDrafterImportTest, EmptySetsAndALoneSampleSetChangeOnlyWhatTheyName)
{
    target.getProgramData (0).information.comment = "kept";
    // Empty sets change nothing, and a lone sample set leaves the programs alone.
    ASSERT_EQ (import (library ({ programSet ({}), sampleSet ({}) })), 0);
    ASSERT_EQ (import (library ({ sampleSet ({ sampleItem ("Hat", "open") }) })), 0);

    EXPECT_EQ (target.getProgramData (0).information.comment, "kept");
    EXPECT_TRUE (target.getProgramData (0).isInitialProgram());
    EXPECT_EQ (target.getSampleData (0).information.getName(), "Hat");
}

TEST_F (ToneDrafterImportTest, FullWidthFieldsHaveNoTerminator)
{
    const std::string name24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const std::string comment64 (64, 'c');
    ASSERT_EQ (import (library ({ programSet ({ programItem (name24, comment64) }), sampleSet ({ sampleItem (name24, "") }) })), 0);
    EXPECT_EQ (target.getProgramData (0).information.name, juce::String (name24));
    EXPECT_EQ (target.getProgramData (0).information.comment, juce::String (comment64));
    EXPECT_EQ (target.getSampleData (0).information.getName(), juce::String (name24));
}

TEST_F (ToneDrafterImportTest, ChildrenAreFoundByTheirDataSize)
{
    // The unknown child claims 10 bytes of body followed by a sample set; its real body is 10
    // bytes, whatever its count says.
    ASSERT_EQ (import (library ({ section ("Other", 999, Bytes (10, 0)), sampleSet ({ sampleItem ("Found", "") }) })), 0);
    EXPECT_EQ (target.getSampleData (0).information.getName(), "Found");
}

TEST_F (ToneDrafterImportTest, AFileCutShortLeavesZerosNotThePreviousItem)
{
    auto bytes = library ({ programSet ({ programItem ("Full", "", 0xaa), programItem ("Cut", "", 0xbb) }) });
    // The library header (32), the set header (32), the first whole item (32 + 7936 + 144) and the
    // second item's header (32) give 8208.
    const auto secondBlockStart = 32 + 32 + (32 + 7936 + 144) + 32;
    bytes.resize (size_t (secondBlockStart + 100));

    ASSERT_EQ (import (bytes), 0);
    const auto& cut = target.getProgramData (1);
    EXPECT_EQ (cut.block[99], 0xbb);
    // Bytes of the block that the file does not reach are zero, not the first item's 0xaa.
    EXPECT_EQ (cut.block[100], 0);
    EXPECT_EQ (cut.block[7935], 0);
    EXPECT_EQ (cut.information.name, "");
    EXPECT_EQ (target.getProgramData (0).information.name, "Full");
}

TEST_F (ToneDrafterImportTest, FaultsGiveTheirCodesAndKeepWhatWasFilled)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int expected;
    };
    // The counts are set apart from the sections given, so a library or set claims more than it
    // holds; 17 programs and 201 samples go past the limits these codes mark.
    const Case cases[] = {
        { "empty file", {}, 5 },
        { "first section not a library", programSet ({}), 6 },
        { "library tag shorter than 8 bytes", section ("Library", 0, {}), 6 },
        { "child missing", library ({ programSet ({ programItem ("Kept", "") }) }, 2), 4 },
        { "item missing", library ({ programSet ({ programItem ("Kept", "") }, 2) }), 8 },
        { "sample item in a program set", library ({ programSet ({ sampleItem ("x", "") }) }), 9 },
        { "program item in a sample set", library ({ sampleSet ({ programItem ("x", "") }) }), 9 },
        { "17 programs", library ({ programSet ({}, 17) }), 13 },
        { "201 samples", library ({ sampleSet ({}, 201) }), 14 },
        { "child beyond the end", library ({ section ("Other", 0, {}, 0x7fffffff) }, 2), 4 },
    };

    for (const auto& c : cases)
    {
        // Cleared between cases so each starts from an initial library.
        target.initialize();
        EXPECT_EQ (import (c.bytes), c.expected) << c.what;
    }

    target.initialize();
    // A missing child gives 4, but the program read before it stays in the target.
    ASSERT_EQ (import (library ({ programSet ({ programItem ("Kept", "") }) }, 2)), 4);
    EXPECT_EQ (target.getProgramData (0).information.name, "Kept");
}

TEST_F (ToneDrafterImportTest, AHeaderCutShortReadsItsMissingFieldsAsZero)
{
    // Eight tag bytes alone: a library of no children.
    EXPECT_EQ (import (Bytes { 'L', 'i', 'b', 'r', 'a', 'r', 'y', 'D' }), 0);
}

TEST_F (ToneDrafterImportTest, FilesThatCannotBeOpened)
{
    EXPECT_EQ (ToneDrafterLibraryDataImporter (target).read (folder / "missing.qarnet_all"), 1);
    // A folder cannot be read as a file and also gives 1.
    EXPECT_EQ (ToneDrafterLibraryDataImporter (target).read (folder.get()), 1);
}

} // namespace
