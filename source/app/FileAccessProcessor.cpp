/*
 * Runs one file reader or writer on the data centre's library and applies the result. Every load
 * reads into a local ProgramData, SampleData or LibraryData first, and the current library is
 * touched only when the reader returns the no-error code, so a failed read leaves it as it was.
 * Whole-library loads go through replaceLibrary, which assigns the library, sends the program and
 * sample change notices, and resets the saved path, the undo history and the edited flag. Single
 * program and sample loads go through the undo manager as one named transaction. Preset operations
 * work on the preset file manager's folder and the data centre's preset library.
 */
#include "app/FileAccessProcessor.h"

#include "app/DialogSampleImportQuestions.h"
#include "application/ApplicationUndoManager.h"
#include "application/CurrentData.h"
#include "application/DataEditStatus.h"
#include "application/LastSavedFileStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"
#include "data/actions/LibraryActions.h"
#include "file/ContainerFiles.h"
#include "file/PresetFileManager.h"
#include "file/SampleFileExporter.h"
#include "file/SampleFileImporter.h"
#include "file/ToneDrafterLibraryDataImporter.h"

#include <memory>

namespace x58064_application
{
namespace
{
// The library every operation here reads; in this file it is assigned only by replaceLibrary, and
// item loads change it through undo actions.
x58064_data::LibraryData& currentLibrary()
{
    return x58064_data::DataCenter::getInstance()->library;
}

// Valid slots are 0 to numLibraryPrograms - 1; loads check this before reading, so a slot such as
// -1 costs no file read.
bool isProgramNumber (int number)
{
    return number >= 0 && number < x58064_data::numLibraryPrograms;
}

bool isSampleNumber (int number)
{
    return number >= 0 && number < x58064_data::numLibrarySamples;
}

// Which broadcaster speaks first after a whole-library replacement: a library file announces
// samples first, a ToneDrafter import announces programs first.
enum class AnnounceOrder { samplesFirst, programsFirst };

// The library now is a file's content: a fresh document at the start of its history.
void replaceLibrary (const x58064_data::LibraryData& library, AnnounceOrder order, const juce::String& savedPath)
{
    // The assign comes before any notice, so every listener that reacts already sees the new
    // content.
    currentLibrary().assign (library);

    auto* programs = data::ProgramDataChangeBroadcaster::getInstance();
    auto* samples = data::SampleDataChangeBroadcaster::getInstance();
    if (order == AnnounceOrder::samplesFirst)
    {
        samples->notifyChange();
        programs->notifyChange();
    }
    else
    {
        programs->notifyChange();
        samples->notifyChange();
    }
    // The current-program holder is told last, after both programs and samples have been
    // announced.
    x58064_data::CurrentProgramData::getInstance()->notifyIfLibraryItem();

    // The ToneDrafter import passes an empty path here, and the library file load passes the
    // file's full path.
    application::LastSavedFileStatus::getInstance()->setFile (savedPath);
    // The history is cleared after the assign, so no undo step recorded against the old library is
    // left to apply to the new one.
    application::ApplicationUndoManager::getInstance()->clearUndoHistory();
    application::DataEditStatus::getInstance()->clearEdited();
}

// The loaded program is wrapped in a SetProgramDataAction, so the load becomes one undo
// transaction named "LoadProgram" instead of a direct write.
void setProgram (int programNumber, const x58064_data::ProgramData& program)
{
    application::ApplicationUndoManager::getInstance()->performTransaction (
        "LoadProgram", std::make_unique<x58064_action::SetProgramDataAction> (programNumber, program));
}

// The caller names the transaction: "LoadSample" for a sample file, "ImportSample" for a WAV file.
void setSample (int sampleNumber, const x58064_data::SampleData& sample, const char* transactionName)
{
    application::ApplicationUndoManager::getInstance()->performTransaction (
        transactionName, std::make_unique<x58064_action::SetSampleDataAction> (sampleNumber, sample));
}
} // namespace

// Leaves questions null, so importWavFile uses a DialogSampleImportQuestions made for each call.
FileAccessProcessor::FileAccessProcessor() = default;

FileAccessProcessor::FileAccessProcessor (x58064_file::SampleImportQuestions& questionsToAsk)
    : questions (&questionsToAsk)
{
}

// The reader fills a local library; the current one is replaced only on the no-error code, and the
// reader's code is returned in either case.
int FileAccessProcessor::loadLibraryFile (const juce::File& file)
{
    x58064_data::LibraryData library;
    const auto code = x58064_file::LibraryFileReader (library).read (file);
    if (code == file::ReadErrorNoError)
        replaceLibrary (library, AnnounceOrder::samplesFirst, file.getFullPathName());
    return code;
}

int FileAccessProcessor::importToneDrafterLibrary (const juce::File& file)
{
    x58064_data::LibraryData library;
    const auto code = x58064_file::ToneDrafterLibraryDataImporter (library).read (file);
    if (code == file::ReadErrorNoError)
        replaceLibrary (library, AnnounceOrder::programsFirst, {});
    return code;
}

// Writes the current library as it is. Only a successful write records the path and clears the
// edited flag, so after a failed save the document stays marked as edited with its earlier path.
int FileAccessProcessor::saveLibraryFile (const juce::File& file)
{
    const auto code = x58064_file::LibraryFileWriter (currentLibrary()).write (file);
    if (code == file::WriteErrorNoError)
    {
        application::LastSavedFileStatus::getInstance()->setFile (file.getFullPathName());
        application::DataEditStatus::getInstance()->clearEdited();
    }
    return code;
}

int FileAccessProcessor::loadProgramFile (const juce::File& file, int programNumber)
{
    if (! isProgramNumber (programNumber))
        return file::ReadErrorInvalidProgramNumber;

    x58064_data::ProgramData program;
    const auto code = x58064_file::ProgramFileReader (program).read (file);
    if (code == file::ReadErrorNoError)
        setProgram (programNumber, program);
    return code;
}

// Writes the library's program in that slot; the library is only read.
int FileAccessProcessor::saveProgramFile (const juce::File& file, int programNumber)
{
    return x58064_file::ProgramFileWriter (currentLibrary().getProgramData (programNumber)).write (file);
}

int FileAccessProcessor::loadSampleFile (const juce::File& file, int sampleNumber)
{
    if (! isSampleNumber (sampleNumber))
        return file::ReadErrorInvalidSampleNumber;

    x58064_data::SampleData sample;
    const auto code = x58064_file::SampleFileReader (sample).read (file);
    if (code == file::ReadErrorNoError)
        setSample (sampleNumber, sample, "LoadSample");
    return code;
}

int FileAccessProcessor::saveSampleFile (const juce::File& file, int sampleNumber)
{
    return x58064_file::SampleFileWriter (currentLibrary().getSampleData (sampleNumber)).write (file);
}

// WAV import: the importer gets the injected questions when there are some, otherwise the dialogs
// object in this frame, which lives until the read returns.
int FileAccessProcessor::importWavFile (const juce::File& file, int sampleNumber)
{
    if (! isSampleNumber (sampleNumber))
        return file::ReadErrorInvalidSampleNumber;

    DialogSampleImportQuestions dialogs;
    x58064_data::SampleData sample;
    const auto code = x58064_file::SampleFileImporter (sample, questions != nullptr ? *questions : dialogs).read (file);
    if (code == file::ReadErrorNoError)
        setSample (sampleNumber, sample, "ImportSample");
    return code;
}

int FileAccessProcessor::exportWavFile (const juce::File& file, int sampleNumber)
{
    return x58064_file::SampleFileExporter (currentLibrary().getSampleData (sampleNumber)).write (file);
}

// The preset library is read again only when the manager accepted the file. In that case the
// result is loadPresetLibrary's code, which can report a failure in a different preset file.
int FileAccessProcessor::installPresetFile (const juce::File& file)
{
    if (! x58064_file::PresetFileManager::getInstance()->importPresetFile (file))
        return file::ReadErrorFailedToImportPresetData;
    return loadPresetLibrary();
}

int FileAccessProcessor::loadPresetLibrary()
{
    auto* manager = x58064_file::PresetFileManager::getInstance();
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    // Cleared before reading, so presets that no longer load drop out and nothing from an earlier
    // read is added twice.
    presets.clear();

    // Only the first failing code is kept. For example, if file 0 reads, file 1 fails with code A
    // and file 2 fails with code B, the result is A and the library holds only file 0's preset.
    int firstFailure = file::ReadErrorNoError;
    for (int i = 0; i < manager->getNumPresets(); ++i)
    {
        x58064_data::PresetData preset;
        const auto code = x58064_file::PresetFileReader (preset).read (manager->getPresetFile (i));

        if (code == file::ReadErrorNoError)
            presets.addPreset (preset);
        else if (firstFailure == file::ReadErrorNoError)
            firstFailure = code;
    }

    // The notices are sent after the loop even when some files failed, so listeners see the
    // partial library.
    data::PresetDataChangeBroadcaster::getInstance()->notifyChange();
    x58064_data::CurrentProgramData::getInstance()->notifyIfLibraryItem();
    return firstFailure;
}

int FileAccessProcessor::savePresetFile (const juce::File& file, const x58064_data::PresetInformation& information)
{
    x58064_data::PresetData preset;
    preset.information = information;
    preset.assignContent (currentLibrary());

    // The comments are emptied on the preset's own program and sample data after assignContent, so
    // the written file carries none.
    for (int i = 0; i < x58064_data::numLibraryPrograms; ++i)
        preset.getProgramData (i).information.comment = {};
    for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
        preset.getSampleData (i).information.setComment ({});

    return x58064_file::PresetFileWriter (preset).write (file);
}
} // namespace x58064_application
