#include "file/SampleFileExporter.h"

#include "platform/FileSystem.h"

namespace x58064_file
{
namespace
{
constexpr int writeSucceeded = 0;
constexpr int cannotReplace = 1;
constexpr int cannotOpen = 2;
constexpr int cannotWrite = 3;
} // namespace

int SampleFileExporter::write (const juce::File& file)
{
    const auto kind = platform::getFileKind (file);
    if (file.getFullPathName().isEmpty() || kind == platform::FileKind::folder || kind == platform::FileKind::other)
        return cannotOpen;

    juce::MemoryOutputStream wav;
    if (! source.writeWav (wav))
        return cannotWrite;

    switch (platform::replaceFileContent (file, wav.getData(), wav.getDataSize()))
    {
        case platform::ReplaceStatus::replaced:             return writeSucceeded;
        case platform::ReplaceStatus::targetNotReplaceable: return cannotReplace;
        case platform::ReplaceStatus::cannotCreate:         return cannotOpen;
        case platform::ReplaceStatus::cannotWrite:          return cannotWrite;
    }
    return cannotWrite;
}
} // namespace x58064_file
