#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// How the file commands tell kinds of files apart and name the files they write. Paths are the
// system's: the name of a file is what follows the last "/".
namespace x58064_file
{
/** The older editor's library files. */
const char* const toneDrafterFileExtension = ".qarnet_all";

enum class LibraryFileKind
{
    none,
    library, ///< ".qarnetlib"
    program, ///< ".qarnetpatt"
    sample,  ///< ".qarnetsmpl"
    preset   ///< ".qarnetpreset"
};

/** The extension of a path: the part from the last "." of its file name on, dot included; empty
    when the name has no dot (a dot in a folder name does not count). */
juce::String getPathExtension (const juce::String& path);

/** The kind whose extension the path carries, ignoring letter case. */
LibraryFileKind getLibraryFileKind (const juce::String& path);

/** The file of that name directly inside the folder. Unlike juce::File::getChildFile, a name that
    starts with "~" stays a name in the folder and ".." is not resolved: callers pass one name. */
juce::File fileInFolder (const juce::File& folder, const juce::String& name);

/** The base name of the file an item is saved to when several are saved into one folder: the
    item's name made a legal file name (the framework's rule: characters file names may not hold
    removed, at most 128 characters) with every "." replaced by a blank. A name left empty or
    blank by that gets the fallback ("Pattern 3", "Sample 012"), so that no file is named by its
    extension alone. */
juce::String makeItemFileBaseName (const juce::String& itemName, const juce::String& fallback);

/** The fallback names, with the number as the lists show it: patterns count from 1, samples
    from 000. */
juce::String makeFallbackProgramName (int programNumber);
juce::String makeFallbackSampleName (int sampleNumber);

/** For "No, keep both": the first file beside the target, named base name, "(2)", extension;
    base name, "(3)", extension; and so on, that does not exist. The base name is the target's
    name without the extension given; one that already ends in a number in brackets counts on
    from that number. Anything at a path counts as existing (a dangling link too). */
juce::File makeKeepBothFile (const juce::File& target, const juce::String& extension);
} // namespace x58064_file
