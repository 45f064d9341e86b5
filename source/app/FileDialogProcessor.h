#pragma once

#include "app/FileAccessProcessor.h"

#include <vector>

namespace x58064_application
{
/** The File menu's commands that ask for a file: each opens a chooser (FileCommandDialogs), runs
    the matching FileAccessProcessor operation on what the user chose and shows the error box when
    it fails. Each returns true when its work was done. Every command but saveLibrary returns
    false at once while a modal dialog is open; the choosers and questions hold the modal-dialog
    state while they are open. Made on the stack for one use; message thread only. */
class FileDialogProcessor
{
public:
    FileDialogProcessor() = default;

    /** The WAV import asks these questions instead of the application's dialogs (tests). */
    explicit FileDialogProcessor (x58064_file::SampleImportQuestions& questions) : access (questions) {}

    virtual ~FileDialogProcessor() = default;

    /** Open: the discard check, then a library file. */
    bool openLibrary();

    /** Save: into the saved-file path without a dialog, or as saveLibraryAs when untitled. */
    bool saveLibrary();

    /** Save As: the chosen name with the library extension. */
    bool saveLibraryAs();

    /** Load Pattern, Load Sample, Import Sample: one or more files into consecutive slots from
        the first selected one, after a warning when there are several. Files that would go past
        the last slot are not loaded (an alert says how many). */
    bool loadPrograms();
    bool loadSamples();
    bool importSamples();

    /** Save Pattern, Export Sample: the one selected item into a file, or several into a folder,
        each named after its item ("Pattern 3" or "Sample 002" for an item whose name gives no
        file name); a file of that name is replaced or kept as the user answers. Nothing without
        a selection. */
    bool savePrograms();
    bool exportSamples();

    /** Save Sample: the first selected sample. */
    bool saveSample();

    /** Load Preset: installs a preset file and reads the preset library again. */
    bool importPreset();

    /** The older editor's library, without a discard check (no menu item starts it). */
    bool importToneDrafterFile();

    /** Save Preset: a file name, then the preset's information; saved only after OK there. */
    bool savePreset();

    /** The selections of the two lists (empty when nothing is selected), their first numbers (-1
        when none) and the names of library items. */
    static std::vector<int> getSelectedProgramNumbers();
    static std::vector<int> getSelectedSampleNumbers();
    static int getFirstSelectedProgram();
    static int getFirstSelectedSample();
    static juce::String getProgramName (int programNumber);
    static juce::String getSampleName (int sampleNumber);

private:
    struct ItemsToSave;
    bool saveItems (const ItemsToSave& items);
    bool saveItemsIntoFolder (const ItemsToSave& items);

    FileAccessProcessor access;
};
} // namespace x58064_application
