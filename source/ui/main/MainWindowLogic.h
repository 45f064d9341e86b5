#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What the main window and its pages decide, apart from the components that show it, so that it is
// tested without a display.
namespace ui::mainwindow
{
// The two pages of the main window, in the order of their tabs.
enum class MainPage
{
    patterns = 0,
    samples = 1
};

// ---- Title

// The part of a path after its last "/" (the whole path when it holds none).
juce::String fileNameOfPath (const juce::String& path);

// "<application> - <file name or untitled><modified mark when edited>".
juce::String composeTitle (const juce::String& applicationText, const juce::String& untitledText,
                           const juce::String& modifiedMark, const juce::String& savedFilePath, bool edited);

// ---- Bounds

inline constexpr int storedWidth = 940;   // every stored position opens at this width
inline constexpr int minimumHeight = 620; // a stored height is brought into this range
inline constexpr int maximumHeight = 650;

struct Placement
{
    juce::Rectangle<int> bounds;
    bool centred = false;      // centred in the centre area
    bool limitsApply = false;  // the window keeps 940 x 620 ... 650
};

// Where the main window opens. A stored x or y below 0 centres the window at its current width and
// the stored height, as it is. Otherwise it opens at the stored position, 940 wide, with the height
// brought into 620 ... 650; when that rectangle overlaps none of the connected screens' areas, it
// is centred at that size instead, so that it never opens where nobody can see it.
Placement placeMainWindow (juce::Point<int> storedPosition, int storedHeight, int currentWidth,
                           const std::vector<juce::Rectangle<int>>& screenAreas, juce::Rectangle<int> centreArea);

// ---- Memory bar of the header

struct MemoryBarLook
{
    double shownProgress = 0.0;      // 0 ... 1, what the bar fills
    juce::Colour background, foreground;
    bool framePercentage = true;     // the bar shows its own rounded percentage of shownProgress
    juce::String text;               // the text the bar reads
};

// The bar for the fraction of the instrument's sample memory that the samples take. Grey with the
// rounded percentage while the samples fit; red, nearly full and reading the percentage rounded up
// when they do not. `fits` decides, not the fraction: summed in single precision, the fraction
// can come out a hair above 1 for samples that fit exactly.
MemoryBarLook memoryBarLook (double usage, bool fits);

// ---- File drops from the desktop

// What a drop does, decided from the first file's extension (ignoring case).
enum class FileDropAction
{
    none,
    openLibrary,    // the first file only, after the discard question
    installPreset,  // the first file only
    loadPrograms,   // every file, into consecutive patterns
    loadSamples,    // every file, into consecutive samples
    importWavs      // every file, into consecutive samples
};

// The text from the last dot of a path's file name on; empty when the file name has no dot.
juce::String extensionOf (const juce::String& path);

// Whether a page takes the files dragged over it: every file has exactly the first file's
// extension (letter case counts), and that is one of the page's. No files: taken.
bool pageAcceptsFiles (MainPage page, const juce::StringArray& paths);

// What dropping the files on the page does.
FileDropAction dropActionFor (MainPage page, const juce::StringArray& paths);

// ---- Layout of the sample page's pane

struct SamplePaneSplit
{
    int previewHeight;
    int listHeight;
};

// The preview takes 10.04 % of the pane's height at the top and the list 89.96 % below it, each
// rounded to the nearest pixel (ties to even), in single precision.
SamplePaneSplit splitSamplePane (int paneHeight);
} // namespace ui::mainwindow
