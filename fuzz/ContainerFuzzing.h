#pragma once

// Shared by the fuzz programs of the library, pattern, sample and preset readers: the round trip
// every successful read must survive, and the seed corpus, written with the program's own writers.

#include "SeedCorpus.h"
#include "file/ContainerFiles.h"

#include <cstdio>
#include <cstdlib>

namespace containerfuzzing
{

inline void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "round trip failed: %s\n", what);
        std::abort();
    }
}

/** Reads the bytes with the reader; whatever it accepts must be written back and read again
    unchanged, and the second writing must give the same bytes as the first. */
template <typename Reader, typename Writer, typename Record, typename Same>
void readAndRoundTrip (const std::uint8_t* data, std::size_t size, Same&& same)
{
    Record record;

    if (Reader (record).readFromMemory (data, size) != 0)
        return;

    juce::MemoryBlock archive;
    requireThat (Writer (record).writeToMemory (archive) == 0, "written");

    Record again;
    requireThat (Reader (again).readFromMemory (archive.getData(), archive.getSize()) == 0, "read again");
    requireThat (same (again, record), "same record");

    juce::MemoryBlock archiveAgain;
    requireThat (Writer (again).writeToMemory (archiveAgain) == 0 && archiveAgain == archive, "same bytes");
}

//==============================================================================
inline x58064_data::ProgramData seedProgram (int seed)
{
    x58064_data::ProgramData program;
    program.block[200 + seed] = static_cast<uint8_t> (seed);
    program.setBinaryData (program.block.data());
    program.setName ("Seed " + juce::String (seed));
    program.information.comment = "comment\r\nline <2> & " + juce::String (seed);
    program.updateMD5();
    return program;
}

inline x58064_data::SampleData seedSample (uint32_t frames, int seed)
{
    x58064_data::SampleData sample;
    sample.information.setName ("Smp " + juce::String (seed));
    sample.information.setAuthor ("  author  ");
    sample.information.setLevel (static_cast<uint16_t> (60000 + seed));
    sample.setLength (frames);

    for (uint32_t i = 0; i < frames; ++i)
        sample.pcm.setValue16 (i, static_cast<int16_t> ((i * 2654435761u + static_cast<uint32_t> (seed)) >> 16));

    sample.updateMD5();
    return sample;
}

inline bool writeSeed (const juce::File& folder, const juce::String& name, x58064_file::ZipLibraryFileWriter& writer)
{
    return writer.writeToFile (folder.getChildFile (name)) == 0;
}

/** A handful of small containers of every kind, a few kilobytes each. */
inline int writeContainerSeeds (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;
    const auto& folder = *corpus;

    x58064_file::ZipLibraryFileWriter library;
    library.addProgram (seedProgram (1));
    library.addProgram (x58064_data::ProgramData());
    library.addSample (seedSample (12, 1));
    library.addSample (x58064_data::SampleData());
    library.addSample (seedSample (3, 2));

    x58064_file::ZipLibraryFileWriter pattern;
    pattern.addProgram (seedProgram (2));

    x58064_file::ZipLibraryFileWriter sample;
    sample.addSample (seedSample (20, 3));

    x58064_data::PresetInformation information;
    information.initialize();
    information.dataID = "SEED";
    information.name = "Seed preset";
    information.version = 2;

    x58064_file::ZipLibraryFileWriter preset;
    preset.addPresetInformation (information);
    preset.addProgram (seedProgram (3));
    preset.addSample (seedSample (5, 4));

    const auto ok = writeSeed (folder, "library.qarnetlib", library) && writeSeed (folder, "pattern.qarnetpatt", pattern)
                    && writeSeed (folder, "sample.qarnetsmpl", sample) && writeSeed (folder, "preset.qarnetpreset", preset);
    return ok ? 0 : 1;
}

} // namespace containerfuzzing
