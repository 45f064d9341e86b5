/*
 * Drives the File menu commands. Each checks the modal-dialog state, asks for files or a folder
 * through FileCommandDialogs, confirms overwrites and multi-file loads, and then hands the chosen
 * file to the access processor. A non-zero result code shows an error box. Every chooser and
 * question opens inside a ModalDialogScope, and most commands also return false early while a
 * modal dialog is already up. Multi-item saves write into one chosen folder with names built from
 * each item's name, and multi-file loads start at the first selected slot. Selections come from
 * the selection status objects and names from the data centre's library.
 */
#include "app/FileDialogProcessor.h"

#include "app/FileAlerts.h"
#include "app/FileCommandDialogs.h"
#include "app/FileDiscardChecker.h"
#include "app/FileLoads.h"
#include "application/CQLXResource.h"
#include "application/LastSavedFileStatus.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "file/FileNames.h"
#include "file/FileReaderWriter.h"
#include "file/ZipLibraryFile.h"
#include "ui/ModalDialogState.h"
#include "ui/PresetInformationEditComponent.h"

#include <optional>

namespace x58064_application
{
namespace
{
// WAV import and export use this literal extension; the other kinds take theirs from x58064_file.
const char* const wavExtension = ".wav";

// Checked before anything opens, so a command that arrives while a dialog is up does nothing and
// returns false.
bool isModal()
{
    return ui::ModalDialogState::getInstance()->isModal();
}

juce::String text (const char* key)
{
    return CQLXResource::GetLocalizableString (key);
}

juce::String filterFor (const juce::String& extension)
{
    // For example, ".wav" becomes "*.wav" for the chooser's pattern.
    return "*" + extension;
}

// A chooser under the modal-dialog state: the chosen files, none when cancelled or declined.
juce::Array<juce::File> choose (FileChooserKind kind, const juce::String& title, const juce::String& extension)
{
    // The scope is held for the chooser's whole life. When it declines, no chooser opens and the
    // caller sees the same empty result as a cancel.
    ui::ModalDialogScope scope;
    if (scope.shouldDecline())
        return {};
    return FileCommandDialogs::getCurrent().choose (kind, title, filterFor (extension));
}

// The first chosen file, or none.
std::optional<juce::File> chooseOne (FileChooserKind kind, const juce::String& title, const juce::String& extension)
{
    const auto files = choose (kind, title, extension);
    // Only the first of the chosen files is used.
    return files.isEmpty() ? std::nullopt : std::optional<juce::File> (files.getFirst());
}

bool ask (const juce::String& title, const juce::String& message, const juce::String& firstButton, const juce::String& secondButton)
{
    ui::ModalDialogScope scope;
    // A declined scope gives false, the same answer as the second button.
    return ! scope.shouldDecline() && FileCommandDialogs::getCurrent().ask (title, message, firstButton, secondButton);
}

// The target as it is, or, when it exists and the user keeps both, the first free name beside it.
juce::File confirmOverwrite (const juce::File& target, const juce::String& extension)
{
    // When no file exists there, the target is used as it is and no question is asked.
    if (! target.existsAsFile())
        return target;

    const auto overwrite = ask ("Do you want to proceed ?",
                                "The file " + target.getFullPathName() + " already exists. Overwrite ? ",
                                "Yes", "No, keep both");
    // Yes overwrites the file. "No, keep both", the close button or a declined question all give a
    // free name beside it from makeKeepBothFile. There is no cancel here, so every caller goes on
    // to write.
    return overwrite ? target : x58064_file::makeKeepBothFile (target, extension);
}

// The file to write for a name chosen in a save chooser: the name with the kind's extension. The
// chooser asked only about the name it showed, so a changed name is asked about here.
juce::File withEnforcedExtension (const juce::File& chosen, const juce::String& extension)
{
    // A name typed without the kind's extension gets it. Only that changed name is checked for an
    // existing file, because the chooser's own warning covered the name it showed.
    const auto target = file::FileExtensionChecker (extension).getFileWithExtension (chosen);
    return target == chosen ? target : confirmOverwrite (target, extension);
}

juce::File withAppliedExtension (const juce::File& chosen, const juce::String& extension)
{
    // Used before opening or installing: the extension is applied with no question, since nothing
    // is written.
    return file::FileExtensionChecker (extension).getFileWithExtension (chosen);
}

bool succeededOrAlertRead (int code)
{
    // 0 is success; any other code shows its alert before false is returned.
    if (code != 0)
        showReadErrorAlert (code);
    return code == 0;
}

bool succeededOrAlertWrite (int code)
{
    if (code != 0)
        showWriteErrorAlert (code);
    return code == 0;
}

// Describes one multi-file load: the first slot, the slot count, the chooser title key, the
// extension, the keys of the confirm question, and the load to run for each file.
struct SeveralFilesLoad
{
    int firstSlot;
    int numSlots;
    const char* titleKey;
    juce::String extension;
    const char* warningTitleKey;
    const char* warningDetailsKey;
    SlotLoad load;
};

bool loadSeveralFiles (const SeveralFilesLoad& run)
{
    // A negative first slot stops the command before any chooser opens.
    if (isModal() || run.firstSlot < 0)
        return false;

    const auto files = choose (FileChooserKind::openSeveral, text (run.titleKey), run.extension);
    if (files.isEmpty())
        return false;

    // Only more than one file needs confirming. Cancel, the close button or a declined scope stops
    // the command before any slot changes.
    if (files.size() > 1
        && ! ask (text (run.warningTitleKey), text (run.warningDetailsKey),
                  CQLXResource::GetLocalizableString ("CommonOK"), CQLXResource::GetLocalizableString ("CommonCancel")))
        return false;

    return loadIntoConsecutiveSlots (files, run.firstSlot, run.numSlots, run.load);
}
} // namespace

// Describes a save of one or more items. getName titles the single-file chooser and, together with
// getFallbackName, goes to makeItemFileBaseName for folder saves; write is the access call for one
// file.
struct FileDialogProcessor::ItemsToSave
{
    std::vector<int> numbers;
    const char* titleKey;
    const char* severalTitleKey;
    juce::String extension;
    std::function<juce::String (int)> getName;
    std::function<juce::String (int)> getFallbackName;
    std::function<int (const juce::File&, int)> write;
};

//==============================================================================
bool FileDialogProcessor::openLibrary()
{
    // The discard check runs before any chooser; unless it answers fileDiscardGoOn, nothing opens
    // and the current library stays as it is.
    if (isModal() || application::FileDiscardChecker::check() != application::fileDiscardGoOn)
        return false;

    const auto chosen = chooseOne (FileChooserKind::openOne, CQLXResource::GetLocalizableString ("FileOpenLibraryTitle"),
                                   x58064_file::libraryFileExtension);
    // A cancelled chooser returns false without an alert, while a failed read shows an alert and
    // returns false.
    return chosen.has_value() && succeededOrAlertRead (access.loadLibraryFile (*chosen));
}

bool FileDialogProcessor::saveLibrary()
{
    auto* savedFile = application::LastSavedFileStatus::getInstance();
    // A library without a saved path goes through Save As, which asks for a name.
    if (! savedFile->hasFile())
        return saveLibraryAs();

    // Writes straight to the recorded path, with no chooser and no overwrite question.
    return succeededOrAlertWrite (access.saveLibraryFile (juce::File (savedFile->getFile())));
}

bool FileDialogProcessor::saveLibraryAs()
{
    if (isModal())
        return false;

    const auto chosen = chooseOne (FileChooserKind::save, CQLXResource::GetLocalizableString ("FileSaveLibraryTitle"),
                                   x58064_file::libraryFileExtension);
    if (! chosen.has_value())
        return false;

    const auto target = withEnforcedExtension (*chosen, x58064_file::libraryFileExtension);
    return succeededOrAlertWrite (access.saveLibraryFile (target));
}

bool FileDialogProcessor::loadPrograms()
{
    // Loads start at the first selected program; the lambda passes each file and its slot to the
    // access processor.
    return loadSeveralFiles ({ getFirstSelectedProgram(), x58064_data::numLibraryPrograms, localisedTextKey ("FileLoadProgramTitle"),
                               x58064_file::programFileExtension, localisedTextKey ("MultiLoadProgramsWarningDialogTitle"),
                               localisedTextKey ("MultiLoadProgramsWarningDialogDetails"),
                               [this] (const juce::File& file, int slot) { return access.loadProgramFile (file, slot); } });
}

bool FileDialogProcessor::loadSamples()
{
    return loadSeveralFiles ({ getFirstSelectedSample(), x58064_data::numLibrarySamples, localisedTextKey ("FileLoadSampleTitle"),
                               x58064_file::sampleFileExtension, localisedTextKey ("MultiLoadSamplesWarningDialogTitle"),
                               localisedTextKey ("MultiLoadSamplesWarningDialogDetails"),
                               [this] (const juce::File& file, int slot) { return access.loadSampleFile (file, slot); } });
}

bool FileDialogProcessor::importSamples()
{
    return loadSeveralFiles ({ getFirstSelectedSample(), x58064_data::numLibrarySamples, localisedTextKey ("FileImportSampleTitle"),
                               wavExtension, localisedTextKey ("MultiImportSamplesWarningDialogTitle"),
                               localisedTextKey ("MultiImportSamplesWarningDialogDetails"),
                               [this] (const juce::File& file, int slot) { return access.importWavFile (file, slot); } });
}

bool FileDialogProcessor::savePrograms()
{
    // The selected numbers decide the path: one item opens a save chooser, several open a folder
    // chooser.
    return saveItems ({ getSelectedProgramNumbers(), localisedTextKey ("FileSaveProgramTitle"),
                        localisedTextKey ("FileSaveMultipleProgramsTitle"),
                        x58064_file::programFileExtension, &getProgramName, &x58064_file::makeFallbackProgramName,
                        [this] (const juce::File& file, int number) { return access.saveProgramFile (file, number); } });
}

bool FileDialogProcessor::exportSamples()
{
    return saveItems ({ getSelectedSampleNumbers(), localisedTextKey ("FileExportSampleTitle"),
                        localisedTextKey ("FileSaveMultipleSamplesTitle"),
                        wavExtension, &getSampleName, &x58064_file::makeFallbackSampleName,
                        [this] (const juce::File& file, int number) { return access.exportWavFile (file, number); } });
}

bool FileDialogProcessor::saveItems (const ItemsToSave& items)
{
    // With nothing selected, no chooser opens.
    if (isModal() || items.numbers.empty())
        return false;

    if (items.numbers.size() > 1)
        return saveItemsIntoFolder (items);

    const auto number = items.numbers.front();
    // The chooser title is the localised title, " - " and the item's name, for example "<title> -
    // Bass".
    const auto chosen = chooseOne (FileChooserKind::save, text (items.titleKey) + " - " + items.getName (number), items.extension);
    // A negative number writes nothing, even when a file was chosen.
    if (! chosen.has_value() || number < 0)
        return false;

    return succeededOrAlertWrite (items.write (withEnforcedExtension (*chosen, items.extension), number));
}

bool FileDialogProcessor::saveItemsIntoFolder (const ItemsToSave& items)
{
    const auto folder = chooseOne (FileChooserKind::folder, text (items.severalTitleKey), items.extension);
    if (! folder.has_value())
        return false;

    for (const auto number : items.numbers)
    {
        const auto baseName = x58064_file::makeItemFileBaseName (items.getName (number), items.getFallbackName (number));
        // Each existing target gets its own overwrite question; keeping both picks a free name
        // beside it.
        const auto target = confirmOverwrite (x58064_file::fileInFolder (*folder, baseName + items.extension), items.extension);

        // The first failed write shows its alert and stops the loop. For example, with numbers {2,
        // 5, 7}, if 5 fails then item 2's file remains, 7 is not written and the result is false.
        if (! succeededOrAlertWrite (items.write (target, number)))
            return false;
    }
    return true;
}

bool FileDialogProcessor::saveSample()
{
    // Only the first selected sample is saved, even when several are selected.
    const auto number = getFirstSelectedSample();
    if (isModal() || number < 0)
        return false;

    const auto chosen = chooseOne (FileChooserKind::save, CQLXResource::GetLocalizableString ("FileSaveSampleTitle"),
                                   x58064_file::sampleFileExtension);
    if (! chosen.has_value())
        return false;

    const auto target = withEnforcedExtension (*chosen, x58064_file::sampleFileExtension);
    return succeededOrAlertWrite (access.saveSampleFile (target, number));
}

bool FileDialogProcessor::importPreset()
{
    if (isModal())
        return false;

    const auto chosen = chooseOne (FileChooserKind::openOne, CQLXResource::GetLocalizableString ("FileImportPresetTitle"),
                                   x58064_file::presetFileExtension);
    // The preset extension is applied to the chosen name before installing; a failed install or
    // read shows its read alert.
    return chosen.has_value() && installPresetWithAlert (withAppliedExtension (*chosen, x58064_file::presetFileExtension));
}

bool FileDialogProcessor::importToneDrafterFile()
{
    if (isModal())
        return false;

    const auto chosen = chooseOne (FileChooserKind::openOne, CQLXResource::GetLocalizableString ("FileImportTdTitle"),
                                   x58064_file::toneDrafterFileExtension);
    // On success the ToneDrafter library replaces the current one untitled, without the discard
    // check that openLibrary runs.
    return chosen.has_value()
        && succeededOrAlertRead (access.importToneDrafterLibrary (withAppliedExtension (*chosen, x58064_file::toneDrafterFileExtension)));
}

bool FileDialogProcessor::savePreset()
{
    if (isModal())
        return false;

    const auto chosen = chooseOne (FileChooserKind::save, CQLXResource::GetLocalizableString ("FileSavePresetTitle"),
                                   x58064_file::presetFileExtension);
    if (! chosen.has_value())
        return false;

    // The target name and any overwrite question are settled before the information dialog opens.
    const auto target = withEnforcedExtension (*chosen, x58064_file::presetFileExtension);
    const auto information = ui::showPresetInformationDialog();
    // A cancelled information dialog ends the command with true and no file written.
    if (! information.has_value())
        return true;

    return succeededOrAlertWrite (access.savePresetFile (target, *information));
}

//==============================================================================
std::vector<int> FileDialogProcessor::getSelectedProgramNumbers()
{
    return ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers();
}

std::vector<int> FileDialogProcessor::getSelectedSampleNumbers()
{
    return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers();
}

int FileDialogProcessor::getFirstSelectedProgram()
{
    // The first selected slot; loads and saveSample treat a negative result as no slot to use.
    return ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumber (0);
}

int FileDialogProcessor::getFirstSelectedSample()
{
    return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumber (0);
}

juce::String FileDialogProcessor::getProgramName (int programNumber)
{
    // Read from the current library; used in chooser titles and as the base of file names.
    return x58064_data::DataCenter::getInstance()->library.getProgramData (programNumber).information.name;
}

juce::String FileDialogProcessor::getSampleName (int sampleNumber)
{
    return x58064_data::DataCenter::getInstance()->library.getSampleData (sampleNumber).information.getName();
}
} // namespace x58064_application
