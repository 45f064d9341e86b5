/*
 * Holds the load steps that file commands, the command line and drops share. Each turns a nonzero
 * read code into the read-error alert and reports success as a zero code.
 */
#include "app/FileLoads.h"

#include "app/FileAccessProcessor.h"
#include "app/FileAlerts.h"
#include "app/FileDiscardChecker.h"

namespace x58064_application
{
bool openLibraryAfterDiscardCheck (const juce::File& file)
{
    if (application::FileDiscardChecker::check() != application::fileDiscardGoOn)
        return false;

    const auto code = FileAccessProcessor().loadLibraryFile (file);
    if (code != 0)
        showReadErrorAlert (code);
    return code == 0;
}

bool installPresetWithAlert (const juce::File& file)
{
    const auto code = FileAccessProcessor().installPresetFile (file);
    if (code != 0)
        showReadErrorAlert (code);
    return code == 0;
}

int countFilesThatFit (int numFiles, int firstSlot, int numSlots)
{
    // Example: numSlots 100, firstSlot 98 and numFiles 5 give jmin (5, 2) = 2. A firstSlot of 100
    // or -1 gives 0.
    if (firstSlot < 0 || firstSlot >= numSlots)
        return 0;
    return juce::jmin (numFiles, numSlots - firstSlot);
}

bool loadIntoConsecutiveSlots (const juce::Array<juce::File>& files, int firstSlot, int numSlots, const SlotLoad& load)
{
    const auto numFitting = countFilesThatFit (files.size(), firstSlot, numSlots);

    for (int i = 0; i < numFitting; ++i)
    {
        // The slot for file i is firstSlot + i, so the files keep the order of the array.
        if (const auto code = load (files[i], firstSlot + i); code != 0)
        {
            showReadErrorAlert (code);
            return false;
        }
    }

    // Reached only when every fitting load succeeded, so the leftover alert never follows a
    // read-error alert.
    if (numFitting < files.size())
    {
        showFilesBeyondLastSlotAlert (files.size() - numFitting);
        return false;
    }
    return true;
}
} // namespace x58064_application
