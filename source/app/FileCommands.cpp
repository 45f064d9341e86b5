/*
 * Maps File menu command ids to FileDialogProcessor methods, with a fresh processor made for each
 * command. The library, program, sample and WAV loads are followed by change notices for the kinds
 * they can change. These notices are sent whatever the dialog's outcome, because the processor's
 * result is not checked. Each listed id returns true, and any other id returns false.
 */
#include "app/FileCommands.h"

#include "app/ApplicationMenuCommandId.h"
#include "app/FileDialogProcessor.h"
#include "data/DataChangeBroadcasters.h"

namespace x58064_menu
{
namespace
{
void announcePrograms() { data::ProgramDataChangeBroadcaster::getInstance()->notifyChange(); }
void announceSamples() { data::SampleDataChangeBroadcaster::getInstance()->notifyChange(); }
} // namespace

bool performFileCommand (int commandId)
{
    // Made on the stack for this one command, so no state carries over between commands.
    x58064_application::FileDialogProcessor files;

    switch (commandId)
    {
        case fileOpen:
            // Open announces both kinds because a library holds both programs and samples.
            files.openLibrary();
            announcePrograms();
            announceSamples();
            return true;
        case fileSave: files.saveLibrary(); return true;
        case fileSaveAs: files.saveLibraryAs(); return true;
        case fileLoadProgram:
            files.loadPrograms();
            announcePrograms();
            return true;
        case fileSaveProgram: files.savePrograms(); return true;
        case fileLoadSample:
            files.loadSamples();
            announceSamples();
            return true;
        case fileSaveSample: files.saveSample(); return true;
        case fileImportSample:
            files.importSamples();
            announceSamples();
            return true;
        case fileExportSample: files.exportSamples(); return true;
        case fileLoadPreset: files.importPreset(); return true;
        case fileImportToneDrafterFile: files.importToneDrafterFile(); return true;
        case fileSavePreset: files.savePreset(); return true;
        default: return false;
    }
}
} // namespace x58064_menu
