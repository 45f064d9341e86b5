/*
 * Writes and reads the library ZIP archive. The writer turns programs, samples and preset
 * information into binary and XML entries, then adds an index entry that names them. The reader
 * inflates every entry, walks the index and rebuilds those records. On the writing side, each add
 * call must come before the first buildArchive, which appends the index once and then writes out
 * the builder's entries. On the reading side, read clears earlier results, checks each listed item
 * in index order and keeps only the first ones asked for. It then copies the kept samples' PCM out
 * of the inflated entries in parallel. Information entries named by several items are parsed once
 * and cached by entry name.
 */
#include "file/ZipLibraryFile.h"

#include "data/InformationXml.h"
#include "data/XmlFromOutside.h"
#include "data/XmlText.h"
#include "file/FileReaderWriter.h"
#include "file/ParallelFor.h"

namespace x58064_file
{
namespace
{
juce::String itemBaseName (const char* prefix, std::size_t number)
{
    // The number is padded to at least three digits, so 7 becomes the prefix followed by "007";
    // 1234 keeps all four digits, since padding never cuts.
    return prefix + juce::String (number).paddedLeft ('0', 3);
}

/** What an entry gives, worked out on first use and kept under the entry's name. */
template <typename Value, typename Make>
const Value& madeOnce (std::map<juce::String, Value>& made, const juce::String& name, Make&& make)
{
    // make runs only for a name not yet in the map, and the returned reference stays valid as long
    // as the map does, since std::map never moves its values on insertion.
    auto found = made.find (name);

    if (found == made.end())
        found = made.emplace (name, make()).first;

    return found->second;
}
} // namespace

//==============================================================================
void ZipLibraryFileWriter::addXmlEntry (const juce::String& name, const juce::XmlElement& element)
{
    const auto text = data::xmlToText (element);
    // The entry holds the text's UTF-8 bytes without a terminating NUL.
    builder.addEntry (name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void ZipLibraryFileWriter::addProgram (const x58064_data::ProgramData& program)
{
    // Items added after the index has been built would be left out of it.
    jassert (! indexAdded);
    // The number is the count of programs so far, so the first program is numbered 000.
    const auto baseName = itemBaseName (entryname::programPrefix, programs.size());

    builder.addEntry (baseName + entryname::programBinarySuffix, program.block.data(), program.block.size());
    addXmlEntry (baseName + entryname::programInformationSuffix,
                 *x58064_data::ProgramInformationXmlReaderWriter().toXml (program));
    // Only the base name is kept; addIndex rebuilds both entry names from it with the suffixes.
    programs.push_back ({ baseName });
}

void ZipLibraryFileWriter::addSample (const x58064_data::SampleData& sample)
{
    jassert (! indexAdded);
    const auto baseName = itemBaseName (entryname::samplePrefix, samples.size());
    const auto binaryName = baseName + entryname::sampleBinarySuffix;
    const auto neededBytes = sample.getNumBytesOfLength(); // 64 bits: a length of 2^31 frames does not wrap

    // A length beyond a 32-bit size field makes buildArchive return false later; the information
    // entry is still added below.
    if (neededBytes > file::zipformat::maxFieldValue)
    {
        contentFitsTheFormat = false; // plain ZIP cannot hold it; nothing that large is allocated
    }
    else if (neededBytes > 0)
    {
        const auto size = static_cast<std::size_t> (neededBytes);

        // When the PCM is longer than the length needs, only the needed bytes are stored.
        if (sample.pcm.getSize() >= size)
        {
            builder.addEntry (binaryName, sample.pcm.getData(), size);
        }
        else
        {
            // Shorter PCM is zero-filled to the full length, so the binary entry always holds at
            // least as many bytes as readSample demands.
            juce::MemoryBlock padded (size, true);

            if (! sample.pcm.isEmpty())
                padded.copyFrom (sample.pcm.getData(), 0, sample.pcm.getSize());

            builder.addEntry (binaryName, padded);
        }
    }

    // Written even when no binary entry was, so the index lists both names; with a length of 0,
    // readSample never looks for the binary.
    addXmlEntry (baseName + entryname::sampleInformationSuffix,
                 *x58064_data::SampleInformationXmlReaderWriter().toXml (sample));
    samples.push_back ({ baseName });
}

void ZipLibraryFileWriter::addPresetInformation (const x58064_data::PresetInformation& information)
{
    jassert (! indexAdded);
    addXmlEntry (entryname::presetInformation, *x58064_data::PresetInformationXmlReaderWriter().toXml (information));
    // The index gets one preset-information child per call, each naming this same entry.
    presetInformation.push_back ({ entryname::presetInformation });
}

void ZipLibraryFileWriter::addIndex()
{
    juce::XmlElement root (indexxml::root);
    // readIndex checks that this product text contains the product name.
    data::addTextChild (root, indexxml::product, indexxml::productName);

    auto* contents = root.createNewChildElement (indexxml::contents);
    // readIndex ignores these counts and counts the children instead.
    contents->setAttribute (indexxml::numProgramData, static_cast<int> (programs.size()));
    contents->setAttribute (indexxml::numSampleData, static_cast<int> (samples.size()));
    contents->setAttribute (indexxml::numPresetInformation, static_cast<int> (presetInformation.size()));

    for (const auto& information : presetInformation)
        data::addTextChild (*contents->createNewChildElement (indexxml::presetInformation), indexxml::file, information.name);

    // Each item element names an information entry and a binary entry; readIndex skips items that
    // lack either child.
    const auto addItem = [contents] (const char* tag, const juce::String& baseName, const char* informationSuffix,
                                     const char* binaryTag, const char* binarySuffix)
    {
        auto* item = contents->createNewChildElement (tag);
        data::addTextChild (*item, indexxml::information, baseName + informationSuffix);
        data::addTextChild (*item, binaryTag, baseName + binarySuffix);
    };

    for (const auto& program : programs)
        addItem (indexxml::programData, program.name, entryname::programInformationSuffix,
                 indexxml::programBinary, entryname::programBinarySuffix);

    for (const auto& sample : samples)
        addItem (indexxml::sampleData, sample.name, entryname::sampleInformationSuffix,
                 indexxml::sampleBinary, entryname::sampleBinarySuffix);

    // The index goes in last, after every item entry.
    addXmlEntry (entryname::fileInformation, root);
}

bool ZipLibraryFileWriter::buildArchive (juce::MemoryBlock& archive)
{
    // The index is added only on the first call, so a second build writes the same entries rather
    // than a second index.
    if (! indexAdded)
    {
        addIndex();
        indexAdded = true;
    }

    // Emptied first, so every failing path hands back an empty block.
    archive.reset();

    // A sample too large for the format gives no archive at all.
    if (! contentFitsTheFormat)
        return false;

    bool written = false;

    {
        // The stream sets the block's final size when it goes.
        juce::MemoryOutputStream stream (archive, false);
        written = builder.writeArchive (stream);
    }

    if (! written)
        archive.reset(); // no partial archive

    return written;
}

int ZipLibraryFileWriter::writeToMemory (juce::MemoryBlock& archive)
{
    // Every build failure is reported as WriteErrorWriteData.
    return buildArchive (archive) ? file::WriteErrorNoError : file::WriteErrorWriteData;
}

int ZipLibraryFileWriter::writeToFile (const juce::File& file)
{
    juce::MemoryBlock archive;

    // The whole archive is built in memory first, so a failed build never touches the file.
    if (! buildArchive (archive))
        return file::WriteErrorWriteData;

    return file::writeWholeFile (file, archive.getData(), archive.getSize());
}

//==============================================================================
ZipLibraryFileReader::ZipLibraryFileReader (const juce::File& file) : zip (file) {}

ZipLibraryFileReader::ZipLibraryFileReader (const void* archive, std::size_t size) : zip (archive, size) {}

std::unique_ptr<juce::XmlElement> ZipLibraryFileReader::parseXmlEntry (const juce::String& name) const
{
    // The size cap is checked before parsing; an oversized entry gives nullptr, just as an
    // unparsable one does.
    const auto& bytes = zip.getEntryData (name);

    if (bytes.getSize() > maxXmlEntryBytes)
        return nullptr;

    return data::parseXmlFromOutside (bytes.getData(), bytes.getSize());
}

int ZipLibraryFileReader::read()
{
    // Reads with a default RecordsToKeep.
    return read (RecordsToKeep());
}

int ZipLibraryFileReader::read (RecordsToKeep keep)
{
    // Earlier results are dropped and the PCM budget restored, so each read starts afresh; the
    // madeOnce caches stay, since they describe the same archive.
    presetInformation.clear();
    programs.clear();
    samples.clear();
    pcmBytesLeft = maxPcmBytes;
    pcmSources.clear();

    if (! zip.couldOpenFile())
        return file::ReadErrorOpenFile;

    // Every entry is inflated up front; an empty archive, or any entry that fails to inflate,
    // counts as a failed uncompress.
    if (zip.getNumEntries() == 0 || zip.readAllEntries() != file::MemoryBasedZipUncompressor::EntryResult::ok)
        return file::ReadErrorFailedToUncompressZipFile;

    IndexContents contents;

    if (const auto code = readIndex (contents); code != file::ReadErrorNoError)
        return code;

    // Sections are read in the order preset information, programs, samples. The first failing item
    // ends the read, leaving the records kept so far in place but no sample with PCM, because PCM
    // is taken only at the end.
    for (std::size_t i = 0; i < contents.presetInformation.size(); ++i)
        if (const auto code = readPresetInformation (contents.presetInformation[i], i < keep.presetInformation);
            code != file::ReadErrorNoError)
            return code;

    for (std::size_t i = 0; i < contents.programs.size(); ++i)
        if (const auto code = readProgram (contents.programs[i], i < keep.programs); code != file::ReadErrorNoError)
            return code;

    for (std::size_t i = 0; i < contents.samples.size(); ++i)
        if (const auto code = readSample (contents.samples[i], i < keep.samples); code != file::ReadErrorNoError)
            return code;

    // PCM is copied only once every sample has passed its checks.
    takeSamplePcm();
    return file::ReadErrorNoError;
}

void ZipLibraryFileReader::takeSamplePcm()
{
    // Copying the PCM and hashing it is most of the work after inflating; samples are independent.
    std::size_t totalBytes = 0;

    // The total byte count is handed to parallelFor along with the number of samples.
    for (const auto& source : pcmSources)
        totalBytes += source.numBytes;

    // Each source names a different kept sample, so parallel tasks write disjoint records. binary
    // points into the uncompressor's inflated data, which must still be alive when this runs.
    file::parallelFor (pcmSources.size(), totalBytes, [this] (std::size_t i)
    {
        const auto& source = pcmSources[i];
        auto& sample = samples[source.sample].sample;
        // Copies exactly the bytes the length needs, not the whole entry, and hashes only after
        // the PCM is in place.
        sample.pcm.replace (source.binary->getData(), source.numBytes);
        sample.updateMD5();
    });

    // Dropping the sources drops their pointers into the inflated entries.
    pcmSources.clear();
}

int ZipLibraryFileReader::readIndex (IndexContents& contents) const
{
    const auto root = parseXmlEntry (entryname::fileInformation);

    if (root == nullptr)
        return file::ReadErrorFailedToParseXmlDocument;

    const auto* product = data::findChildIgnoringCase (*root, indexxml::product);
    const auto* contentsElement = data::findChildIgnoringCase (*root, indexxml::contents);

    // The root tag is compared ignoring case, as the children are.
    if (! root->getTagName().equalsIgnoreCase (indexxml::root) || product == nullptr || contentsElement == nullptr)
        return file::ReadErrorInvalidXmlDocument;

    // A substring test: a product text lacking the name means the archive belongs to another
    // device.
    if (! product->getAllSubText().contains (indexxml::productName))
        return file::ReadErrorDifferentTargetDevice;

    // The count attributes are not needed: the children say it all.
    for (const auto* item : contentsElement->getChildIterator())
    {
        // Text nodes between item elements are passed over; unknown tags are ignored further down.
        if (item->isTextElement())
            continue;

        const auto textOf = [item] (const char* tag) -> std::optional<juce::String>
        {
            if (const auto* child = data::findChildIgnoringCase (*item, tag))
                return child->getAllSubText();

            return std::nullopt;
        };

        const auto itemNames = [&textOf] (const char* binaryTag) -> std::optional<EntryNames>
        {
            const auto information = textOf (indexxml::information);
            const auto binary = textOf (binaryTag);

            if (! information.has_value() || ! binary.has_value())
                return std::nullopt; // skipped: its item stays as it is

            return EntryNames { *information, *binary };
        };

        const auto& tag = item->getTagName();

        if (tag.equalsIgnoreCase (indexxml::programData))
        {
            // Index order is kept, and it decides which items fall under the keep counts.
            if (auto names = itemNames (indexxml::programBinary))
                contents.programs.push_back (std::move (*names));
        }
        else if (tag.equalsIgnoreCase (indexxml::sampleData))
        {
            if (auto names = itemNames (indexxml::sampleBinary))
                contents.samples.push_back (std::move (*names));
        }
        else if (tag.equalsIgnoreCase (indexxml::presetInformation))
        {
            if (auto name = textOf (indexxml::file))
                contents.presetInformation.push_back (std::move (*name));
        }
    }

    return file::ReadErrorNoError;
}

const std::optional<x58064_data::PresetInformation>& ZipLibraryFileReader::presetInformationOf (const juce::String& name)
{
    // Several items naming the same entry parse it only once, and a failed parse is cached as
    // nullopt too.
    return madeOnce (presetInformationRead, name, [&]() -> std::optional<x58064_data::PresetInformation>
    {
        x58064_data::PresetInformation information;
        const auto element = parseXmlEntry (name);

        if (element != nullptr && x58064_data::PresetInformationXmlReaderWriter().fromXml (information, *element))
            return information;

        return std::nullopt;
    });
}

const std::optional<x58064_data::SampleInformation>& ZipLibraryFileReader::sampleInformationOf (const juce::String& name)
{
    return madeOnce (sampleInformationRead, name, [&]() -> std::optional<x58064_data::SampleInformation>
    {
        x58064_data::SampleData sample; // an empty sample takes the information
        const auto element = parseXmlEntry (name);

        // Only the information part of the scratch sample is kept.
        if (element != nullptr && x58064_data::SampleInformationXmlReaderWriter().fromXml (sample, *element))
            return sample.information;

        return std::nullopt;
    });
}

bool ZipLibraryFileReader::isProgramInformationEntry (const juce::String& name)
{
    // Only whether the entry parses is cached; kept programs parse the entry again into their own
    // record.
    return madeOnce (programInformationRead, name, [&]
    {
        x58064_data::ProgramData scratch;
        const auto element = parseXmlEntry (name);
        return element != nullptr && x58064_data::ProgramInformationXmlReaderWriter().fromXml (scratch, *element);
    });
}

int ZipLibraryFileReader::readPresetInformation (const juce::String& name, bool keep)
{
    // An entry the archive lacks is reported before any parsing is tried.
    if (! zip.hasEntry (name))
        return file::ReadErrorFailedToReadPresetInformation;

    const auto& information = presetInformationOf (name);

    if (! information.has_value())
        return file::ReadErrorFailedToReadPresetInformation;

    if (keep)
        presetInformation.push_back ({ name, *information });

    return file::ReadErrorNoError;
}

int ZipLibraryFileReader::readProgram (const EntryNames& names, bool keep)
{
    // Both entries must exist for every listed program, whether it is kept or not.
    if (! zip.hasEntry (names.information) || ! zip.hasEntry (names.binary))
        return file::ReadErrorProgramDataMissing;

    const auto& binary = zip.getEntryData (names.binary);

    // A binary shorter than one block fails; the kept path reads the block from the entry's start.
    if (binary.getSize() < x58064_data::programBlockSize)
        return file::ReadErrorFailedToReadProgramBinary;

    // A program that is not kept is only checked, through the cached result.
    if (! keep)
        return isProgramInformationEntry (names.information) ? file::ReadErrorNoError
                                                        : file::ReadErrorFailedToReadProgramInformation;

    // The block first, so that the information entry's texts replace what the block gives.
    ProgramFileInformation record { names.information, names.binary, {} };
    record.program.setBinaryData (static_cast<const uint8_t*> (binary.getData()));

    const auto element = parseXmlEntry (names.information);

    if (element == nullptr || ! x58064_data::ProgramInformationXmlReaderWriter().fromXml (record.program, *element))
        return file::ReadErrorFailedToReadProgramInformation;

    programs.push_back (std::move (record));
    return file::ReadErrorNoError;
}

int ZipLibraryFileReader::readSample (const EntryNames& names, bool keep)
{
    // The information entry is always required; the binary one only when the length needs bytes.
    if (! zip.hasEntry (names.information))
        return file::ReadErrorSampleDataMissing;

    const auto& information = sampleInformationOf (names.information);

    if (! information.has_value())
        return file::ReadErrorFailedToReadSampleInformation;

    SampleFileInformation record { names.information, names.binary, {} };
    auto& sample = record.sample;
    // The information is copied out of the cache, which stays intact for other samples naming the
    // same entry.
    sample.information = *information;

    // In 64 bits: a length near 2^32 frames must not wrap to a small count.
    const auto neededBytes = sample.getNumBytesOfLength();

    // A length of 0 needs no binary entry, and the sample is left without PCM.
    if (neededBytes > 0)
    {
        if (! zip.hasEntry (names.binary))
            return file::ReadErrorSampleDataMissing;

        const auto& binary = zip.getEntryData (names.binary);

        // A binary shorter than the length needs fails; a longer one is cut to neededBytes when
        // the PCM is taken.
        if (binary.getSize() < neededBytes)
            return file::ReadErrorFailedToReadSampleBinary;

        if (keep)
        {
            // Only samples that share binary entries can ask for more PCM than the archive holds.
            if (neededBytes > pcmBytesLeft)
                return file::ReadErrorFailedToReadSampleBinary;

            // The budget counts only kept samples: with 1,000 bytes left, two kept samples of 600
            // bytes sharing one 600-byte entry fail on the second.
            pcmBytesLeft -= static_cast<std::size_t> (neededBytes);
            // The index is samples.size() before the push below, which is the position this record
            // will take.
            pcmSources.push_back ({ samples.size(), &binary, static_cast<std::size_t> (neededBytes) });
        }
    }

    if (keep)
        samples.push_back (std::move (record));

    return file::ReadErrorNoError;
}
} // namespace x58064_file
