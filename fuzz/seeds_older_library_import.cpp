// Writes a small seed corpus for fuzz_older_library_import: library files of the older editor
// with program and sample sets, an unknown child, and files cut short.

#include "SeedCorpus.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// Builds a 32-byte header followed by the body. The header holds the first 8 bytes of the tag, the
// value 32 at byte 8, the body size little-endian at bytes 10 to 13, the count at bytes 20 to 23
// and 0xff at bytes 28 to 31.
Bytes section (const std::string& tag, juce::uint32 count, const Bytes& body)
{
    Bytes bytes (32, 0);
    std::copy_n (tag.begin(), std::min<std::size_t> (tag.size(), 8), bytes.begin());
    bytes[8] = 32;
    const auto size = juce::uint32 (body.size());
    for (int i = 0; i < 4; ++i)
    {
        // Byte i of each field takes bits 8·i up, least significant first; a body of 300 bytes
        // gives 0x2C, 0x01, 0, 0.
        bytes[std::size_t (10 + i)] = (unsigned char) (size >> (8 * i));
        bytes[std::size_t (20 + i)] = (unsigned char) (count >> (8 * i));
        bytes[std::size_t (28 + i)] = 0xff;
    }
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

// Makes 144 zero bytes with the name at offset 32 and the comment at offset 56. A name of 24 bytes
// or a comment of 64 fills its field with no terminating zero.
Bytes texts (const std::string& name, const std::string& comment)
{
    Bytes bytes (32 + 24 + 64 + 24, 0);
    std::copy_n (name.begin(), std::min<std::size_t> (name.size(), 24), bytes.begin() + 32);
    std::copy_n (comment.begin(), std::min<std::size_t> (comment.size(), 64), bytes.begin() + 56);
    return bytes;
}

// The block is 7936 bytes: "PTST" is written at the start and "PTED" in the last four bytes. The
// 144 bytes of text follow it, and the whole is wrapped as a section with a count of 1.
Bytes programItem (const std::string& name)
{
    Bytes body (7936, 0);
    std::copy_n ("PTST", 4, body.begin());
    std::copy_n ("PTED", 4, body.end() - 4);
    const auto fields = texts (name, "a comment");
    body.insert (body.end(), fields.begin(), fields.end());
    return section ("LibraryProgData", 1, body);
}

Bytes join (const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

} // namespace

int main (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;
    const auto& folder = *corpus;

    const auto programs = section ("LibraryProgSet", 2, join ({ programItem ("One"), programItem ("Two") }));
    const auto samples = section ("LibrarySmplSet", 3, join ({ section ("LibrarySmplData", 1, texts ("Kick", "")),
                                                               section ("LibrarySmplData", 1, texts ("Snare", "dry")),
                                                               section ("LibrarySmplData", 1, texts ("Hat", "")) }));
    // The count of 3 matches the three children: the program set, a 40-byte section of an unknown
    // tag, and the sample set.
    const auto full = section ("LibraryData", 3, join ({ programs, section ("Other", 0, Bytes (40, 7)), samples }));
    auto cut = full;
    // Keeping a third of the bytes cuts the file inside the first program item, which alone is
    // longer than 8000 bytes.
    cut.resize (cut.size() / 3);

    const std::vector<std::pair<const char*, Bytes>> seeds {
        { "full.qarnet_all", full },
        { "cut.qarnet_all", cut },
        { "samples.qarnet_all", section ("LibraryData", 1, samples) },
        { "empty.qarnet_all", section ("LibraryData", 0, {}) },
    };

    // The first failed write stops the program with 1; a missing folder argument gives 2.
    for (const auto& [name, bytes] : seeds)
        if (! folder.getChildFile (name).replaceWithData (bytes.data(), bytes.size()))
            return 1;
    return 0;
}
