#pragma once

#include <juce_core/juce_core.h>

namespace file
{

/** What a reader reports. Every non-zero code has a text for the user (getReadErrorText); the
    enumerators carry the names of their text keys. */
enum ReadErrorCode : int
{
    ReadErrorNoError = 0,
    ReadErrorOpenFile = 1,
    ReadErrorCancelled = 2,
    ReadErrorInvalidType = 3,
    ReadErrorInvalidType1 = 4,
    ReadErrorInvalidType2 = 5,
    ReadErrorInvalidType3 = 6,
    ReadErrorInvalidType4 = 7,
    ReadErrorInvalidType5 = 8,
    ReadErrorInvalidType6 = 9,
    ReadErrorInvalidType7 = 10,
    ReadErrorInvalidType8 = 11,
    ReadErrorReadData = 12,
    ReadErrorInvalidProgramNumber = 13,
    ReadErrorInvalidSampleNumber = 14,
    ReadErrorDifferentTargetDevice = 15,
    ReadErrorFailedToUncompressZipFile = 16,
    ReadErrorFailedToParseXmlDocument = 17,
    ReadErrorInvalidXmlDocument = 18,
    ReadErrorProgramDataMissing = 19,
    ReadErrorSampleDataMissing = 20,
    ReadErrorPresetInformationMissing = 21,
    ReadErrorFailedToReadProgramBinary = 22,
    ReadErrorFailedToReadSampleBinary = 23,
    ReadErrorFailedToReadProgramInformation = 24,
    ReadErrorFailedToReadSampleInformation = 25,
    ReadErrorFailedToReadPresetInformation = 26,
    ReadErrorFailedToImportPresetData = 27
};

/** What a writer reports. */
enum WriteErrorCode : int
{
    WriteErrorNoError = 0,
    WriteErrorDeleteFile = 1, ///< the existing file at the target cannot be replaced
    WriteErrorOpenFile = 2,   ///< no file can be created at the target
    WriteErrorWriteData = 3   ///< the content could not be made or written
};

/** Fills a record that its caller owns from one file and returns a ReadErrorCode.

    A reader is made on the stack for one call, with a reference to the record it fills; the
    record must outlive the call. Callers use the record only when the code is 0.
*/
class FileReader
{
public:
    virtual ~FileReader() = default;
    virtual int read (const juce::File& file) = 0;
};

/** Stores a record that its caller owns into one file and returns a WriteErrorCode. A write that
    fails leaves whatever was at the target as it was. */
class FileWriter
{
public:
    virtual ~FileWriter() = default;
    virtual int write (const juce::File& file) = 0;
};

/** The write sequence every writer shares: the whole content, made in memory beforehand, replaces
    the file's content in one safe step (platform::replaceFileContent). Whatever fails, the
    previous file stays as it was. Returns 0; 1 when an existing target cannot be replaced (a
    folder, a device or other non-regular file, a file without its owner-write bit); 2 when no
    file can be created there (a missing folder, an empty path); 3 when writing fails. */
int writeWholeFile (const juce::File& file, const void* data, std::size_t size);

/** Gives a chosen file the extension its kind expects. */
class FileExtensionChecker
{
public:
    /** A dot is put in front of an extension given without one. */
    explicit FileExtensionChecker (const juce::String& extension);

    /** The file in the same folder whose name is the given name without its extension (what
        follows its last dot), followed by this extension: a.b.txt gives a.b plus the extension. */
    juce::File getFileWithExtension (const juce::File& file) const;

    const juce::String& getExtension() const noexcept { return extension; }

private:
    juce::String extension;
};

} // namespace file

namespace x58064_file
{

/** The user's text for a read code (0 to 27) or a write code (0 to 3), in the interface's
    language; empty for any other number. */
juce::String getReadErrorText (int code);
juce::String getWriteErrorText (int code);

} // namespace x58064_file
