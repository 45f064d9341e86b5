#include "app/FileDropProcessor.h"

#include "app/FileAccessProcessor.h"
#include "app/FileLoads.h"
#include "data/LibraryContent.h"
#include "ui/ModalDialogState.h"
#include "application/SelectionStatus.h"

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
    return status->getNumSelectedPrograms() == 1 ? status->getSelectedProgramNumber (0) : -1;
}

int singleSelectedSample()
{
    const auto* status = ui::SelectedSampleStatus::getInstance();
    return status->getNumSelectedSamples() == 1 ? status->getSelectedSampleNumber (0) : -1;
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
    const auto slot = singleSelectedProgram();
    return ! isModal() && slot >= 0
        && loadIntoConsecutiveSlots (files, slot, x58064_data::numLibraryPrograms,
                                     [] (const juce::File& file, int target) { return FileAccessProcessor().loadProgramFile (file, target); });
}

bool FileDropProcessor::dropSampleFilesOnSamples (const juce::Array<juce::File>& files)
{
    const auto slot = singleSelectedSample();
    return ! isModal() && slot >= 0
        && loadIntoConsecutiveSlots (files, slot, x58064_data::numLibrarySamples,
                                     [] (const juce::File& file, int target) { return FileAccessProcessor().loadSampleFile (file, target); });
}

bool FileDropProcessor::dropWavFilesOnSamples (const juce::Array<juce::File>& files)
{
    const auto slot = singleSelectedSample();
    return ! isModal() && slot >= 0
        && loadIntoConsecutiveSlots (files, slot, x58064_data::numLibrarySamples,
                                     [] (const juce::File& file, int target) { return FileAccessProcessor().importWavFile (file, target); });
}
} // namespace x58064_application
