#pragma once

#include <juce_core/juce_core.h>

#include <dirent.h>
#include <stdlib.h>

#include <string>

namespace testsupport
{

/** A fresh, empty folder under the system's temporary folder, removed with everything in it when
    the object goes. */
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp picks the name and creates the folder in one step, so tests running in
        // parallel never share a folder.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("librarian-test-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& get() const { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    /** Names of everything in the folder (hidden files and dangling links included), sorted. */
    juce::StringArray listNames() const
    {
        juce::StringArray names;

        if (auto* directory = ::opendir (folder.getFullPathName().toRawUTF8()))
        {
            while (const auto* entry = ::readdir (directory))
                if (juce::String name (entry->d_name); name != "." && name != "..")
                    names.add (name);

            ::closedir (directory);
        }

        names.sort (false);
        return names;
    }

private:
    juce::File folder;
};

} // namespace testsupport
