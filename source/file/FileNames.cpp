/*
 * Derives file names and kinds from path strings. It finds extensions, maps an extension to the
 * library file kind it stands for, builds a file directly inside a folder, and makes item base
 * names with fallbacks. It also finds the first free "(n)" name for keeping both files. Only
 * makeKeepBothFile touches the file system, probing candidates until one is missing.
 */
#include "file/FileNames.h"

#include "file/ZipLibraryFile.h"
#include "platform/FileSystem.h"

namespace x58064_file
{
juce::String getPathExtension (const juce::String& path)
{
    // With no "/", lastIndexOfChar gives -1, so the whole path is the name; "a.b/c" gives "c",
    // which has no extension.
    const auto name = path.substring (path.lastIndexOfChar ('/') + 1);
    const auto lastDot = name.lastIndexOfChar ('.');
    return lastDot >= 0 ? name.substring (lastDot) : juce::String();
}

LibraryFileKind getLibraryFileKind (const juce::String& path)
{
    const auto extension = getPathExtension (path);

    if (extension.equalsIgnoreCase (libraryFileExtension))
        return LibraryFileKind::library;
    if (extension.equalsIgnoreCase (programFileExtension))
        return LibraryFileKind::program;
    if (extension.equalsIgnoreCase (sampleFileExtension))
        return LibraryFileKind::sample;
    if (extension.equalsIgnoreCase (presetFileExtension))
        return LibraryFileKind::preset;
    return LibraryFileKind::none;
}

juce::File fileInFolder (const juce::File& folder, const juce::String& name)
{
    // Adding "/" only when it is missing keeps the root "/" from becoming "//".
    auto path = folder.getFullPathName();
    if (! path.endsWithChar ('/'))
        path << '/';
    return juce::File (path + name);
}

juce::String makeItemFileBaseName (const juce::String& itemName, const juce::String& fallback)
{
    // "My.Kit" becomes "My Kit", so the extension added later is the name's only dot.
    const auto baseName = juce::File::createLegalFileName (itemName).replaceCharacter ('.', ' ');
    return baseName.trim().isEmpty() ? fallback : baseName;
}

juce::String makeFallbackProgramName (int programNumber)
{
    return "Pattern " + juce::String (programNumber + 1);
}

juce::String makeFallbackSampleName (int sampleNumber)
{
    return "Sample " + juce::String (sampleNumber).paddedLeft ('0', 3);
}

juce::File makeKeepBothFile (const juce::File& target, const juce::String& extension)
{
    const auto folder = target.getParentDirectory();
    const auto name = target.getFileName();
    // suffix is the extension as spelled in the name (".QARNETSMPL" keeps its case), or empty when
    // the name lacks that extension.
    auto prefix = name.endsWithIgnoreCase (extension) ? name.dropLastCharacters (extension.length()) : name;
    const auto suffix = name.substring (prefix.length());

    // A name that ends in a number in brackets counts on from it: "Kick(4)" is followed by "Kick(5)".
    int number = 1;
    if (prefix.trim().endsWithChar (')'))
    {
        const auto open = prefix.lastIndexOfChar ('(');
        const auto close = prefix.lastIndexOfChar (')');
        const auto digits = prefix.substring (open + 1, close);

        // open > 0 leaves a name that is only "(4)" whole; the limit of 9 digits keeps getIntValue
        // within int.
        if (open > 0 && close > open && digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789"))
        {
            number = digits.getIntValue();
            prefix = prefix.substring (0, open);
        }
    }

    for (;;)
    {
        // number is incremented before use, so a name without brackets starts trying at "(2)".
        const auto candidate = fileInFolder (folder, prefix + "(" + juce::String (++number) + ")" + suffix);
        if (platform::getFileKind (candidate) == platform::FileKind::missing)
            return candidate;
    }
}
} // namespace x58064_file
