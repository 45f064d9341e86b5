// Feeds arbitrary bytes to the preset folder as its index file. Whatever the index says, every
// file the manager names must lie directly in the preset folder, and so must the name it would
// give a preset of every identifier the index holds.

#include "data/XmlFromOutside.h"
#include "file/PresetFileManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "preset index: %s\n", what);
        std::abort();
    }
}

const juce::File& presetFolder()
{
    static const juce::File folder = []
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("fuzz-preset-index-XXXXXX").getFullPathName().toStdString();
        requireThat (::mkdtemp (pattern.data()) != nullptr, "scratch folder");
        return juce::File (pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& folder = presetFolder();
    const auto indexFile = folder.getChildFile (x58064_file::presetIndexFileName);
    requireThat (indexFile.replaceWithData (data, size) || size == 0, "index written");
    if (size == 0)
        indexFile.deleteFile();

    x58064_file::PresetFileManager manager (folder);

    for (int i = 0; i <= manager.getNumPresets(); ++i)
    {
        const auto file = manager.getPresetFile (i);
        requireThat (file == juce::File() || file.getParentDirectory() == folder, "listed file inside the folder");
        requireThat (manager.getPresetFileName (i).isEmpty() == (file == juce::File()), "name and file agree");
    }

    // The identifiers the index holds, read as the manager reads them.
    if (const auto root = data::parseXmlFromOutside (data, size))
    {
        for (const auto* entry : root->getChildIterator())
        {
            for (const auto* child : entry->getChildIterator())
            {
                const auto name = x58064_file::PresetFileManager::makeInstalledFileName (child->getAllSubText());
                requireThat (folder.getChildFile (name).getParentDirectory() == folder, "installed name inside the folder");
                requireThat (name.getNumBytesAsUTF8() <= 255, "installed name fits");
            }
        }
    }
    return 0;
}
