// One table of damaged and unusual containers and the read code each gives. The containers are
// laid out by hand (ZipTestBytes.h), independently of the writer.
#include "file/ContainerFiles.h"
#include "file/ZipTestBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace ziptest;

// Declaration and blank line placed in front of every XML entry below.
const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// The index names one preset information file, one program and one sample. The counts in the
// Contents attributes match those items.
const std::string baseIndex = xmlDeclaration
    + "<ZantMSLibrarian_Data>\r\n"
      "  <Product>pindo sample 2</Product>\r\n"
      "  <Contents NumProgramData=\"1\" NumSampleData=\"1\" NumPresetInformation=\"1\">\r\n"
      "    <PresetInformation>\r\n"
      "      <File>PresetInformation.xml</File>\r\n"
      "    </PresetInformation>\r\n"
      "    <ProgramData>\r\n"
      "      <Information>Prog_000.prog_info</Information>\r\n"
      "      <ProgramBinary>Prog_000.prog_bin</ProgramBinary>\r\n"
      "    </ProgramData>\r\n"
      "    <SampleData>\r\n"
      "      <Information>Smpl_000.smpl_info</Information>\r\n"
      "      <SampleBinary>Smpl_000.smpl_bin</SampleBinary>\r\n"
      "    </SampleData>\r\n"
      "  </Contents>\r\n"
      "</ZantMSLibrarian_Data>\r\n";

const std::string programInformation = xmlDeclaration
    + "<ProgramInformation>\r\n  <Name>Bass</Name>\r\n  <Comment></Comment>\r\n  <MD5></MD5>\r\n</ProgramInformation>\r\n";

// Takes the length as text, so cases can insert negative, huge or non-numeric values.
std::string sampleInformationOfLength (const std::string& length)
{
    return xmlDeclaration + "<SampleInformation>\r\n  <Name>Kick</Name>\r\n  <Length>" + length
           + "</Length>\r\n</SampleInformation>\r\n";
}

const std::string presetInformation = xmlDeclaration + "<qarnet2_Preset>\r\n  <DataID>X</DataID>\r\n</qarnet2_Preset>\r\n";

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. For example, "a" to "aa" in "a" gives "aa" and stops.
void replaceAll (std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
        text.replace (at, from.size(), to);
}

/** A container as a list of entries, changed by a case before it is laid out. */
struct Container
{
    // The default entries read with code 0. The program binary has exactly the least size
    // accepted, since 7935 bytes give 22. The sample binary has 8 bytes for length 4, since 7
    // bytes give 23.
    std::vector<HandEntry> entries {
        HandEntry::deflated ("PresetInformation.xml", ascii (presetInformation)),
        HandEntry::deflated ("Prog_000.prog_bin", Bytes (7936, 0x11)),
        HandEntry::deflated ("Prog_000.prog_info", ascii (programInformation)),
        HandEntry::deflated ("Smpl_000.smpl_bin", Bytes (8, 0x22)),
        HandEntry::deflated ("Smpl_000.smpl_info", ascii (sampleInformationOfLength ("4"))),
        HandEntry::deflated ("FileInformation.xml", ascii (baseIndex)),
    };
    // When set, this is applied to the laid-out bytes, for damage that entry fields cannot
    // express.
    std::function<void (Bytes&)> editArchive;

    // Returns the entry with this name, or appends an empty deflated one, so a case can edit
    // fields of a name that did not exist yet.
    HandEntry& entry (const std::string& name)
    {
        for (auto& e : entries)
            if (e.name == name)
                return e;

        entries.push_back (HandEntry::deflated (name, {}));
        return entries.back();
    }

    // Rebuilds the whole entry from data, so field edits made to it earlier, such as a changed
    // crc, are lost.
    void set (const std::string& name, const Bytes& data) { entry (name) = HandEntry::deflated (name, data); }
    void set (const std::string& name, const std::string& text) { set (name, ascii (text)); }

    // Removes every entry with this name. A name that is absent leaves the list unchanged.
    void remove (const std::string& name)
    {
        entries.erase (std::remove_if (entries.begin(), entries.end(), [&] (const HandEntry& e) { return e.name == name; }),
                       entries.end());
    }

    /** Replaces every occurrence of a text in the index, edits made before included. */
    void editIndex (const std::string& from, const std::string& to)
    {
        // Edits indexText and rewrites the index entry from it. A set of FileInformation.xml does
        // not update indexText, so a later editIndex would overwrite that set.
        replaceAll (indexText, from, to);
        set ("FileInformation.xml", indexText);
    }

    std::string indexText = baseIndex;

    Bytes archive() const
    {
        // Lays the entries out afresh on each call and only then applies editArchive, so the
        // container itself is never changed.
        auto bytes = handArchive (entries);

        if (editArchive)
            editArchive (bytes);

        return bytes;
    }
};

// What was done, the change to make to a default container, and the code the read must give.
struct MutationCase
{
    std::string what;
    std::function<void (Container&)> mutate;
    int expectedCode;
};

// Start tags only, never closed. With 200000 of them, the document is far beyond any nesting
// bound.
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    return text;
}

/** Documents damaged in the ways a strict XML parser must catch and a lenient one lets through,
    each with what was done to it. */
std::vector<std::pair<std::string, std::string>> damagedDocuments (const std::string& document, const std::string& root)
{
    // The cases below edit around the root's last end tag; rfind picks that one, so text before it
    // is untouched.
    const auto endTag = "</" + root + ">";
    const auto end = document.rfind (endTag);

    auto otherEndTag = document;
    // Drops the first letter of the root's name, for example ProgramInformation becomes
    // rogramInformation.
    otherEndTag.replace (end, endTag.size(), "</" + root.substr (1) + ">");
    auto missingEndTag = document;
    missingEndTag.erase (end, endTag.size());

    // Cutting at half the end tag's length keeps 10 of the 21 characters of
    // "</ProgramInformation>", giving "</ProgramI", and drops the trailing CRLF too.
    return {
        { "an end tag naming another element", otherEndTag },
        { "the last end tag cut off", document.substr (0, end + endTag.size() / 2) },
        { "text after the root", document + "trailing" },
        { "an element after the root", document + "<" + root + "/>" },
        { "a missing end tag", missingEndTag },
    };
}

std::vector<MutationCase> damagedDocumentCases()
{
    // Each entry's document and root, with the code the read gives when that entry is damaged: 17
    // for the index, 24 for program information, 25 for sample information and 26 for preset
    // information.
    struct Entry { const char* name; std::string document; const char* root; int code; };
    const Entry entries[] = {
        { "FileInformation.xml", baseIndex, "ZantMSLibrarian_Data", 17 },
        { "Prog_000.prog_info", programInformation, "ProgramInformation", 24 },
        { "Smpl_000.smpl_info", sampleInformationOfLength ("4"), "SampleInformation", 25 },
        { "PresetInformation.xml", presetInformation, "qarnet2_Preset", 26 },
    };

    // Two index cases are written out by hand. The loop below then adds five damages for each of
    // the four documents.
    std::vector<MutationCase> cases {
        // The damage found in files: an item's start tag renamed, an entry's end tag cut.
        { "an index whose item's start tag names another element",
          [] (Container& c) { c.editIndex ("<ProgramData>", "<rogramData>"); }, 17 },
        { "an index entry's end tag closed by '<'",
          [] (Container& c) { c.editIndex ("smpl_info</Information>", "smpl_info</Information<"); }, 17 },
    };

    for (const auto& entry : entries)
        for (const auto& [what, damaged] : damagedDocuments (entry.document, entry.root))
            cases.push_back ({ std::string (entry.name) + ": " + what,
                               [name = std::string (entry.name), damaged = damaged] (Container& c) { c.set (name, damaged); },
                               entry.code });
    return cases;
}

std::vector<MutationCase> otherMutationCases()
{
    // Grouped by the code each case expects, starting with the untouched container, which must
    // read with 0.
    return {
        { "the untouched container", [] (Container&) {}, 0 },

        // 16: not an archive that can be uncompressed
        { "no archive at all", [] (Container& c) { c.editArchive = [] (Bytes& b) { b = ascii ("just some text, not a zip"); }; }, 16 },
        { "an empty file", [] (Container& c) { c.editArchive = [] (Bytes& b) { b.clear(); }; }, 16 },
        { "an archive without entries", [] (Container& c) { c.entries.clear(); }, 16 },
        { "the end cut off", [] (Container& c) { c.editArchive = [] (Bytes& b) { b.resize (b.size() - 30); }; }, 16 },
        { "a CRC that does not match an entry's data", [] (Container& c) { c.entry ("Smpl_000.smpl_bin").crc ^= 1; }, 16 },
        { "a CRC mismatch in an entry the index does not name", [] (Container& c)
          { c.set ("Unnamed.bin", Bytes (10, 1)); c.entry ("Unnamed.bin").crc ^= 0x80000000u; }, 16 },
        { "a declared size longer than the data inflates to", [] (Container& c) { c.entry ("Prog_000.prog_bin").uncompressedSize += 1; }, 16 },
        { "a local header without its signature", [] (Container& c) { c.editArchive = [] (Bytes& b) { b[0] = 'X'; }; }, 16 },
        { "a damaged deflate stream", [] (Container& c)
          { auto& e = c.entry ("Prog_000.prog_bin"); e.payload.resize (e.payload.size() / 2); }, 16 },

        // 17: the index is not well-formed XML
        { "no index", [] (Container& c) { c.remove ("FileInformation.xml"); }, 17 },
        { "an empty index", [] (Container& c) { c.set ("FileInformation.xml", ""); }, 17 },
        { "an index that is not XML", [] (Container& c) { c.set ("FileInformation.xml", "pindo sample 2 <Contents"); }, 17 },
        { "an index cut short", [] (Container& c) { c.set ("FileInformation.xml", baseIndex.substr (0, 300)); }, 17 },
        { "an index that is not UTF-8", [] (Container& c) { c.editIndex ("pindo sample 2", "pindo sample 2 \xc3"); }, 17 },
        { "an index with a document type", [] (Container& c)
          { c.set ("FileInformation.xml", "<!DOCTYPE z [<!ENTITY p \"pindo sample 2\">]>" + baseIndex.substr (xmlDeclaration.size())); }, 17 },
        { "an index nested beyond any sense", [] (Container& c) { c.set ("FileInformation.xml", nested (200000)); }, 17 },
        { "an index larger than a megabyte", [] (Container& c)
          { c.editIndex ("<Contents", "<!-- " + std::string (1 << 20, 'x') + " -->\r\n  <Contents"); }, 17 },

        // 18: not the index of this system
        { "another root", [] (Container& c) { c.editIndex ("ZantMSLibrarian_Data", "OtherLibrarian_Data"); }, 18 },
        { "no Product", [] (Container& c) { c.editIndex ("  <Product>pindo sample 2</Product>\r\n", ""); }, 18 },
        { "no Contents", [] (Container& c)
          { c.set ("FileInformation.xml", xmlDeclaration + "<ZantMSLibrarian_Data><Product>pindo sample 2</Product></ZantMSLibrarian_Data>"); }, 18 },

        // 15: another product
        { "another product", [] (Container& c) { c.editIndex ("pindo sample 2", "pindo drum 1"); }, 15 },
        { "the product in capitals", [] (Container& c) { c.editIndex ("pindo sample 2", "PINDO SAMPLE 2"); }, 15 },
        { "the product with more words", [] (Container& c) { c.editIndex ("pindo sample 2", "the pindo sample 2 librarian"); }, 0 },
        { "the product split by markup (its whole text counts)", [] (Container& c) { c.editIndex ("pindo sample 2", "pindo <b>sample</b> 2"); }, 0 },
        { "every index tag in lower case", [] (Container& c)
          {
              // Tag names in the index are read without regard to case. Lower-casing every one of
              // them, the root included, still reads with 0.
              for (const auto* tag : { "ZantMSLibrarian_Data", "Product", "Contents", "PresetInformation>", "File>",
                                       "ProgramData", "ProgramBinary", "SampleData", "SampleBinary", "Information>" })
              {
                  auto lower = juce::String (tag).toLowerCase().toStdString();
                  c.editIndex ("<" + std::string (tag), "<" + lower);
                  c.editIndex ("</" + std::string (tag), "</" + lower);
              }
          }, 0 },

        // 19: a program entry the index names is missing
        { "no program information entry", [] (Container& c) { c.remove ("Prog_000.prog_info"); }, 19 },
        { "no program binary entry", [] (Container& c) { c.remove ("Prog_000.prog_bin"); }, 19 },
        { "a program entry name in other letter case", [] (Container& c) { c.editIndex (">Prog_000.prog_bin<", ">prog_000.prog_bin<"); }, 19 },
        { "a 17th program whose entries are missing", [] (Container& c)
          {
              // Adds 16 more program items: 15 that reuse Prog_000's entries and one naming a
              // missing binary. The 17th program still has its entries checked and gives 19.
              std::string more;

              for (int i = 0; i < 16; ++i)
                  more += "<ProgramData><Information>Prog_000.prog_info</Information><ProgramBinary>"
                          + std::string (i < 15 ? "Prog_000.prog_bin" : "Prog_016.prog_bin") + "</ProgramBinary></ProgramData>";

              // The leading spaces of the SampleData line are replaced too, which leaves the index
              // well-formed.
              c.editIndex ("    <SampleData>", more + "<SampleData>");
          }, 19 },
        { "a program without a binary element is skipped", [] (Container& c)
          { c.editIndex ("      <ProgramBinary>Prog_000.prog_bin</ProgramBinary>\r\n", ""); c.remove ("Prog_000.prog_bin"); }, 0 },

        // 22: a program binary too short
        { "a program binary one byte short", [] (Container& c) { c.set ("Prog_000.prog_bin", Bytes (7935, 1)); }, 22 },
        { "an empty program binary", [] (Container& c) { c.set ("Prog_000.prog_bin", Bytes()); }, 22 },
        { "a program binary longer than a block", [] (Container& c) { c.set ("Prog_000.prog_bin", Bytes (9000, 1)); }, 0 },

        // 24: program information unusable
        { "program information that is not XML", [] (Container& c) { c.set ("Prog_000.prog_info", "<ProgramInformation>"); }, 24 },
        { "program information with another root", [] (Container& c) { c.set ("Prog_000.prog_info", "<SampleInformation/>"); }, 24 },
        { "program information with a document type", [] (Container& c)
          { c.set ("Prog_000.prog_info", "<!DOCTYPE a [<!ENTITY x \"y\">]><ProgramInformation><Name>&x;</Name></ProgramInformation>"); }, 24 },
        { "program information that is not UTF-8", [] (Container& c) { c.set ("Prog_000.prog_info", "<ProgramInformation><Name>\xff</Name></ProgramInformation>"); }, 24 },
        { "program information root in lower case", [] (Container& c) { c.set ("Prog_000.prog_info", "<programinformation/>"); }, 0 },

        // 20: sample entries missing
        { "no sample information entry", [] (Container& c) { c.remove ("Smpl_000.smpl_info"); }, 20 },
        { "no sample binary while bytes are needed", [] (Container& c) { c.remove ("Smpl_000.smpl_bin"); }, 20 },
        { "no sample binary for a sample of length 0", [] (Container& c)
          { c.remove ("Smpl_000.smpl_bin"); c.set ("Smpl_000.smpl_info", sampleInformationOfLength ("0")); }, 0 },
        { "a sample entry name in other letter case", [] (Container& c) { c.editIndex (">Smpl_000.smpl_info<", ">SMPL_000.smpl_info<"); }, 20 },

        // 23: a sample binary shorter than its length
        { "a sample binary one byte short", [] (Container& c) { c.set ("Smpl_000.smpl_bin", Bytes (7, 1)); }, 23 },
        { "a sample length whose bytes overflow 32 bits", [] (Container& c)
          { c.set ("Smpl_000.smpl_info", sampleInformationOfLength ("2147483652")); }, 23 },
        { "the largest sample length", [] (Container& c) { c.set ("Smpl_000.smpl_info", sampleInformationOfLength ("4294967295")); }, 23 },
        { "a negative sample length", [] (Container& c) { c.set ("Smpl_000.smpl_info", sampleInformationOfLength ("-4")); }, 23 },
        { "a sample length beyond 64 bits", [] (Container& c)
          { c.set ("Smpl_000.smpl_info", sampleInformationOfLength ("99999999999999999999999")); }, 23 },
        { "a sample binary longer than its length", [] (Container& c) { c.set ("Smpl_000.smpl_bin", Bytes (100, 1)); }, 0 },

        // 25: sample information unusable
        { "sample information that is not XML", [] (Container& c) { c.set ("Smpl_000.smpl_info", "<<>>"); }, 25 },
        { "sample information with another root", [] (Container& c) { c.set ("Smpl_000.smpl_info", "<ProgramInformation/>"); }, 25 },
        { "sample information nested beyond any sense", [] (Container& c) { c.set ("Smpl_000.smpl_info", nested (200000)); }, 25 },

        // 26: preset information unusable
        { "no preset information entry", [] (Container& c) { c.remove ("PresetInformation.xml"); }, 26 },
        { "preset information that is not XML", [] (Container& c) { c.set ("PresetInformation.xml", "qarnet2_Preset"); }, 26 },
        { "preset information with another root", [] (Container& c) { c.set ("PresetInformation.xml", "<Preset/>"); }, 26 },
        { "preset information larger than a megabyte", [] (Container& c)
          { c.set ("PresetInformation.xml", "<qarnet2_Preset><Name>" + std::string ((1 << 20) + 1, 'n') + "</Name></qarnet2_Preset>"); }, 26 },
    };
}

const std::vector<MutationCase>& mutationCases()
{
    // Built once, on the first call: the damaged-document cases first, then the others.
    static const std::vector<MutationCase> cases = []
    {
        auto all = damagedDocumentCases();
        const auto others = otherMutationCases();
        all.insert (all.end(), others.begin(), others.end());
        return all;
    }();
    return cases;
}

//==============================================================================
TEST (ContainerMutations, EachDamageGivesItsReadCode)
{
    // Each case starts from a fresh default container, so mutations never add up across cases.
    for (const auto& testCase : mutationCases())
    {
        Container container;
        testCase.mutate (container);
        const auto archive = container.archive();

        x58064_file::ZipLibraryFileReader reader (archive.data(), archive.size());
        EXPECT_EQ (reader.read(), testCase.expectedCode) << testCase.what;

        // The readers of every kind report the container's failure and leave their target alone.
        if (testCase.expectedCode != 0)
        {
            // Program 2 is renamed first, so a reader that cleared or reset the library on failure
            // would make the comparison with before fail.
            x58064_data::LibraryData library;
            library.getProgramData (2).setName ("Untouched");
            const auto before = library;
            EXPECT_EQ (x58064_file::LibraryFileReader (library).readFromMemory (archive.data(), archive.size()),
                       testCase.expectedCode) << testCase.what;
            EXPECT_EQ (library, before) << testCase.what;
        }
    }
}

/** The base container with one kind of index element renamed, so that it names no such item. */
Bytes withoutItemsTagged (const std::string& tag)
{
    // Renames both the start and end tags, so the index stays well-formed but names no item of
    // that kind.
    Container container;
    container.editIndex ("<" + tag + ">", "<Unknown>");
    container.editIndex ("</" + tag + ">", "</Unknown>");
    return container.archive();
}

TEST (ContainerMutations, ReadersWithoutTheirKindOfItemSayWhatIsMissing)
{
    const auto noPrograms = withoutItemsTagged ("ProgramData");
    x58064_data::ProgramData program;
    // A program reader with no program item gives 19, and a sample reader with no sample item
    // gives 20.
    EXPECT_EQ (x58064_file::ProgramFileReader (program).readFromMemory (noPrograms.data(), noPrograms.size()), 19);

    const auto noSamples = withoutItemsTagged ("SampleData");
    x58064_data::SampleData sample;
    EXPECT_EQ (x58064_file::SampleFileReader (sample).readFromMemory (noSamples.data(), noSamples.size()), 20);

    const auto noPreset = withoutItemsTagged ("PresetInformation");
    x58064_data::PresetData preset;
    preset.information.name = "left over";
    preset.getSampleData (3).setLength (10);
    // The preset reader gives 21. Unlike the library reader above, it must leave its target
    // emptied: no name, numSamples 200 and sample 3 empty.
    EXPECT_EQ (x58064_file::PresetFileReader (preset).readFromMemory (noPreset.data(), noPreset.size()), 21);
    EXPECT_TRUE (preset.information.name.isEmpty());
    EXPECT_EQ (preset.information.numSamples, 200u);
    EXPECT_TRUE (preset.getSampleData (3).isEmpty());
}
} // namespace
