/*
 * Turns desktop drops into loads. Library and preset drops go through the shared FileLoads
 * helpers. List drops take the single selected slot as the start and pass one FileAccessProcessor
 * load per file to loadIntoConsecutiveSlots. Every entry refuses while a modal dialog is open.
 */
#include "app/FileDropProcessor.h"

#include "app/FileAccessProcessor.h"
#include "app/FileLoads.h"
#include "application/SelectionStatus.h"
#include "data/LibraryContent.h"
#include "ui/ModalDialogState.h"

namespace x58064_application
{
namespace
{
bool isModal()
{
    return ui::ModalDialogState::getInstance()->isModal();
}

// The one selected program or sample, or -1 when not exactly one is selected.
int singleSelectedProgram()
{
    const auto* status = ui::SelectedProgramStatus::getInstance();
    // Two or more selected items give -1 too, so a drop onto a multiple selection loads nothing.
    return status->getNumSelectedPrograms() == 1 ? status->getSelectedProgramNumber (0) : -1;
}

int singleSelectedSample()
{
    const auto* status = ui::SelectedSampleStatus::getInstance();
    return status->getNumSelectedSamples() == 1 ? status->getSelectedSampleNumber (0) : -1;
}

// The order of the tests matters: with a modal dialog open or no single selection (-1),
// loadIntoConsecutiveSlots never runs. So no files-beyond-last-slot alert appears, and false is
// returned.
bool dropOnSlots (const juce::Array<juce::File>& files, int firstSlot, int numSlots, const SlotLoad& load)
{
    return ! isModal() && firstSlot >= 0 && loadIntoConsecutiveSlots (files, firstSlot, numSlots, load);
}
} // namespace

bool FileDropProcessor::dropLibraryFile (const juce::File& file)
{
    return ! isModal() && openLibraryAfterDiscardCheck (file);
}

bool FileDropProcessor::dropPresetFile (const juce::File& file)
{
    return ! isModal() && installPresetWithAlert (file);
}

bool FileDropProcessor::dropProgramFilesOnPrograms (const juce::Array<juce::File>& files)
{
    // Each file gets its own FileAccessProcessor, made inside the lambda at each call.
    return dropOnSlots (files, singleSelectedProgram(), x58064_data::numLibraryPrograms,
                        [] (const juce::File& file, int slot) { return FileAccessProcessor().loadProgramFile (file, slot); });
}

bool FileDropProcessor::dropSampleFilesOnSamples (const juce::Array<juce::File>& files)
{
    return dropOnSlots (files, singleSelectedSample(), x58064_data::numLibrarySamples,
                        [] (const juce::File& file, int slot) { return FileAccessProcessor().loadSampleFile (file, slot); });
}

bool FileDropProcessor::dropWavFilesOnSamples (const juce::Array<juce::File>& files)
{
    return dropOnSlots (files, singleSelectedSample(), x58064_data::numLibrarySamples,
                        [] (const juce::File& file, int slot) { return FileAccessProcessor().importWavFile (file, slot); });
}
} // namespace x58064_application
