#include "file/PresetFileManager.h"

#include "application/PreferencesData.h"
#include "data/PresetData.h"
#include "data/XmlFromOutside.h"
#include "data/XmlText.h"
#include "file/ContainerFiles.h"
#include "file/ZipLibraryFile.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace x58064_file
{
namespace
{
const char* const indexRootTag = "qarnet2_PresetInformation";
const char* const presetTag = "Preset";
const char* const dataIDTag = "DataID";
const char* const fileTag = "File";

const char* const fallbackStem = "Preset";

// Index files larger than this are not ours: each entry takes a hundred bytes or so.
constexpr size_t maxIndexBytes = 4 * 1024 * 1024;

// How often an installation looks for another free name when the one it found was taken before
// its file was in place: each time something else came first.
constexpr int maxNameAttempts = 16;

// The most a preset file may hold: no more than its entries may inflate to.
constexpr size_t maxPresetFileBytes = file::MemoryBasedZipUncompressor::defaultMaxTotalBytes;

juce::String textOfChild (const juce::XmlElement& entry, const char* name)
{
    const auto* child = data::findChildIgnoringCase (entry, name);
    return child != nullptr ? child->getAllSubText() : juce::String();
}

// True when the source (links followed) is the very file at the target inside the preset folder.
// A link there is never the source: it is replaced, never written through.
bool isSameFileOnDisk (const juce::File& source, const juce::File& target)
{
    struct stat first {}, second {};
    return ::stat (source.getFullPathName().toRawUTF8(), &first) == 0
        && ::lstat (target.getFullPathName().toRawUTF8(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Every file the manager writes lies in the preset folder, where a symbolic link (put there by
// another program or by hand) is replaced itself, never written through to a file elsewhere.
platform::ReplaceStatus replaceInFolder (const juce::File& target, const void* data, size_t size)
{
    return platform::replaceFileContent (target, data, size, platform::Links::replaceTheLink);
}

// The identifier with separators, control characters and a leading "~" replaced, cut so that the
// suffix and the extension still fit. Each character replaced is one byte, as is "_": the cut can
// come first, so that an identifier of any length costs no more than the name it gives.
juce::String makeFileName (const juce::String& dataID, const juce::String& suffix)
{
    const auto ending = suffix + installedPresetFileExtension;
    const auto fitting = platform::cutToUtf8Bytes (dataID, platform::maxFileNameBytes - ending.getNumBytesAsUTF8());

    juce::String stem;
    stem.preallocateBytes (fitting.getNumBytesAsUTF8());
    for (auto character : fitting)
    {
        const bool unfit = character == '/' || character == '\\' || character < 0x20 || character == 0x7f;
        stem += juce::String::charToString (unfit ? juce::juce_wchar ('_') : character);
    }

    if (stem.startsWithChar ('~'))
        stem = "_" + stem.substring (1);
    if (stem.isEmpty() || stem == "." || stem == "..")
        stem = fallbackStem;

    return stem + ending;
}

std::unique_ptr<juce::XmlElement> makeEmptyIndex() { return std::make_unique<juce::XmlElement> (indexRootTag); }

juce::XmlElement* appendEntry (juce::XmlElement& index, const juce::String& dataID, const juce::String& fileName)
{
    auto* entry = index.createNewChildElement (presetTag);
    data::addTextChild (*entry, dataIDTag, dataID);
    data::addTextChild (*entry, fileTag, fileName);
    return entry;
}

// The preset's data identifier when the bytes are a readable preset file.
std::optional<juce::String> readDataID (const juce::MemoryBlock& bytes)
{
    x58064_data::PresetData preset;
    if (PresetFileReader (preset).readFromMemory (bytes.getData(), bytes.getSize()) != file::ReadErrorNoError)
        return std::nullopt;
    return preset.information.dataID;
}

bool existsInFolder (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

//==============================================================================
PresetFileManager::PresetFileManager()
    : PresetFileManager (x58064_preferences::PreferencesData::getPreferencesFolder().getChildFile (presetDataFolderName))
{
}

PresetFileManager::PresetFileManager (const juce::File& presetFolder) : folder (presetFolder)
{
    loadIndex();
}

PresetFileManager::~PresetFileManager() = default;

juce::File PresetFileManager::getPresetDataFolder() const
{
    if (folder.getFullPathName().isEmpty() || platform::getFileKind (folder) == platform::FileKind::missing)
        folder.createDirectory();
    return folder;
}

juce::File PresetFileManager::getIndexFile() const
{
    return getPresetDataFolder().getChildFile (presetIndexFileName);
}

void PresetFileManager::loadIndex()
{
    juce::MemoryBlock bytes;
    if (platform::readWholeFile (getIndexFile(), bytes, maxIndexBytes) == platform::ReadStatus::ok)
    {
        auto parsed = data::parseXmlFromOutside (bytes.getData(), bytes.getSize());
        if (parsed != nullptr && parsed->getTagName().equalsIgnoreCase (indexRootTag))
        {
            index = std::move (parsed);
            if (listsAnyOf (findPresetFiles()))
                return;
        }
    }

    index = rebuildIndexFromFolder();
}

juce::Array<juce::File> PresetFileManager::findPresetFiles() const
{
    juce::Array<juce::File> found;
    for (const auto& file : getPresetDataFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + installedPresetFileExtension,
                                                                  juce::File::FollowSymlinks::no))
    {
        // Only the files an installation writes: regular files, never a link to somewhere else.
        if (! file.isSymbolicLink() && resolveFileName (file.getFileName()) == file)
            found.add (file);
    }
    return found;
}

bool PresetFileManager::listsAnyOf (const juce::Array<juce::File>& presetFiles) const
{
    // An index that names none of the preset files there are is not theirs (emptied, or another
    // folder's): so is an empty one only while there are none.
    if (presetFiles.isEmpty())
        return true;

    std::set<juce::String> names;
    for (const auto& file : presetFiles)
        names.insert (file.getFileName());
    for (const auto* entry : index->getChildIterator())
        if (names.count (textOfChild (*entry, fileTag)) != 0)
            return true;
    return false;
}

bool PresetFileManager::holdsPresetFile (const void* data, size_t size) const
{
    for (const auto& file : findPresetFiles())
    {
        juce::MemoryBlock bytes;
        if (file.getSize() == static_cast<juce::int64> (size) && platform::readWholeFile (file, bytes, size) == platform::ReadStatus::ok
            && bytes.matches (data, size))
            return true;
    }
    return false;
}

std::unique_ptr<juce::XmlElement> PresetFileManager::rebuildIndexFromFolder() const
{
    struct Found
    {
        juce::Time modified;
        juce::String name, dataID;
    };
    std::vector<Found> found;

    for (const auto& file : findPresetFiles())
    {
        juce::MemoryBlock bytes;
        if (platform::readWholeFile (file, bytes, maxPresetFileBytes) != platform::ReadStatus::ok)
            continue;
        if (const auto dataID = readDataID (bytes))
            found.push_back ({ file.getLastModificationTime(), file.getFileName(), *dataID });
    }

    // Installation order as well as the files tell it: the oldest first.
    std::sort (found.begin(), found.end(), [] (const Found& a, const Found& b)
               { return a.modified != b.modified ? a.modified < b.modified : a.name < b.name; });

    auto rebuilt = makeEmptyIndex();
    juce::StringArray dataIDs;
    for (const auto& preset : found)
    {
        // One entry for each identifier, as an installation keeps it.
        if (dataIDs.contains (preset.dataID, true))
            continue;
        dataIDs.add (preset.dataID);
        appendEntry (*rebuilt, preset.dataID, preset.name);
    }
    return rebuilt;
}

bool PresetFileManager::saveIndex() const
{
    const auto text = data::xmlToText (*index);
    return replaceInFolder (getIndexFile(), text.toRawUTF8(), text.getNumBytesAsUTF8())
        == platform::ReplaceStatus::replaced;
}

int PresetFileManager::getNumPresets() const
{
    int count = 0;
    for (const auto* entry : index->getChildIterator())
        count += entry->isTextElement() ? 0 : 1;
    return count;
}

const juce::XmlElement* PresetFileManager::getEntry (int number) const
{
    // The parser keeps the text between the elements; only elements are entries.
    for (const auto* entry : index->getChildIterator())
        if (! entry->isTextElement() && number-- == 0)
            return entry;
    return nullptr;
}

juce::String PresetFileManager::getPresetFileName (int number) const
{
    const auto* entry = getEntry (number);
    if (entry == nullptr)
        return {};

    const auto name = textOfChild (*entry, fileTag);
    return resolveFileName (name) != juce::File() ? name : juce::String();
}

juce::File PresetFileManager::getPresetFile (int number) const
{
    return resolveFileName (getPresetFileName (number));
}

bool PresetFileManager::hasPreset (const juce::String& dataID) const
{
    return findEntry (dataID) != nullptr;
}

const juce::XmlElement* PresetFileManager::findEntry (const juce::String& dataID) const
{
    for (const auto* entry : index->getChildIterator())
        if (const auto* id = data::findChildIgnoringCase (*entry, dataIDTag); id != nullptr && id->getAllSubText().equalsIgnoreCase (dataID))
            return entry;
    return nullptr;
}

juce::File PresetFileManager::resolveFileName (const juce::String& name) const
{
    // One plain name: no separator, nothing that getChildFile reads as a path of its own.
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\") || name.startsWithChar ('~')
        || name.containsChar (0))
        return {};

    const auto file = folder.getChildFile (name);
    return file.getParentDirectory() == folder ? file : juce::File();
}

juce::String PresetFileManager::makeInstalledFileName (const juce::String& dataID)
{
    return makeFileName (dataID, {});
}

juce::String PresetFileManager::makeUnusedFileName (const juce::String& dataID, const juce::File& source) const
{
    // Identifiers that differ only in characters a name cannot hold would share a file: the later
    // one gets a number. So does a name that something in the folder has which the index does not
    // list (a damaged preset, a file put there by hand): an installation never overwrites, nor
    // after a failure removes, what it did not write itself. The source itself is no obstacle.
    const auto isUsed = [this, &source] (const juce::String& name)
    {
        for (const auto* entry : index->getChildIterator())
            if (textOfChild (*entry, fileTag).equalsIgnoreCase (name))
                return true;
        const auto file = folder.getChildFile (name);
        return existsInFolder (file) && ! isSameFileOnDisk (source, file);
    };

    auto name = makeInstalledFileName (dataID);
    for (int number = 2; isUsed (name); ++number)
        name = makeFileName (dataID, " " + juce::String (number));
    return name;
}

//==============================================================================
bool PresetFileManager::importPresetFile (const juce::File& file)
{
    // The bytes are read once: those that were checked are those installed.
    juce::MemoryBlock bytes;
    if (platform::readWholeFile (file, bytes, maxPresetFileBytes) != platform::ReadStatus::ok)
        return false;

    const auto dataID = readDataID (bytes);
    return dataID.has_value() && installBytes (file, bytes, *dataID);
}

bool PresetFileManager::installBytes (const juce::File& source, const juce::MemoryBlock& bytes, const juce::String& dataID)
{
    const auto presetFolder = getPresetDataFolder();

    if (const auto* entry = findEntry (dataID))
    {
        // Replaced in place, safely: a failed copy keeps the installed preset.
        const auto target = resolveFileName (textOfChild (*entry, fileTag));
        if (target == juce::File())
            return false;
        if (isSameFileOnDisk (source, target))
            return true;
        return replaceInFolder (target, bytes.getData(), bytes.getSize()) == platform::ReplaceStatus::replaced;
    }

    // A name that is free now may be taken before the file is in place (another program, a
    // second start): the file then goes under the next free name, never over what came first.
    juce::String name;
    juce::File target;
    bool isSource = false;
    for (int attempt = 0;; ++attempt)
    {
        name = makeUnusedFileName (dataID, source);
        target = presetFolder.getChildFile (name);
        if (target.getParentDirectory() != presetFolder || attempt == maxNameAttempts)
            return false;

        isSource = isSameFileOnDisk (source, target);
        const auto created = isSource ? platform::CreateStatus::created
                                      : platform::createFileWithContent (target, bytes.getData(), bytes.getSize());
        if (created == platform::CreateStatus::created)
            break;
        if (created != platform::CreateStatus::nameTaken)
            return false;
    }

    auto* entry = appendEntry (*index, dataID, name);
    if (saveIndex())
        return true;

    // The index on disk does not list it: take it back, so that memory and disk agree. The file
    // was made by this installation (its name was free), unless it is the source itself.
    index->removeChildElement (entry, true);
    if (! isSource)
        platform::removeFile (target);
    return false;
}

bool PresetFileManager::importPresetFromMemory (const void* data, size_t size)
{
    // A temporary file of our own, made exclusively in the user's own folder: nobody else can
    // have it open or have put something in its place.
    auto pattern = getPresetDataFolder().getChildFile (".install-XXXXXX").getFullPathName().toStdString();
    const auto descriptor = ::mkstemp (pattern.data());
    if (descriptor < 0)
        return false;

    const juce::File temporary (pattern);
    const auto* bytes = static_cast<const char*> (data);
    bool written = true;
    for (size_t done = 0; done < size && written;)
    {
        const auto result = ::write (descriptor, bytes + done, size - done);
        written = result > 0;
        done += written ? static_cast<size_t> (result) : 0;
    }
    written = ::close (descriptor) == 0 && written;

    const auto installed = written && importPresetFile (temporary);
    ::unlink (pattern.c_str());
    return installed;
}

bool PresetFileManager::deletePresetDataFolder()
{
    if (platform::getFileKind (folder) != platform::FileKind::folder)
        return false;

    index = makeEmptyIndex();
    return folder.deleteRecursively();
}
} // namespace x58064_file
