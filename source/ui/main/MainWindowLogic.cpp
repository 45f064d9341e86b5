/*
 * Pure functions behind the main window: the title text, where the window opens, how the header's
 * memory bar looks, which desktop drops a page takes and what they do, and how the sample pane
 * splits its height. Each takes plain values and returns a value or a small struct, reading no
 * component or global state, so callers such as PageComponent and MemoryBar only apply the result.
 * Drops are decided in two steps: pageAcceptsFiles while files are dragged over a page,
 * dropActionFor when they are released.
 */
#include "ui/main/MainWindowLogic.h"

#include <cmath>

namespace ui::mainwindow
{
juce::String fileNameOfPath (const juce::String& path)
{
    // Only "/" splits the path. A path with no "/" comes back whole, because fromLastOccurrenceOf
    // returns the whole string when the substring is not found: "/a/b/lib.qarnetlib" gives
    // "lib.qarnetlib", "lib" gives "lib".
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String composeTitle (const juce::String& applicationText, const juce::String& untitledText,
                           const juce::String& modifiedMark, const juce::String& savedFilePath, bool edited)
{
    // Example: "App", "Untitled", "*", "/x/song.qarnetlib" and edited true give "App -
    // song.qarnetlib*".
    auto title = applicationText + " - " + (savedFilePath.isEmpty() ? untitledText : fileNameOfPath (savedFilePath));
    if (edited)
        title << modifiedMark;
    return title;
}

Placement placeMainWindow (juce::Point<int> storedPosition, int storedHeight, int currentWidth,
                           const std::vector<juce::Rectangle<int>>& screenAreas, juce::Rectangle<int> centreArea)
{
    // Either coordinate below 0 means there is no stored position. The stored height is then used
    // as it is, and limitsApply stays false.
    if (storedPosition.x < 0 || storedPosition.y < 0)
        return { centreArea.withSizeKeepingCentre (currentWidth, storedHeight), true, false };

    // The width is always storedWidth and the height is clamped: a stored 700 becomes 650, a
    // stored 500 becomes 620.
    const juce::Rectangle<int> stored { storedPosition.x, storedPosition.y, storedWidth,
                                        juce::jlimit (minimumHeight, maximumHeight, storedHeight) };
    // Any overlap with any screen area keeps the stored position. An empty screen list falls
    // through to centring.
    for (const auto& area : screenAreas)
        if (area.intersects (stored))
            return { stored, false, true };

    // The clamped size is kept, so both flags are true.
    return { centreArea.withSizeKeepingCentre (stored.getWidth(), stored.getHeight()), true, true };
}

MemoryBarLook memoryBarLook (double usage, bool fits)
{
    if (! fits)
    {
        // Rounding up means an overflow never reads as 100%: a usage of 1.001 gives ceil(100.1) =
        // 101%.
        const auto percent = static_cast<long long> (std::ceil (usage * 100.0));
        return { 0.9999, juce::Colour (0xffcd5c5c), juce::Colour (0xffff4500), false, juce::String (percent) + "%" };
    }

    // Clamping means a sum that lands a hair above 1 still shows 100%. A usage of 0.456 shows
    // roundToInt(45.6) = 46%.
    const auto shown = juce::jlimit (0.0, 1.0, usage);
    return { shown, juce::Colour (0xff333333), juce::Colour (0xff666666), true, juce::String (juce::roundToInt (shown * 100.0)) + "%" };
}

juce::String extensionOf (const juce::String& path)
{
    const auto fileName = fileNameOfPath (path);
    // The dot is kept: "a/b.WAV" gives ".WAV". Only the file name is searched, so "a.b/c" gives an
    // empty string.
    return fileName.containsChar ('.') ? fileName.fromLastOccurrenceOf (".", true, false) : juce::String();
}

namespace
{
juce::StringArray acceptedExtensions (MainPage page)
{
    // Both pages take libraries and presets; only the samples page takes WAV files.
    if (page == MainPage::patterns)
        return { ".qarnetlib", ".qarnetpatt", ".qarnetpreset" };
    return { ".qarnetlib", ".qarnetsmpl", ".qarnetpreset", ".wav" };
}
} // namespace

bool pageAcceptsFiles (MainPage page, const juce::StringArray& paths)
{
    // An empty list is accepted here, but dropActionFor returns none for it, so such a drop does
    // nothing.
    if (paths.isEmpty())
        return true;

    const auto extension = extensionOf (paths[0]);
    // The comparison is case-sensitive, so ".WAV" is refused here even though dropActionFor
    // ignores case.
    if (! acceptedExtensions (page).contains (extension, false))
        return false;

    // Every path is compared with the first one, so mixing .qarnetsmpl and .wav files refuses the
    // whole drop.
    for (const auto& path : paths)
        if (extensionOf (path) != extension)
            return false;
    return true;
}

FileDropAction dropActionFor (MainPage page, const juce::StringArray& paths)
{
    if (paths.isEmpty())
        return FileDropAction::none;

    const auto extension = extensionOf (paths[0]);
    // Libraries and presets are matched on either page before the page-specific kinds are checked.
    if (extension.equalsIgnoreCase (".qarnetlib"))
        return FileDropAction::openLibrary;
    if (extension.equalsIgnoreCase (".qarnetpreset"))
        return FileDropAction::installPreset;
    if (page == MainPage::patterns && extension.equalsIgnoreCase (".qarnetpatt"))
        return FileDropAction::loadPrograms;
    if (page == MainPage::samples && extension.equalsIgnoreCase (".qarnetsmpl"))
        return FileDropAction::loadSamples;
    if (page == MainPage::samples && extension.equalsIgnoreCase (".wav"))
        return FileDropAction::importWavs;
    return FileDropAction::none;
}

SamplePaneSplit splitSamplePane (int paneHeight)
{
    const auto height = static_cast<float> (paneHeight);
    // Example: a height of 400 gives 40.16 → 40 for the preview and 359.84 → 360 for the list.
    return { static_cast<int> (std::nearbyint (height * 0.1004f)), static_cast<int> (std::nearbyint (height * 0.8996f)) };
}
} // namespace ui::mainwindow
