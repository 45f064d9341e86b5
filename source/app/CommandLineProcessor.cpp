/*
 * Turns a command line into at most one opened file. Text is split into arguments, and each path
 * argument is resolved against the working folder and classified by getLibraryFileKind. The first
 * argument of a known kind goes to its open method and processing stops there. Library, program
 * and sample opens call the fileOpened callback first; a preset open does not.
 */
#include "app/CommandLineProcessor.h"

#include "app/FileAccessProcessor.h"
#include "app/FileAlerts.h"
#include "app/FileLoads.h"
#include "application/CommandLine.h"
#include "application/SelectionStatus.h"
#include "file/FileNames.h"
#include "ui/ModalDialogState.h"

namespace x58064_application
{
CommandLineProcessor::CommandLineProcessor (std::function<void()> onFileOpened)
    : fileOpened (std::move (onFileOpened))
{
}

void CommandLineProcessor::process (const juce::String& commandLine, const juce::File& workingFolder)
{
    process (commandline::tokenise (commandLine), workingFolder);
}

void CommandLineProcessor::process (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    // The whole command line is dropped while a dialog is modal; it is not kept for later.
    if (ui::ModalDialogState::getInstance()->isModal())
        return;

    for (const auto& argument : commandline::getPathArguments (arguments))
    {
        // An empty argument names no file (resolved, it would be the working folder itself).
        if (argument.isEmpty())
            continue;

        const auto file = commandline::resolvePath (argument, workingFolder);

        // The kind is judged from the full path name; after any known kind the method returns, so
        // later arguments are ignored, while none moves on to the next argument.
        switch (x58064_file::getLibraryFileKind (file.getFullPathName()))
        {
            case x58064_file::LibraryFileKind::library: openLibraryFile (file); return;
            case x58064_file::LibraryFileKind::program: openProgramFile (file); return;
            case x58064_file::LibraryFileKind::sample:  openSampleFile (file); return;
            case x58064_file::LibraryFileKind::preset:  openPresetFile (file); return;
            case x58064_file::LibraryFileKind::none:    break;
        }
    }
}

void CommandLineProcessor::openLibraryFile (const juce::File& file)
{
    // The callback runs before the load, so the start-up learns of the file even when the load
    // then fails.
    if (fileOpened)
        fileOpened();
    openLibraryAfterDiscardCheck (file);
}

void CommandLineProcessor::openProgramFile (const juce::File& file)
{
    if (fileOpened)
        fileOpened();

    // Index 0 of the selection; a negative number means nothing is selected and the file is
    // skipped, while a nonzero load code shows the read-error alert.
    if (const auto slot = ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumber (0); slot >= 0)
        if (const auto code = FileAccessProcessor().loadProgramFile (file, slot); code != 0)
            showReadErrorAlert (code);
}

void CommandLineProcessor::openSampleFile (const juce::File& file)
{
    if (fileOpened)
        fileOpened();

    if (const auto slot = ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumber (0); slot >= 0)
        if (const auto code = FileAccessProcessor().loadSampleFile (file, slot); code != 0)
            showReadErrorAlert (code);
}

void CommandLineProcessor::openPresetFile (const juce::File& file)
{
    // No fileOpened call here, so a preset given at start-up leaves the library receive as it is.
    installPresetWithAlert (file);
}
} // namespace x58064_application
