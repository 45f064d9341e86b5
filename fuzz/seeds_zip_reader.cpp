// Writes a small seed corpus for fuzz_zip_reader: archives of the shapes the program writes,
// made by the builder itself, each a few kilobytes at most.

#include "SeedCorpus.h"

#include "file/MemoryBasedZipBuilder.h"

#include <cmath>

namespace
{

// Gives the same bytes on every run, because the random source has a fixed seed. Each byte is 128
// plus up to ±90 from a slow sine plus 0 to 11 of noise, so it stays between 38 and 229 and fits a
// byte.
juce::MemoryBlock audioLike (std::size_t size)
{
    juce::MemoryBlock block (size);
    juce::Random random (11);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t (128 + 90 * std::sin (double (i) / 25.0) + random.nextInt (12));

    return block;
}

void addText (file::MemoryBasedZipBuilder& builder, const juce::String& name, const juce::String& text)
{
    // Adds the text's UTF-8 bytes without the terminating zero.
    builder.addEntry (name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Writes the archive with any trailer appended after its end, then saves it. The && stops at the
// first step that fails, so nothing is saved if the archive can't be written.
bool writeSeed (const juce::File& folder, const juce::String& name, file::MemoryBasedZipBuilder& builder,
                const juce::String& trailer = {})
{
    juce::MemoryOutputStream archive;
    return builder.writeArchive (archive) && archive.write (trailer.toRawUTF8(), trailer.getNumBytesAsUTF8())
           && folder.getChildFile (name).replaceWithData (archive.getData(), archive.getDataSize());
}

} // namespace

int main (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;
    const auto& folder = *corpus;

    // An empty builder gives an archive with no entries.
    file::MemoryBasedZipBuilder empty;

    file::MemoryBasedZipBuilder single;
    addText (single, "a.txt", "hello");

    file::MemoryBasedZipBuilder library;
    addText (library, "Prog_000.prog_info", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                            "<ProgramInformation>\r\n  <Name>Init</Name>\r\n</ProgramInformation>\r\n");
    // The binary entries are larger than the text ones, so the archive holds entries of several
    // sizes.
    library.addEntry ("Prog_000.prog_bin", audioLike (300));
    library.addEntry ("Smpl_000.smpl_bin", audioLike (1200));
    addText (library, "Smpl_000.smpl_info", "<SampleInformation><Length>600</Length></SampleInformation>");
    // An entry of zero bytes is included on purpose.
    addText (library, "Smpl_001.smpl_info", "");
    addText (library, "FileInformation.xml", "<ZantMSLibrarian_Data><Product>pindo sample 2</Product></ZantMSLibrarian_Data>");

    file::MemoryBasedZipBuilder odd;
    // These entries are a name ending in a slash, the same name twice with different contents, and
    // a name outside ASCII given as UTF-8 bytes.
    addText (odd, "folder/", "");
    addText (odd, "twice", "first");
    addText (odd, "twice", "second");
    addText (odd, juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), "named in UTF-8");

    // "commented.zip" is the single archive followed by text after its end. The first failed seed
    // stops the chain, and the program exits with 1.
    const auto ok = writeSeed (folder, "empty.zip", empty)
                    && writeSeed (folder, "single.zip", single)
                    && writeSeed (folder, "commented.zip", single, "a trailing comment")
                    && writeSeed (folder, "library.zip", library)
                    && writeSeed (folder, "odd.zip", odd);
    return ok ? 0 : 1;
}
