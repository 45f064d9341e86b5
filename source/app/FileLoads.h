#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The loads that the file commands, the command line and file drops share, with their alerts.
namespace x58064_application
{
/** The discard check, then the library file; the error box when it fails. True when loaded. */
bool openLibraryAfterDiscardCheck (const juce::File& file);

/** Installs a preset file and reads the preset library again; the error box when that fails. */
bool installPresetWithAlert (const juce::File& file);

/** One load of a file into a slot, returning its read code (FileAccessProcessor::loadProgramFile
    and the like). */
using SlotLoad = std::function<int (const juce::File& file, int slot)>;

/** How many of numFiles files fit into consecutive slots from firstSlot when there are numSlots
    slots (0 to numSlots - 1). */
int countFilesThatFit (int numFiles, int firstSlot, int numSlots);

/** Loads files, in the order given, into consecutive slots from firstSlot, one load each. The
    first load that fails shows its read alert and ends the run; the files loaded before it stay.
    Files that would go past the last slot are not loaded: one alert says how many. True when
    every file was loaded. */
bool loadIntoConsecutiveSlots (const juce::Array<juce::File>& files, int firstSlot, int numSlots, const SlotLoad& load);
} // namespace x58064_application
