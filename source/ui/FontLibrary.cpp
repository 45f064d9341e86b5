/*
 * Keeps the application's fonts in a map keyed by name, alongside a default font. Lookups and
 * height changes on unknown keys are reported on standard output. A separate function picks the
 * Latin typeface from the installed families.
 */
#include "ui/FontLibrary.h"

#include <cstdio>

namespace ui
{
// Until setTypefaceName runs, the default font is the sans-serif default at sizeSteps[3] (18).
FontLibrary::FontLibrary()
    : typefaceName (juce::Font::getDefaultSansSerifFontName()),
      defaultFont (typefaceName, "Regular", sizeSteps[3])
{
}

const juce::Font& FontLibrary::getFont (const juce::String& key) const
{
    const auto found = fonts.find (key);

    // std::map nodes never move, so a returned reference stays valid across later addFont calls.
    if (found != fonts.end())
        return found->second;

    reportMissing (key);
    return defaultFont;
}

void FontLibrary::addFont (const juce::String& key, const juce::Font& font)
{
    // emplace leaves an existing entry untouched.
    fonts.emplace (key, font);
}

void FontLibrary::setFontHeight (const juce::String& key, float height)
{
    const auto found = fonts.find (key);

    if (found == fonts.end())
    {
        reportMissing (key);
        return;
    }

    // The stored font is changed in place, so references handed out by getFont see the new height.
    found->second.setHeight (height);
}

void FontLibrary::setTypefaceName (const juce::String& name)
{
    typefaceName = name;
    defaultFont = juce::Font (name, "Regular", sizeSteps[2]);
}

juce::String chooseLatinTypeface (const juce::StringArray& installedFamilies)
{
    // In order of preference.
    const char* const latinFamilies[] = { "Nimbus Sans", "Liberation Sans", "Arimo", "FreeSans", "DejaVu Sans", "Noto Sans" };

    // The first family in preference order that is installed wins; the match is exact and
    // case-sensitive.
    for (const char* family : latinFamilies)
        if (installedFamilies.contains (family))
            return family;

    return juce::Font::getDefaultSansSerifFontName();
}

juce::String latinTypeface()
{
    return chooseLatinTypeface (juce::Font::findAllTypefaceNames());
}

void FontLibrary::reportMissing (const juce::String& key)
{
    std::printf ("Font not found: %s\n", key.toRawUTF8());
    // Flushing makes the report appear at once, even when standard output is buffered.
    std::fflush (stdout);
}
} // namespace ui
