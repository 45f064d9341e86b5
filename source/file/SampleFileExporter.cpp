#include "file/SampleFileExporter.h"

#include "platform/FileSystem.h"

namespace x58064_file
{
int SampleFileExporter::write (const juce::File& file)
{
    const auto kind = platform::getFileKind (file);
    if (file.getFullPathName().isEmpty() || kind == platform::FileKind::folder || kind == platform::FileKind::other)
        return file::WriteErrorOpenFile;

    juce::MemoryOutputStream wav;
    if (! source.writeWav (wav))
        return file::WriteErrorWriteData;

    switch (platform::replaceFileContent (file, wav.getData(), wav.getDataSize()))
    {
        case platform::ReplaceStatus::replaced:             return file::WriteErrorNoError;
        case platform::ReplaceStatus::targetNotReplaceable: return file::WriteErrorDeleteFile;
        case platform::ReplaceStatus::cannotCreate:         return file::WriteErrorOpenFile;
        case platform::ReplaceStatus::cannotWrite:          return file::WriteErrorWriteData;
    }
    return file::WriteErrorWriteData;
}
} // namespace x58064_file
