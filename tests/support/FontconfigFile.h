#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** Writes a fontconfig configuration that knows only the fonts in these folders (with the
    system's rules for families such as sans-serif) into the folder given, with its cache there
    too, and returns the file. */
inline juce::File writeFontconfigFile (const juce::File& folder, const juce::StringArray& fontFolders)
{
    juce::String text ("<?xml version=\"1.0\"?>\n<fontconfig>\n");
    for (const auto& fontFolder : fontFolders)
        text << "  <dir>" << fontFolder << "</dir>\n";
    text << "  <cachedir>" << folder.getChildFile ("fontconfig-cache").getFullPathName() << "</cachedir>\n"
         << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
         << "</fontconfig>\n";

    const auto file = folder.getChildFile ("fonts.conf");
    file.replaceWithText (text);
    return file;
}
} // namespace testsupport
