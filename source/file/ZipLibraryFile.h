#pragma once

#include "data/PresetData.h"
#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "file/MemoryBasedZipBuilder.h"
#include "file/MemoryBasedZipUncompressor.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

// The container of library, pattern, sample and preset files: a ZIP archive with an index entry
// "FileInformation.xml", an information entry (XML) and a binary entry per program and sample, and
// for presets a preset-information entry.
namespace x58064_file
{
const char* const libraryFileExtension = ".qarnetlib";
const char* const programFileExtension = ".qarnetpatt";
const char* const sampleFileExtension = ".qarnetsmpl";
const char* const presetFileExtension = ".qarnetpreset";
const char* const installedPresetFileExtension = ".iqarnetpreset";

// Entry names. Items are numbered from 0 with three digits: "Prog_000.prog_bin".
namespace entryname
{
const char* const fileInformation = "FileInformation.xml";
const char* const presetInformation = "PresetInformation.xml";
const char* const programPrefix = "Prog_";
const char* const programInformationSuffix = ".prog_info";
const char* const programBinarySuffix = ".prog_bin";
const char* const samplePrefix = "Smpl_";
const char* const sampleInformationSuffix = ".smpl_info";
const char* const sampleBinarySuffix = ".smpl_bin";
} // namespace entryname

// Element and attribute names of the index; read ignoring letter case.
namespace indexxml
{
const char* const root = "ZantMSLibrarian_Data";
const char* const product = "Product";
const char* const productName = "pindo sample 2";
const char* const contents = "Contents";
const char* const numProgramData = "NumProgramData";
const char* const numSampleData = "NumSampleData";
const char* const numPresetInformation = "NumPresetInformation";
const char* const presetInformation = "PresetInformation";
const char* const file = "File";
const char* const programData = "ProgramData";
const char* const programBinary = "ProgramBinary";
const char* const sampleData = "SampleData";
const char* const sampleBinary = "SampleBinary";
const char* const information = "Information";
} // namespace indexxml

//==============================================================================
/** Builds one container from records and writes it, whole, in one safe replace.

    Made on the stack for one write: add the items in the order they are to be numbered, then call
    writeToFile or writeToMemory once.
*/
class ZipLibraryFileWriter
{
public:
    /** The base name of an item ("Prog_000"), or the preset-information entry's name. */
    struct FileInformation
    {
        juce::String name;
    };

    ZipLibraryFileWriter() = default;

    /** Tests lower the format's limits to reach the refusals without gigabytes of data. */
    explicit ZipLibraryFileWriter (file::MemoryBasedZipBuilder::Limits limits) : builder (limits) {}

    /** The program's binary entry (its 7,936-byte block), then its information entry. */
    void addProgram (const x58064_data::ProgramData& program);

    /** The sample's binary entry, when its length covers at least one byte, then its information
        entry. The binary entry holds exactly length × channels × bytes per sample bytes of PCM;
        PCM shorter than that is padded with zeros. */
    void addSample (const x58064_data::SampleData& sample);

    void addPresetInformation (const x58064_data::PresetInformation& information);

    /** Adds the index and replaces the file's content with the archive, keeping the previous file
        untouched unless the whole new one is in place. Returns a file::WriteErrorCode: 1 when an
        existing target cannot be replaced (a folder, a device or other non-regular file, a file
        without its owner-write bit), 2 when no file can be created there, 3 when the archive
        cannot be made (beyond the format's limits) or written. */
    int writeToFile (const juce::File& file);

    /** Adds the index and makes the archive in memory: 0, or 3 when the archive cannot be made. */
    int writeToMemory (juce::MemoryBlock& archive);

private:
    bool buildArchive (juce::MemoryBlock& archive);
    void addIndex();
    void addXmlEntry (const juce::String& name, const juce::XmlElement& element);

    file::MemoryBasedZipBuilder builder;
    std::vector<FileInformation> presetInformation, programs, samples;
    bool contentFitsTheFormat = true;
    bool indexAdded = false;
};

//==============================================================================
/** Reads a container into per-item records and reports a file::ReadErrorCode.

    Everything read is bounded by the archive: the uncompressor caps what its entries inflate to,
    XML entries larger than maxXmlEntryBytes are not parsed, and lengths from the information
    entries are checked against the bytes present in 64 bits before anything is copied. Every record
    the index names is checked, but only as many of each kind as the caller keeps are filled in.
*/
class ZipLibraryFileReader
{
public:
    struct ProgramFileInformation
    {
        juce::String informationName, binaryName;
        x58064_data::ProgramData program; // starts as the initial program
    };

    struct SampleFileInformation
    {
        juce::String informationName, binaryName;
        x58064_data::SampleData sample; // starts empty
    };

    struct PresetInformationFileInformation
    {
        juce::String name;
        x58064_data::PresetInformation information;
    };

    /** How many records of each kind, counted from the first, read() fills in and keeps. The
        defaults keep a whole preset: more than any file the system writes holds. */
    struct RecordsToKeep
    {
        std::size_t presetInformation = 1;
        std::size_t programs = x58064_data::numLibraryPrograms;
        std::size_t samples = x58064_data::numLibrarySamples;
    };

    /** Larger index or information entries are taken as not well-formed: the system's own are a
        few kilobytes at most. */
    static constexpr std::size_t maxXmlEntryBytes = 1 << 20;

    /** The most PCM bytes the kept samples may take together: no more than the archive's entries
        may inflate to. */
    static constexpr std::size_t maxPcmBytes = file::MemoryBasedZipUncompressor::defaultMaxTotalBytes;

    explicit ZipLibraryFileReader (const juce::File& file);
    ZipLibraryFileReader (const void* archive, std::size_t size);

    /** Uncompresses and checks the whole container; returns 0 and fills the record lists, or the
        first failure's code (the lists then hold what was read so far). */
    int read (RecordsToKeep keep);
    int read();

    const std::vector<PresetInformationFileInformation>& getPresetInformation() const noexcept { return presetInformation; }
    const std::vector<ProgramFileInformation>& getPrograms() const noexcept { return programs; }
    const std::vector<SampleFileInformation>& getSamples() const noexcept { return samples; }

private:
    struct EntryNames
    {
        juce::String information, binary;
    };

    struct IndexContents
    {
        std::vector<juce::String> presetInformation;
        std::vector<EntryNames> programs, samples;
    };

    int readIndex (IndexContents& contents) const;
    int readPresetInformation (const juce::String& name, bool keep);
    int readProgram (const EntryNames& names, bool keep);
    int readSample (const EntryNames& names, bool keep);

    void takeSamplePcm();

    std::unique_ptr<juce::XmlElement> parseXmlEntry (const juce::String& name) const;
    const std::optional<x58064_data::SampleInformation>& sampleInformationOf (const juce::String& name);
    const std::optional<x58064_data::PresetInformation>& presetInformationOf (const juce::String& name);
    bool isProgramInformationEntry (const juce::String& name);

    file::MemoryBasedZipUncompressor zip;

    std::vector<PresetInformationFileInformation> presetInformation;
    std::vector<ProgramFileInformation> programs;
    std::vector<SampleFileInformation> samples;
    std::size_t pcmBytesLeft = maxPcmBytes;

    // The PCM bytes of each kept sample, copied (and their MD5 computed) once all checks passed.
    struct PcmSource
    {
        std::size_t sample;
        const juce::MemoryBlock* binary;
        std::size_t numBytes;
    };
    std::vector<PcmSource> pcmSources;

    // Each information entry is parsed once however many records name it.
    std::map<juce::String, std::optional<x58064_data::SampleInformation>> sampleInformationRead;
    std::map<juce::String, std::optional<x58064_data::PresetInformation>> presetInformationRead;
    std::map<juce::String, bool> programInformationRead;
};
} // namespace x58064_file
