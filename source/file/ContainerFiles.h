#pragma once

#include "data/LibraryData.h"
#include "data/PresetData.h"
#include "file/FileReaderWriter.h"
#include "file/ZipLibraryFile.h"

// The readers and writers of library, pattern, sample and preset files. Each is made on the stack
// for one call with a reference to the caller's record, which a reader changes only when it
// returns 0 (the preset reader also clears it when the file holds no preset information).
namespace x58064_file
{
/** Reads one container, from a file or from an archive already in memory. */
class ContainerFileReader : public file::FileReader
{
public:
    int read (const juce::File& file) override;
    int readFromMemory (const void* archive, std::size_t size);

protected:
    virtual ZipLibraryFileReader::RecordsToKeep getRecordsToKeep() const = 0;

    /** Takes the records of a container that read without error into the target. */
    virtual int takeRecords (const ZipLibraryFileReader& container) = 0;

private:
    int readContainer (ZipLibraryFileReader& container);
};

/** Writes one container to a file (a safe replace) or into memory. */
class ContainerFileWriter : public file::FileWriter
{
public:
    int write (const juce::File& file) override;

    /** The whole file's bytes: 0, or 3 when they cannot be made. */
    int writeToMemory (juce::MemoryBlock& archive);

protected:
    virtual void addContent (ZipLibraryFileWriter& writer) const = 0;
};

//==============================================================================
/** The first 16 programs and 200 samples of any container; what the file lacks is initial. */
class LibraryFileReader final : public ContainerFileReader
{
public:
    explicit LibraryFileReader (x58064_data::LibraryData& targetLibrary) : target (targetLibrary) {}

private:
    ZipLibraryFileReader::RecordsToKeep getRecordsToKeep() const override;
    int takeRecords (const ZipLibraryFileReader& container) override;

    x58064_data::LibraryData& target;
};

/** The first program of any container; 19 when it has none. */
class ProgramFileReader final : public ContainerFileReader
{
public:
    explicit ProgramFileReader (x58064_data::ProgramData& targetProgram) : target (targetProgram) {}

private:
    ZipLibraryFileReader::RecordsToKeep getRecordsToKeep() const override;
    int takeRecords (const ZipLibraryFileReader& container) override;

    x58064_data::ProgramData& target;
};

/** The first sample of any container; 20 when it has none. */
class SampleFileReader final : public ContainerFileReader
{
public:
    explicit SampleFileReader (x58064_data::SampleData& targetSample) : target (targetSample) {}

private:
    ZipLibraryFileReader::RecordsToKeep getRecordsToKeep() const override;
    int takeRecords (const ZipLibraryFileReader& container) override;

    x58064_data::SampleData& target;
};

/** A preset: its information, 16 programs and 200 samples, with the MD5 texts recomputed. A
    container without preset information gives 21 and a cleared target. */
class PresetFileReader final : public ContainerFileReader
{
public:
    explicit PresetFileReader (x58064_data::PresetData& targetPreset) : target (targetPreset) {}

private:
    ZipLibraryFileReader::RecordsToKeep getRecordsToKeep() const override;
    int takeRecords (const ZipLibraryFileReader& container) override;

    x58064_data::PresetData& target;
};

//==============================================================================
/** Programs 0 to 15, then samples 0 to 199. */
class LibraryFileWriter final : public ContainerFileWriter
{
public:
    explicit LibraryFileWriter (const x58064_data::LibraryData& sourceLibrary) : source (sourceLibrary) {}

private:
    void addContent (ZipLibraryFileWriter& writer) const override;

    const x58064_data::LibraryData& source;
};

/** The one program. */
class ProgramFileWriter final : public ContainerFileWriter
{
public:
    explicit ProgramFileWriter (const x58064_data::ProgramData& sourceProgram) : source (sourceProgram) {}

private:
    void addContent (ZipLibraryFileWriter& writer) const override;

    const x58064_data::ProgramData& source;
};

/** The one sample. */
class SampleFileWriter final : public ContainerFileWriter
{
public:
    explicit SampleFileWriter (const x58064_data::SampleData& sourceSample) : source (sourceSample) {}

private:
    void addContent (ZipLibraryFileWriter& writer) const override;

    const x58064_data::SampleData& source;
};

/** The preset information, then programs 0 to 15, then samples 0 to 199. */
class PresetFileWriter final : public ContainerFileWriter
{
public:
    explicit PresetFileWriter (const x58064_data::PresetData& sourcePreset) : source (sourcePreset) {}

private:
    void addContent (ZipLibraryFileWriter& writer) const override;

    const x58064_data::PresetData& source;
};
} // namespace x58064_file
