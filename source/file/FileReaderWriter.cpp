/*
 * Maps platform file-replacement outcomes onto write codes, gives chosen files the extension their
 * kind expects, and turns read and write codes into texts for the user. The texts come from two
 * static key tables indexed by the code. Each key is looked up through CQLXResource only when the
 * code is in range.
 */
#include "file/FileReaderWriter.h"

#include "application/CQLXResource.h"
#include "file/FileNames.h"
#include "platform/FileSystem.h"

#include <array>

namespace file
{

int writeWholeFile (const juce::File& file, const void* data, std::size_t size)
{
    // Each ReplaceStatus maps to exactly one WriteErrorCode; a new status needs its own case here.
    switch (platform::replaceFileContent (file, data, size))
    {
        case platform::ReplaceStatus::replaced:             return WriteErrorNoError;
        case platform::ReplaceStatus::targetNotReplaceable: return WriteErrorDeleteFile;
        case platform::ReplaceStatus::cannotCreate:         return WriteErrorOpenFile;
        case platform::ReplaceStatus::cannotWrite:          return WriteErrorWriteData;
    }

    // Reached only by a status value outside the four cases, which is reported as a failed write.
    return WriteErrorWriteData;
}

// "qarnetlib" and ".qarnetlib" both give ".qarnetlib".
FileExtensionChecker::FileExtensionChecker (const juce::String& extensionToUse)
    : extension (extensionToUse.startsWithChar ('.') ? extensionToUse : "." + extensionToUse)
{
}

juce::File FileExtensionChecker::getFileWithExtension (const juce::File& file) const
{
    const auto name = file.getFileName();
    const auto lastDot = name.lastIndexOfChar ('.');
    // A dot at position 0 counts too: ".hidden" keeps an empty base name and becomes just the
    // extension.
    const auto baseName = lastDot >= 0 ? name.substring (0, lastDot) : name;
    // Not getSiblingFile: that would read a name starting with "~" as a home folder.
    return x58064_file::fileInFolder (file.getParentDirectory(), baseName + extension);
}

} // namespace file

namespace x58064_file
{

namespace
{

template <std::size_t size>
juce::String textOfKey (const std::array<const char*, size>& keys, int code)
{
    // Negative and too-large codes give an empty string instead of indexing past the table.
    if (code < 0 || static_cast<std::size_t> (code) >= keys.size())
        return {};

    return CQLXResource::GetLocalizableString (keys[static_cast<std::size_t> (code)]);
}

} // namespace

juce::String getReadErrorText (int code)
{
    // Indexed by file::ReadErrorCode.
    static const std::array<const char*, 28> keys {
        localisedTextKey ("ReadErrorNoError"),
        localisedTextKey ("ReadErrorOpenFile"),
        localisedTextKey ("ReadErrorCancelled"),
        localisedTextKey ("ReadErrorInvalidType"),
        localisedTextKey ("ReadErrorInvalidType1"),
        localisedTextKey ("ReadErrorInvalidType2"),
        localisedTextKey ("ReadErrorInvalidType3"),
        localisedTextKey ("ReadErrorInvalidType4"),
        localisedTextKey ("ReadErrorInvalidType5"),
        localisedTextKey ("ReadErrorInvalidType6"),
        localisedTextKey ("ReadErrorInvalidType7"),
        localisedTextKey ("ReadErrorInvalidType8"),
        localisedTextKey ("ReadErrorReadData"),
        localisedTextKey ("ReadErrorInvalidProgramNumber"),
        localisedTextKey ("ReadErrorInvalidSampleNumber"),
        localisedTextKey ("ReadErrorDifferentTargetDevice"),
        localisedTextKey ("ReadErrorFailedToUncompressZipFile"),
        localisedTextKey ("ReadErrorFailedToParseXmlDocument"),
        localisedTextKey ("ReadErrorInvalidXmlDocument"),
        localisedTextKey ("ReadErrorProgramDataMissing"),
        localisedTextKey ("ReadErrorSampleDataMissing"),
        localisedTextKey ("ReadErrorPresetInformationMissing"),
        localisedTextKey ("ReadErrorFailedToReadProgramBinary"),
        localisedTextKey ("ReadErrorFailedToReadSampleBinary"),
        localisedTextKey ("ReadErrorFailedToReadProgramInformation"),
        localisedTextKey ("ReadErrorFailedToReadSampleInformation"),
        localisedTextKey ("ReadErrorFailedToReadPresetInformation"),
        localisedTextKey ("ReadErrorFailedToImportPresetData"),
    };

    return textOfKey (keys, code);
}

juce::String getWriteErrorText (int code)
{
    // Indexed by file::WriteErrorCode.
    static const std::array<const char*, 4> keys {
        localisedTextKey ("WriteErrorNoError"),
        localisedTextKey ("WriteErrorDeleteFile"),
        localisedTextKey ("WriteErrorOpenFile"),
        localisedTextKey ("WriteErrorWriteData"),
    };

    return textOfKey (keys, code);
}

} // namespace x58064_file
