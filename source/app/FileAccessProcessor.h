#pragma once

#include "data/PresetData.h"
#include "file/SampleImportQuestions.h"

#include <juce_core/juce_core.h>

namespace x58064_application
{
/** The file operations behind the File menu, the command line and file drops, without dialogs of
    their own: each runs one reader or writer on the current library of the data centre and
    returns its code (a read code or a write code, 0 for success). Made on the stack for one use;
    message thread only.

    What each does to the document state:
    - loadLibraryFile, importToneDrafterLibrary: on success the library is replaced, the edited
      flag and the undo history are cleared, and the saved-file path becomes the file's (the
      older editor's import leaves the library untitled);
    - saveLibraryFile: on success the flag is cleared and the path becomes the file's;
    - loadProgramFile, loadSampleFile, importWavFile: on success one undo transaction
      ("LoadProgram", "LoadSample", "ImportSample"), which sets the flag;
    - the other writes and the preset operations leave all of it alone.
    A failure changes nothing of the library or the document state. */
class FileAccessProcessor
{
public:
    /** The WAV import asks its questions with the application's dialogs. */
    FileAccessProcessor();

    /** The WAV import asks these questions instead (tests). */
    explicit FileAccessProcessor (x58064_file::SampleImportQuestions& questions);

    virtual ~FileAccessProcessor() = default;

    int loadLibraryFile (const juce::File& file);
    int importToneDrafterLibrary (const juce::File& file);
    int saveLibraryFile (const juce::File& file);

    /** Loads the first program of a pattern file into the slot (0 to 15); 13 for another slot,
        without reading the file. */
    int loadProgramFile (const juce::File& file, int programNumber);
    int saveProgramFile (const juce::File& file, int programNumber);

    /** Loads the first sample of a sample file into the slot (0 to 199); 14 for another slot. */
    int loadSampleFile (const juce::File& file, int sampleNumber);
    int saveSampleFile (const juce::File& file, int sampleNumber);

    /** Imports a WAV file into the slot (0 to 199); 14 for another slot. */
    int importWavFile (const juce::File& file, int sampleNumber);
    int exportWavFile (const juce::File& file, int sampleNumber);

    /** Installs a preset file into the preset folder and reads the preset library again: the code
        of loadPresetLibrary, or 27 when the file could not be installed. */
    int installPresetFile (const juce::File& file);

    /** Reads every preset of the preset folder, in the order of its index, into the preset
        library. A damaged preset file is left out and the others are still read; the preset
        change notice is sent in every case. Returns 0, or the code of the first file that failed. */
    int loadPresetLibrary();

    /** Writes the current library as a preset with this information; the comments of its programs
        and samples are left empty in the file. The library itself is not changed. */
    int savePresetFile (const juce::File& file, const x58064_data::PresetInformation& information);

private:
    x58064_file::SampleImportQuestions* questions = nullptr; // null: the application's dialogs
};
} // namespace x58064_application
