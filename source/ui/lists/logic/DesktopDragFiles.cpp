/*
 * Writes dragged patterns or samples as files into a new private folder under the temporary
 * folder, and removes day-old ones. The two write functions drop numbers outside the library, make
 * the folder with mkdtemp, and name each file with fileNameFor. One taken list per drag keeps the
 * names in a folder apart. They return only the paths whose writer reported success. Every folder
 * made is recorded in one list for the process, which the test helpers read and clear. Cleanup at
 * start matches folders by prefix, owner and age instead.
 */
#include "ui/lists/logic/DesktopDragFiles.h"

#include "file/ContainerFiles.h"
#include "file/SampleFileExporter.h"
#include "file/ZipLibraryFile.h"
#include "platform/FileSystem.h"
#include "ui/lists/logic/ListCellTexts.h"

#include <stdlib.h>
#include <unistd.h>

namespace ui::desktopdrag
{
namespace
{
// Message thread only, like every drag.
juce::Array<juce::File>& folders()
{
    // Function-local static, built on first use and shared by all drags.
    static juce::Array<juce::File> made;
    return made;
}

// mkdtemp puts six letters or digits after it.
const char* const folderPrefix = "pindo-sample-drag-";
constexpr int folderSuffixLength = 6;

// A new folder that only this user can enter, with a name chosen and created in one step.
juce::File makePrivateFolder()
{
    // The path ends in six X's that mkdtemp replaces in place, which is why the pattern is a
    // std::string with writable data.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (folderPrefix + juce::String::repeatedString ("X", folderSuffixLength))
                       .getFullPathName().toStdString();
    // On failure a default File is returned, which writeFiles treats as no folder.
    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    // mkdtemp has written the created name into the pattern.
    const juce::File folder (pattern);
    folders().add (folder);
    return folder;
}

juce::String legalCharacters (const juce::String& name)
{
    juce::String legal;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Separators, characters below 0x20 and DEL become spaces: "a/b" gives "a b".
        const bool separatorOrControl = c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
        legal += separatorOrControl ? juce::String (" ") : juce::String::charToString (c);
    }
    return legal.trim();
}

juce::String withoutExtension (const juce::String& name)
{
    const auto lastDot = name.lastIndexOfChar ('.');
    // A dot at position 0 is kept, so ".wav" stays whole while "kick.v2" gives "kick".
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

template <typename Write>
juce::StringArray writeFiles (const std::vector<int>& numbers, int count, Write&& write)
{
    // Out-of-range numbers are dropped before a folder is made, so a drag with none valid leaves
    // no folder behind.
    std::vector<int> inRange;
    for (const int number : numbers)
        if (number >= 0 && number < count)
            inRange.push_back (number);
    if (inRange.empty())
        return {};

    const auto folder = makePrivateFolder();
    if (folder == juce::File())
        return {};

    // `taken` is shared by every item of this drag. A name stays taken even when its file fails to
    // write.
    juce::StringArray taken, paths;
    for (const int number : inRange)
        if (const auto file = write (folder, number, taken); file != juce::File())
            paths.add (file.getFullPathName());
    return paths;
}
} // namespace

juce::String fileNameFor (const juce::String& recordName, const juce::String& fallback,
                          const juce::String& extension, juce::StringArray& taken)
{
    // trimEnd runs after the extension is removed, because "kick .wav" would otherwise leave "kick
    // ".
    auto base = withoutExtension (legalCharacters (recordName)).trimEnd();
    if (base.isEmpty())
        base = fallback;
    // The 16 spare bytes beyond the extension leave room for a copy suffix such as " (12)", which
    // is added after the cut.
    base = platform::cutToUtf8Bytes (base, platform::maxFileNameBytes - 16 - static_cast<size_t> (extension.getNumBytesAsUTF8()));

    auto name = base + extension;
    // Two samples named "Kick" give "Kick.wav" and then "Kick (2).wav".
    for (int copy = 2; taken.contains (name); ++copy)
        name = base + " (" + juce::String (copy) + ")" + extension;

    taken.add (name);
    return name;
}

juce::StringArray writeProgramFiles (const x58064_data::LibraryData& library, const std::vector<int>& numbers)
{
    return writeFiles (numbers, x58064_data::numLibraryPrograms, [&library] (const juce::File& folder, int number, juce::StringArray& taken) {
        const auto& program = library.getProgramData (number);
        const auto file = folder.getChildFile (fileNameFor (program.information.name, "Pattern " + celltexts::programNumber (number),
                                                            x58064_file::programFileExtension, taken));
        // A writer result of 0 counts as success; any other result leaves the file out of the
        // paths.
        return x58064_file::ProgramFileWriter (program).write (file) == 0 ? file : juce::File();
    });
}

juce::StringArray writeSampleFiles (const x58064_data::LibraryData& library, const std::vector<int>& numbers)
{
    return writeFiles (numbers, x58064_data::numLibrarySamples, [&library] (const juce::File& folder, int number, juce::StringArray& taken) {
        const auto& sample = library.getSampleData (number);
        const auto file = folder.getChildFile (fileNameFor (sample.information.getName(), "Sample " + celltexts::sampleNumber (number),
                                                            ".wav", taken));
        return x58064_file::SampleFileExporter (sample).write (file) == 0 ? file : juce::File();
    });
}

bool isLeftoverFolder (const platform::FolderEntry& entry, uid_t user, juce::Time now)
{
    const auto suffix = entry.name.fromFirstOccurrenceOf (folderPrefix, false, false);
    // The name must be the prefix followed by exactly six ASCII letters or digits.
    const bool namedAsOurs = entry.name.startsWith (folderPrefix) && suffix.length() == folderSuffixLength
                          && suffix.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return namedAsOurs && entry.isFolder && entry.owner == user && now - entry.modified > juce::RelativeTime::days (1);
}

int removeLeftoverFolders (const juce::File& temporaryFolder, juce::Time now)
{
    // The user is checked against each entry's owner and passed on to removeFolderTree.
    const auto user = ::getuid();
    int removed = 0;
    // The listing is already filtered by prefix, but isLeftoverFolder still checks the whole name,
    // the type, the owner and the age.
    for (const auto& entry : platform::listFolder (temporaryFolder, folderPrefix))
        if (isLeftoverFolder (entry, user, now) && platform::removeFolderTree (temporaryFolder, entry.name, user))
            ++removed;
    return removed;
}

void removeFoldersForTesting()
{
    // Deletes every recorded folder, then clears the list, so a second call finds nothing to
    // delete.
    for (const auto& folder : folders())
        folder.deleteRecursively();
    folders().clear();
}

juce::Array<juce::File> getFolders()
{
    // Returned by value, so callers get a copy of the list.
    return folders();
}
} // namespace ui::desktopdrag
