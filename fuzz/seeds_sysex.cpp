// Writes the seed corpus of fuzz_sysex: every reply the instrument sends, each behind its four
// bytes of expected sample data count.

#include "SeedCorpus.h"

#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "midi/SysExMessages.h"

#include <juce_core/juce_core.h>

int main (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;
    const auto& folder = *corpus;
    const x58064_midi::SysExGenerator generator (0);

    // The 100 PCM bytes match the 50 frames at two bytes each, and also the expected count written
    // before every seed.
    x58064_data::SampleData sample;
    sample.pcm.replace (std::vector<std::uint8_t> (100, 0x81));
    sample.information.setName ("Seed");
    sample.information.setLength (50);

    // The first two replies are written out as bytes, and the four dumps come from the generator.
    const std::vector<std::vector<std::uint8_t>> messages {
        { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x58, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7 },
        { 0xF0, 0x7D, 0x30, 0x00, 0x02, 0x58, 0x23, 0xF7 },
        generator.createCurrentProgramDump (x58064_data::ProgramData()),
        generator.createProgramDump (3, x58064_data::ProgramData()),
        generator.createSampleHeaderDump (200, sample.information),
        generator.createSampleDataDump (7, sample),
    };
    int index = 0;
    for (const auto& message : messages)
    {
        juce::MemoryBlock seed;
        // The expected sample data count is 100, least significant byte first, as fuzz_sysex reads
        // it. 100 is below its modulus, so the fuzzer sees it unchanged.
        const std::uint8_t expected[] { 100, 0, 0, 0 };
        seed.append (expected, sizeof (expected));
        seed.append (message.data(), message.size());
        // The seeds are named seed0 to seed5 in the order of the list above.
        if (! folder.getChildFile ("seed" + juce::String (index++)).replaceWithData (seed.getData(), seed.getSize()))
            return 1;
    }
    return 0;
}
