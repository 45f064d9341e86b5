/*
 * Builds the sample's whole WAV in memory and hands the bytes to writeWholeFile, which decides the
 * final result.
 */
#include "file/SampleFileExporter.h"

#include "platform/FileSystem.h"

namespace x58064_file
{
int SampleFileExporter::write (const juce::File& file)
{
    const auto kind = platform::getFileKind (file);
    // An empty path, a folder or a device is rejected before any WAV is made.
    if (file.getFullPathName().isEmpty() || kind == platform::FileKind::folder || kind == platform::FileKind::other)
        return file::WriteErrorOpenFile;

    juce::MemoryOutputStream wav;
    if (! source.writeWav (wav))
        return file::WriteErrorWriteData;

    return file::writeWholeFile (file, wav.getData(), wav.getDataSize());
}
} // namespace x58064_file
