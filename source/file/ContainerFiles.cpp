/*
 * Moves library, program, sample and preset records between the data model and ZIP containers. A
 * reader builds a ZipLibraryFileReader over a file or a memory block and lets the container read
 * only the counts that getRecordsToKeep gives. Only when that read succeeds does it call
 * takeRecords to copy those records into the caller's target. A writer lists its records into a
 * fresh ZipLibraryFileWriter through addContent, then has that writer produce the whole archive in
 * a file or in memory.
 */
#include "file/ContainerFiles.h"

namespace x58064_file
{
using x58064_data::numLibraryPrograms;
using x58064_data::numLibrarySamples;

namespace
{
/** The LibraryContent of a library or preset: the first 16 program and 200 sample records. */
void copyItems (const ZipLibraryFileReader& container, x58064_data::LibraryContent& target, bool recomputeMD5)
{
    const auto& programs = container.getPrograms();
    const auto& samples = container.getSamples();

    // Stops at whichever runs out first. Extra container records are dropped, and slots past the
    // container's last record keep what the target held, which both callers reset beforehand.
    for (std::size_t i = 0; i < programs.size() && i < numLibraryPrograms; ++i)
    {
        // i stays below numLibraryPrograms, so the cast to int cannot overflow.
        auto& program = target.getProgramData (static_cast<int> (i));
        program = programs[i].program;

        // Only the preset reader asks for this; a library read keeps the MD5 texts exactly as the
        // container gave them.
        if (recomputeMD5)
            program.updateMD5();
    }

    for (std::size_t i = 0; i < samples.size() && i < numLibrarySamples; ++i)
    {
        auto& sample = target.getSampleData (static_cast<int> (i));
        sample = samples[i].sample;

        // The container has hashed the PCM already; only a sample without PCM still has the MD5
        // text its information entry gave.
        if (recomputeMD5 && sample.pcm.isEmpty())
            sample.updateMD5();
    }
}
} // namespace

//==============================================================================
int ContainerFileReader::read (const juce::File& file)
{
    // The container lives only for this call, and the target is touched only after its read
    // succeeds.
    ZipLibraryFileReader container (file);
    return readContainer (container);
}

int ContainerFileReader::readFromMemory (const void* archive, std::size_t size)
{
    ZipLibraryFileReader container (archive, size);
    return readContainer (container);
}

int ContainerFileReader::readContainer (ZipLibraryFileReader& container)
{
    // Any non-zero code from the container is returned unchanged before takeRecords runs, so the
    // target keeps its previous content.
    if (const auto code = container.read (getRecordsToKeep()); code != file::ReadErrorNoError)
        return code;

    return takeRecords (container);
}

int ContainerFileWriter::write (const juce::File& file)
{
    // A new writer is made for each call, so no records from an earlier call are carried into this
    // archive.
    ZipLibraryFileWriter writer;
    addContent (writer);
    return writer.writeToFile (file);
}

int ContainerFileWriter::writeToMemory (juce::MemoryBlock& archive)
{
    ZipLibraryFileWriter writer;
    addContent (writer);
    return writer.writeToMemory (archive);
}

//==============================================================================
ZipLibraryFileReader::RecordsToKeep LibraryFileReader::getRecordsToKeep() const
{
    // No preset information, and programs and samples up to the library's capacity.
    return { 0, numLibraryPrograms, numLibrarySamples };
}

int LibraryFileReader::takeRecords (const ZipLibraryFileReader& container)
{
    // Items the file does not hold are initial, whatever the target held before.
    target.assignContent (x58064_data::LibraryData());
    // false: a library keeps the MD5 texts it read.
    copyItems (container, target, false);
    return file::ReadErrorNoError;
}

ZipLibraryFileReader::RecordsToKeep ProgramFileReader::getRecordsToKeep() const
{
    return { 0, 1, 0 };
}

int ProgramFileReader::takeRecords (const ZipLibraryFileReader& container)
{
    // An empty program list gives ReadErrorProgramDataMissing and leaves the target as it was.
    if (container.getPrograms().empty())
        return file::ReadErrorProgramDataMissing;

    // Only the first program is taken, even if the container held more.
    target = container.getPrograms().front().program;
    return file::ReadErrorNoError;
}

ZipLibraryFileReader::RecordsToKeep SampleFileReader::getRecordsToKeep() const
{
    return { 0, 0, 1 };
}

int SampleFileReader::takeRecords (const ZipLibraryFileReader& container)
{
    if (container.getSamples().empty())
        return file::ReadErrorSampleDataMissing;

    target = container.getSamples().front().sample;
    return file::ReadErrorNoError;
}

ZipLibraryFileReader::RecordsToKeep PresetFileReader::getRecordsToKeep() const
{
    return { 1, numLibraryPrograms, numLibrarySamples };
}

int PresetFileReader::takeRecords (const ZipLibraryFileReader& container)
{
    // The reset comes before the information check, so a container without information still
    // leaves the target cleared.
    target.assignContent (x58064_data::LibraryData());
    target.information.initialize();

    if (container.getPresetInformation().empty())
        return file::ReadErrorPresetInformationMissing;

    target.information = container.getPresetInformation().front().information;
    // true: the copied items get their MD5 texts recomputed in the way copyItems describes.
    copyItems (container, target, true);
    return file::ReadErrorNoError;
}

//==============================================================================
void LibraryFileWriter::addContent (ZipLibraryFileWriter& writer) const
{
    // Every slot is written, initial ones included, so a library file always holds the full
    // program and sample counts.
    for (int i = 0; i < numLibraryPrograms; ++i)
        writer.addProgram (source.getProgramData (i));

    for (int i = 0; i < numLibrarySamples; ++i)
        writer.addSample (source.getSampleData (i));
}

void ProgramFileWriter::addContent (ZipLibraryFileWriter& writer) const
{
    writer.addProgram (source);
}

void SampleFileWriter::addContent (ZipLibraryFileWriter& writer) const
{
    writer.addSample (source);
}

void PresetFileWriter::addContent (ZipLibraryFileWriter& writer) const
{
    // The information goes first, ahead of the programs and samples.
    writer.addPresetInformation (source.information);

    for (int i = 0; i < numLibraryPrograms; ++i)
        writer.addProgram (source.getProgramData (i));

    for (int i = 0; i < numLibrarySamples; ++i)
        writer.addSample (source.getSampleData (i));
}
} // namespace x58064_file
