#pragma once

#include "data/Singleton.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace x58064_file
{
const char* const presetDataFolderName = "Preset Data";
const char* const presetIndexFileName = "PresetFileInformation.xml";

/** The preset folder: the presets the user installed, each a copy of its preset file, and the
    index "PresetFileInformation.xml" that lists them in installation order:

        <qarnet2_PresetInformation>
          <Preset><DataID>…</DataID><File>…</File></Preset>
          …

    The index in memory is the index of record: it is loaded once and written back, safely (a new
    file renamed over the old one), after every preset added. Data identifiers match ignoring
    letter case. An installed file is named from its preset's data identifier, reduced to one
    legal file name inside the folder; names in the index that are not such a name (say "../x")
    are never used. A symbolic link inside the folder is never written through: an installation or
    the index replaces the link itself.

    Message thread only.
*/
class PresetFileManager final : public Singleton<PresetFileManager>, public juce::DeletedAtShutdown
{
public:
    /** The folder "Preset Data" beside the preferences file. */
    PresetFileManager();

    /** Another folder (for tests and tools). The index is loaded from it at once. */
    explicit PresetFileManager (const juce::File& presetFolder);

    ~PresetFileManager() override;

    /** The preset folder, created when nothing is there (on every call); returned even when it
        cannot be created. */
    juce::File getPresetDataFolder() const;
    juce::File getIndexFile() const;

    /** Reads the index file. When there is none, or it is damaged (cut short, not well-formed, not
        a file, another root element than an index's, or naming none of the preset files in the
        folder while there are some), the index is made anew from the preset files in the folder:
        each one the preset reader reads is listed under its data identifier, the oldest first;
        damaged ones are left out. Nothing is written: the index file follows with the next preset
        added. */
    void loadIndex();

    /** Writes the index safely; false when it could not be written (the old file then stays). */
    bool saveIndex() const;

    int getNumPresets() const;

    /** The installed file's name of entry n (0-based), and that file in the folder. Empty for a
        missing entry, an entry without "File", and a name that is not one plain file name. */
    juce::String getPresetFileName (int index) const;
    juce::File getPresetFile (int index) const;

    bool hasPreset (const juce::String& dataID) const;

    /** True when a preset file in the folder, listed or not, holds exactly these bytes. */
    bool holdsPresetFile (const void* data, size_t size) const;

    /** Installs a preset file: read and checked as a preset, then copied into the folder,
        replacing the installed preset of the same data identifier or added as a new one (under a
        name nothing in the folder has; what takes that name first is never replaced). False when
        the file is not a readable preset or cannot be installed; the folder and the index then
        stay as they were. */
    bool importPresetFile (const juce::File& file);

    /** Installs a preset file held in memory (the built-in factory presets) through a temporary
        file of its own in the preset folder, which is removed afterwards in every case. */
    bool importPresetFromMemory (const void* data, size_t size);

    /** Removes the preset folder with everything in it and empties the index; false when there
        was no folder. */
    bool deletePresetDataFolder();

    /** The name an installed preset of this data identifier gets: the identifier with separators,
        control characters and a leading "~" replaced by "_", cut to fit a file name, followed by
        ".iqarnetpreset"; "Preset" stands in for an identifier that is empty, "." or "..". */
    static juce::String makeInstalledFileName (const juce::String& dataID);

private:
    const juce::XmlElement* getEntry (int number) const;
    const juce::XmlElement* findEntry (const juce::String& dataID) const;
    juce::File resolveFileName (const juce::String& name) const;
    juce::String makeUnusedFileName (const juce::String& dataID, const juce::File& source) const;
    juce::Array<juce::File> findPresetFiles() const;
    bool listsAnyOf (const juce::Array<juce::File>& presetFiles) const;
    std::unique_ptr<juce::XmlElement> rebuildIndexFromFolder() const;
    bool installBytes (const juce::File& source, const juce::MemoryBlock& bytes, const juce::String& dataID);

    juce::File folder;
    std::unique_ptr<juce::XmlElement> index;
};
} // namespace x58064_file
