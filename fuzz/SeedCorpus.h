#pragma once

// Shared by the seeds_NAME programs, which write a fuzz target's seed corpus into the folder named
// on their command line.

#include <juce_core/juce_core.h>

#include <iostream>
#include <optional>

namespace seedcorpus
{

/** The folder named by the only argument, created when missing; nothing, after saying why, when
    the command line is wrong or the folder cannot be made. */
inline std::optional<juce::File> folderFromCommandLine (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "seeds") << " FOLDER\n";
        return std::nullopt;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return std::nullopt;
    }

    return folder;
}

/** Writes each text into the folder as STEM0.EXTENSION, STEM1.EXTENSION and so on. */
inline bool writeTexts (const juce::File& folder, const juce::String& stem, const juce::String& extension,
                        const juce::StringArray& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        if (! folder.getChildFile (stem + juce::String (i) + extension).replaceWithText (texts[i]))
            return false;
    return true;
}

} // namespace seedcorpus
