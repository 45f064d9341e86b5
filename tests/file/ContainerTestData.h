#pragma once

#include "data/LibraryData.h"
#include "data/PresetData.h"
#include "file/MemoryBasedZipUncompressor.h"

#include <juce_core/juce_core.h>

#include <cmath>

/** Records with varied content for the tests of the library, pattern, sample and preset files. */
namespace containertest
{

/** A program whose every byte between the markers is set, with its own name and comment. */
inline x58064_data::ProgramData variedProgram (int seed)
{
    x58064_data::ProgramData program;
    juce::Random random (seed);

    for (std::size_t i = 8; i < x58064_data::programBlockSize - 4; ++i)
        program.block[i] = static_cast<uint8_t> (random.nextInt (256));

    program.setBinaryData (program.block.data());
    program.setName ("Pattern " + juce::String (seed));
    program.information.comment = "Comment <" + juce::String (seed) + "> & more\r\nsecond line";
    program.updateMD5();
    return program;
}

/** A sample of decaying tones with noise, its MD5 matching its PCM. */
inline x58064_data::SampleData variedSample (uint32_t frames, int seed)
{
    x58064_data::SampleData sample;
    sample.information.setName ("Sample " + juce::String (seed));
    sample.information.setAuthor (juce::String (juce::CharPointer_UTF8 ("Author \xc3\xa9")) + juce::String (seed));
    sample.information.setComment ("  spaced comment  ");
    sample.information.setLevel (static_cast<uint16_t> (1000 + seed));
    sample.information.setSpeed (static_cast<uint32_t> (8000 + seed));
    sample.setLength (frames);

    juce::Random random (seed);
    const auto pitch = 0.01 + random.nextDouble() * 0.2;

    for (uint32_t i = 0; i < frames; ++i)
    {
        const auto envelope = 20000.0 * std::exp (-3.0 * double (i) / double (frames));
        sample.pcm.setValue16 (i, static_cast<int16_t> (envelope * std::sin (double (i) * pitch) + random.nextInt (64) - 32));
    }

    sample.updateMD5();
    return sample;
}

/** 16 varied programs and 200 samples, every fifth of them empty. */
inline x58064_data::LibraryData variedLibrary (uint32_t framesPerSample = 40)
{
    x58064_data::LibraryData library;

    for (int i = 0; i < x58064_data::numLibraryPrograms; ++i)
        library.getProgramData (i) = variedProgram (i + 1);

    for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
        if (i % 5 != 4)
            library.getSampleData (i) = variedSample (framesPerSample + static_cast<uint32_t> (i), i + 1);

    return library;
}

inline x58064_data::PresetData variedPreset()
{
    x58064_data::PresetData preset;
    preset.assignContent (variedLibrary (10));
    preset.information.dataID = "ID-0042";
    preset.information.name = "Preset name";
    preset.information.author = "Preset author";
    preset.information.copyright = "(c) nobody";
    preset.information.date = "2026/12/12";
    preset.information.prefix = "PX";
    preset.information.version = 3;
    preset.information.numPrograms = 12;
    preset.information.numSamples = 150;
    return preset;
}

/** The entry names of an archive in the order they are stored. */
inline juce::StringArray entryNamesOf (const juce::MemoryBlock& archive)
{
    file::MemoryBasedZipUncompressor zip (archive.getData(), archive.getSize());
    juce::StringArray names;

    for (const auto& record : zip.getEntryRecords())
        names.add (record.name);

    return names;
}

/** The bytes of one entry of an archive. */
inline juce::MemoryBlock entryOf (const juce::MemoryBlock& archive, const juce::String& name)
{
    file::MemoryBasedZipUncompressor zip (archive.getData(), archive.getSize());
    zip.readAllEntries();
    return zip.getEntryData (name);
}

inline juce::String textOf (const juce::MemoryBlock& bytes)
{
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
}

} // namespace containertest
