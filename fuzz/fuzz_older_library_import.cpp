// Feeds arbitrary bytes to the import of the older editor's library files. Whatever the code, the
// library must stay whole: 16 programs with their markers' MD5 consistent, 200 samples untouched
// but for their texts.

#include "file/ToneDrafterLibraryDataImporter.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "import broke the library: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    x58064_data::LibraryData library;
    juce::MemoryInputStream input (data, size, false);
    const auto code = x58064_file::ToneDrafterLibraryDataImporter (library).readStream (input);

    static const int knownCodes[] = { 0, 4, 5, 6, 7, 8, 9, 13, 14 };
    requireThat (std::find (std::begin (knownCodes), std::end (knownCodes), code) != std::end (knownCodes), "known code");

    for (int i = 0; i < x58064_data::numLibraryPrograms; ++i)
    {
        const auto& program = library.getProgramData (i);
        requireThat (program.block[48] == 0, "name terminator");
        requireThat (program.information.md5 == juce::MD5 (program.block.data(), program.block.size()).toHexString(), "MD5");
    }
    for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
    {
        const auto& sample = library.getSampleData (i);
        requireThat (sample.pcm.isEmpty() && sample.information.getLength() == 0, "no audio");
        requireThat (sample.information.getName().length() <= 24, "name width");
    }
    return 0;
}
