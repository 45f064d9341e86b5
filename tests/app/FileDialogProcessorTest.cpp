// The File menu's dialog commands with the choosers and questions answered by the test.
#include "app/FileCommandFixture.h"
#include "app/FileDialogProcessor.h"
#include "app/FileDiscardChecker.h"
#include "ui/PresetInformationEditComponent.h"

#include <gtest/gtest.h>

namespace
{
using x58064_application::FileChooserKind;
using x58064_application::FileDialogProcessor;

// Each test gets the fixture's fresh library, a scripted chooser and question double, and a
// message-box recorder. ScriptedFileDialogs installs itself on construction and restores the
// previous dialogs on destruction, so both members live for the whole test.
struct FileDialogProcessorTest : testsupport::FileCommandFixture
{
    testsupport::ScriptedFileDialogs files;
    testsupport::RecordingDialogs dialogs;

    // Queues one chooser answer. Each choose call consumes the front entry, and a chooser with
    // nothing queued returns an empty array, which counts as cancelled.
    void choose (std::initializer_list<juce::File> chosen) { files.chosen.push_back (juce::Array<juce::File> (chosen)); }

    // Message boxes are recorded as "title | message", so an error box is the title Error followed
    // by its text.
    juce::String errorBox (const char* text) const { return juce::String ("Error | ") + text; }
};

TEST_F (FileDialogProcessorTest, SaveWritesToTheSavedPathOrAsksForANameWhenUntitled)
{
    // Untitled: Save is Save As.
    editLibrary();
    // With no saved path, Save goes through the save chooser. The request records that the modal
    // flag was set while the chooser was open, and the next checks show that the flag is cleared
    // again once the command returns.
    choose ({ scratch / "first.qarnetlib" });
    EXPECT_TRUE (FileDialogProcessor().saveLibrary());
    ASSERT_EQ (files.requests.size(), 1u);
    EXPECT_EQ (files.requests[0].kind, FileChooserKind::save);
    EXPECT_EQ (files.requests[0].title, "Save Library");
    EXPECT_EQ (files.requests[0].filter, "*.qarnetlib");
    EXPECT_TRUE (files.requests[0].modalWhileOpen);
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModal());
    EXPECT_EQ (savedPath(), (scratch / "first.qarnetlib").getFullPathName());
    EXPECT_FALSE (isEdited());

    // With a path: written there without a dialog.
    editLibrary();
    // The first save set the saved path, so no new chooser request is made. Reading the file back
    // shows that program 5 from editLibrary was written.
    EXPECT_TRUE (FileDialogProcessor().saveLibrary());
    EXPECT_EQ (files.requests.size(), 1u);
    EXPECT_FALSE (isEdited());
    x58064_data::LibraryData reread;
    ASSERT_EQ (x58064_file::LibraryFileReader (reread).read (scratch / "first.qarnetlib"), 0);
    EXPECT_EQ (reread.getProgramData (5).information.name, "Edited");

    // A cancelled Save As changes nothing.
    editLibrary();
    // Nothing is queued in files.chosen, so the chooser comes back empty and Save As returns false
    // without any message box.
    EXPECT_FALSE (FileDialogProcessor().saveLibraryAs());
    EXPECT_TRUE (isEdited());
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (FileDialogProcessorTest, SaveAsPutsTheLibraryExtensionOnAnotherAndAsksBeforeReplacingThatFile)
{
    // The chosen .txt extension is replaced, so mine.qarnetlib is written and mine.txt is never
    // created.
    choose ({ scratch / "mine.txt" });
    EXPECT_TRUE (FileDialogProcessor().saveLibraryAs());
    EXPECT_TRUE ((scratch / "mine.qarnetlib").existsAsFile());
    EXPECT_FALSE ((scratch / "mine.txt").exists());
    EXPECT_TRUE (files.questions.empty()); // nothing was there

    // Now a file of the enforced name exists: the chooser only asked about "mine.txt".
    choose ({ scratch / "mine.txt" });
    // The second button keeps the existing file, and the library is saved under the next numbered
    // name, mine(2).qarnetlib, which becomes the saved path.
    files.answers.push_back (false); // No, keep both
    EXPECT_TRUE (FileDialogProcessor().saveLibraryAs());
    ASSERT_EQ (files.questions.size(), 1u);
    EXPECT_EQ (files.questions[0], "Do you want to proceed ? | The file " + (scratch / "mine.qarnetlib").getFullPathName()
                                       + " already exists. Overwrite ?  | Yes | No, keep both");
    EXPECT_EQ (savedPath(), (scratch / "mine(2).qarnetlib").getFullPathName());

    // The name the chooser showed is not asked about again.
    choose ({ scratch / "mine.qarnetlib" });
    // The chooser returned the .qarnetlib name itself, so no overwrite question is added and the
    // existing file is replaced in place.
    EXPECT_TRUE (FileDialogProcessor().saveLibraryAs());
    EXPECT_EQ (files.questions.size(), 1u);
    EXPECT_EQ (savedPath(), (scratch / "mine.qarnetlib").getFullPathName());
}

TEST_F (FileDialogProcessorTest, SeveralPatternsGoIntoAFolderNamedAfterThemAndAClashIsAskedAboutOnce)
{
    // The three names exercise file naming: one clashes with an existing file, one contains a dot,
    // and one is made only of question marks.
    library().getProgramData (3) = makeProgram ("Groove");
    library().getProgramData (7) = makeProgram ("v1.2 Fill");
    library().getProgramData (9) = makeProgram ("???");
    ASSERT_TRUE ((scratch / "Groove.qarnetpatt").replaceWithText ("older"));
    selectPrograms ({ 3, 7, 9 });
    // Several selected programs use the folder chooser, and its single entry is the folder to
    // write into.
    choose ({ scratch.get() });
    files.answers.push_back (false); // No, keep both

    EXPECT_TRUE (FileDialogProcessor().savePrograms());

    ASSERT_EQ (files.requests.size(), 1u);
    EXPECT_EQ (files.requests[0].kind, FileChooserKind::folder);
    EXPECT_EQ (files.requests[0].title, "Save Multiple Patterns");
    EXPECT_EQ (files.questions.size(), 1u);
    EXPECT_EQ ((scratch / "Groove.qarnetpatt").loadFileAsString(), "older");
    EXPECT_EQ (scratch.listNames(), juce::StringArray ({ "Groove(2).qarnetpatt", "Groove.qarnetpatt", "Pattern 10.qarnetpatt", "v1 2 Fill.qarnetpatt" }));

    x58064_data::ProgramData program;
    ASSERT_EQ (x58064_file::ProgramFileReader (program).read (scratch / "Groove(2).qarnetpatt"), 0);
    EXPECT_EQ (program.information.name, "Groove");

    // "Yes" replaces it.
    choose ({ scratch.get() });
    files.answers.push_back (true);
    selectPrograms ({ 3, 7 });
    // Only one answer is queued for two clashes, so whichever clash is asked second gets false
    // from the empty queue.
    EXPECT_TRUE (FileDialogProcessor().savePrograms());
    ASSERT_EQ (x58064_file::ProgramFileReader (program).read (scratch / "Groove.qarnetpatt"), 0);
    EXPECT_EQ (files.questions.size(), 3u); // both exist now
}

TEST_F (FileDialogProcessorTest, OnePatternIsSavedUnderAChosenNameAndNothingWithoutASelection)
{
    library().getProgramData (4) = makeProgram ("Solo");
    selectPrograms ({ 4 });
    // With one selected program, the single-file save chooser is used, with the program's name in
    // its title, and the extension is added to the chosen "solo".
    choose ({ scratch / "solo" });
    EXPECT_TRUE (FileDialogProcessor().savePrograms());
    ASSERT_EQ (files.requests.size(), 1u);
    EXPECT_EQ (files.requests[0].title, "Save Pattern - Solo");
    EXPECT_EQ (files.requests[0].filter, "*.qarnetpatt");
    EXPECT_TRUE ((scratch / "solo.qarnetpatt").existsAsFile());

    selectPrograms ({});
    // With empty selections, the pattern save, the sample export and the sample save all return
    // false before any chooser opens, so the request count stays at one.
    EXPECT_FALSE (FileDialogProcessor().savePrograms());
    selectSamples ({});
    EXPECT_FALSE (FileDialogProcessor().exportSamples());
    EXPECT_FALSE (FileDialogProcessor().saveSample());
    EXPECT_EQ (files.requests.size(), 1u);
}

TEST_F (FileDialogProcessorTest, SeveralSamplesAreExportedAsWavFiles)
{
    library().getSampleData (2) = makeSample ("Kick", 10);
    // The empty name falls back to Sample 012: the index itself, padded to three digits. Patterns
    // add one to the index instead.
    library().getSampleData (12) = makeSample ("", 10);
    selectSamples ({ 2, 12 });
    choose ({ scratch.get() });

    EXPECT_TRUE (FileDialogProcessor().exportSamples());
    EXPECT_EQ (files.requests[0].title, "Save Samples");
    EXPECT_EQ (files.requests[0].filter, "*.wav");
    EXPECT_EQ (scratch.listNames(), juce::StringArray ({ "Kick.wav", "Sample 012.wav" }));
}

TEST_F (FileDialogProcessorTest, LoadingSeveralPatternsAsksFirstAndFillsConsecutiveSlots)
{
    const auto a = writeProgramFile ("a.qarnetpatt", "A");
    const auto b = writeProgramFile ("b.qarnetpatt", "B");
    const auto c = writeProgramFile ("c.qarnetpatt", "C");
    // Loading starts at the first number as listed, 6 rather than 2, so three files fill slots 6,
    // 7 and 8.
    selectPrograms ({ 6, 2 });

    // Cancelled warning: nothing loaded.
    choose ({ a, b, c });
    // More than one file brings up the overwrite warning. Cancel loads nothing and leaves no undo
    // step.
    files.answers.push_back (false);
    EXPECT_FALSE (FileDialogProcessor().loadPrograms());
    ASSERT_EQ (files.questions.size(), 1u);
    EXPECT_EQ (files.questions[0], "Warning | This operation will overwrite current presets. Are you sure ? | OK | Cancel");
    EXPECT_FALSE (undoManager().canUndo());

    // Confirmed: from the first selected number on, one step each.
    choose ({ a, b, c });
    files.answers.push_back (true);
    EXPECT_TRUE (FileDialogProcessor().loadPrograms());
    EXPECT_EQ ((juce::StringArray { programName (6), programName (7), programName (8) }), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (undoNames(), juce::StringArray ({ "LoadProgram", "LoadProgram", "LoadProgram" }));
    EXPECT_EQ (files.requests.back().kind, FileChooserKind::openSeveral);
    EXPECT_EQ (files.requests.back().title, "Load Pattern");

    // One file: no warning.
    choose ({ c });
    EXPECT_TRUE (FileDialogProcessor().loadPrograms());
    EXPECT_EQ (files.questions.size(), 2u);
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (FileDialogProcessorTest, ADamagedSecondFileStopsTheLoadWithOneAlert)
{
    const auto a = writeSampleFile ("a.qarnetsmpl", "A");
    const auto bad = writeDamagedFile ("bad.qarnetsmpl");
    const auto c = writeSampleFile ("c.qarnetsmpl", "C");
    selectSamples ({ 10 });
    // The damaged middle file ends the load. Sample 10 gets A, c is not loaded even though it is
    // valid, and one undo step and one error box result.
    choose ({ a, bad, c });
    files.answers.push_back (true);

    EXPECT_FALSE (FileDialogProcessor().loadSamples());

    EXPECT_EQ (sampleName (10), "A");
    EXPECT_EQ (sampleName (11), "");
    EXPECT_EQ (sampleName (12), "");
    EXPECT_EQ (undoNames(), juce::StringArray ({ "LoadSample" }));
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { errorBox ("File format is not supported.") });
}

TEST_F (FileDialogProcessorTest, FilesBeyondTheLastSlotAreNotLoadedAndOneAlertCountsThem)
{
    const auto a = writeProgramFile ("a.qarnetpatt", "A");
    const auto b = writeProgramFile ("b.qarnetpatt", "B");
    const auto c = writeProgramFile ("c.qarnetpatt", "C");
    // Starting at 14 leaves room for two files only. a and b land in slots 14 and 15, c is counted
    // in the warning, and the command returns false.
    selectPrograms ({ 14 });
    choose ({ a, b, c });
    files.answers.push_back (true);

    EXPECT_FALSE (FileDialogProcessor().loadPrograms());

    EXPECT_EQ (programName (14), "A");
    EXPECT_EQ (programName (15), "B");
    EXPECT_EQ (undoNames().size(), 2);
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { "Warning | Files not loaded because they would go past the last slot: 1" });
}

TEST_F (FileDialogProcessorTest, CommandsAreRefusedWhileAModalDialogIsOpen)
{
    selectPrograms ({ 1 });
    // While this scope is alive the modal flag is set, so every command below returns false
    // without opening any chooser.
    ui::ModalDialogScope otherDialog;

    for (auto command : { &FileDialogProcessor::openLibrary, &FileDialogProcessor::saveLibraryAs, &FileDialogProcessor::loadPrograms,
                          &FileDialogProcessor::savePrograms, &FileDialogProcessor::loadSamples, &FileDialogProcessor::saveSample,
                          &FileDialogProcessor::importSamples, &FileDialogProcessor::exportSamples, &FileDialogProcessor::importPreset,
                          &FileDialogProcessor::importToneDrafterFile, &FileDialogProcessor::savePreset })
    {
        FileDialogProcessor processor;
        // Calls each command through a pointer to member on a fresh processor.
        EXPECT_FALSE ((processor.*command)());
    }
    EXPECT_TRUE (files.requests.empty());
}

TEST_F (FileDialogProcessorTest, SavePresetSavesOnlyAfterOK)
{
    library().getProgramData (0) = makeProgram ("First");
    const auto target = scratch / "kit.qarnetpreset";

    // Escape (or the close button): nothing is written.
    choose ({ scratch / "kit" });
    // With otherDialog empty, RecordingDialogs::answer leaves the information dialog untouched.
    // savePreset still returns true, but no file is written.
    EXPECT_TRUE (FileDialogProcessor().savePreset());
    EXPECT_FALSE (target.exists());

    // Cancel: nothing either.
    dialogs.otherDialog = [] (juce::Component& content) {
        testsupport::click (dynamic_cast<PresetInformationEditComponent&> (content).getCancelButton());
    };
    choose ({ scratch / "kit" });
    EXPECT_TRUE (FileDialogProcessor().savePreset());
    EXPECT_FALSE (target.exists());

    // OK: written with the information given.
    dialogs.otherDialog = [] (juce::Component& content) {
        // The handler fills the data ID field before clicking OK. The written preset carries that
        // ID together with program 0 of the library.
        auto& edit = dynamic_cast<PresetInformationEditComponent&> (content);
        edit.getEditor (PresetInformationEditComponent::dataId).setText ("My Kit");
        testsupport::click (edit.getOkButton());
    };
    choose ({ scratch / "kit" });
    EXPECT_TRUE (FileDialogProcessor().savePreset());
    x58064_data::PresetData preset;
    ASSERT_EQ (x58064_file::PresetFileReader (preset).read (target), 0);
    EXPECT_EQ (preset.information.dataID, "My Kit");
    EXPECT_EQ (preset.getProgramData (0).information.name, "First");
    EXPECT_EQ (dialogs.runner.lastTitle, "Preset Information");
}

TEST_F (FileDialogProcessorTest, AFailedWriteShowsTheWriteCodesText)
{
    selectSamples ({ 0 });
    // The folder "no folder" was never created, so the write fails, its code's text is shown as an
    // error box, and saveSample returns false.
    choose ({ (scratch / "no folder").getChildFile ("s.qarnetsmpl") });
    EXPECT_FALSE (FileDialogProcessor().saveSample());
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { errorBox ("Failed to access the file.") });
}

TEST_F (FileDialogProcessorTest, LoadPresetInstallsTheFileUnderThePresetExtension)
{
    x58064_data::PresetData preset;
    preset.initialize();
    preset.information.dataID = "Imported";
    ASSERT_EQ (x58064_file::PresetFileWriter (preset).write (scratch / "p.qarnetpreset"), 0);

    choose ({ scratch / "p.txt" }); // the preset extension is put on what was chosen
    EXPECT_TRUE (FileDialogProcessor().importPreset());
    EXPECT_EQ (files.requests[0].filter, "*.qarnetpreset");
    ASSERT_EQ (x58064_data::DataCenter::getInstance()->presetLibrary.getNumPresets(), 1);

    // A missing file makes the import fail with one error box and false.
    choose ({ scratch / "missing.qarnetpreset" });
    EXPECT_FALSE (FileDialogProcessor().importPreset());
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { errorBox ("Could not import preset data from file.") });
}

//==============================================================================
struct DiscardCheckTest : FileDialogProcessorTest
{
};

TEST_F (DiscardCheckTest, EachAnswerDecidesWhetherToGoOn)
{
    using application::FileDiscardChecker;

    // Nothing to save: no question.
    EXPECT_EQ (FileDiscardChecker::check(), application::fileDiscardGoOn);
    // With an unedited library, check() goes on without showing any message box.
    EXPECT_TRUE (dialogs.boxes.empty());

    editLibrary();
    const struct
    {
        int exitCode;
        // exitCode is the code the recorder ends the confirm box with; result is what check() must
        // return for it.
        int result;
    } answers[] = { { 0, application::fileDiscardStop }, { 2, application::fileDiscardGoOn }, { 7, application::fileDiscardUnexpected } };
    for (const auto& answer : answers)
    {
        dialogs.exitCodes.push_back (answer.exitCode);
        EXPECT_EQ (FileDiscardChecker::check(), answer.result) << answer.exitCode;
        EXPECT_TRUE (isEdited());
    }
    EXPECT_EQ (dialogs.boxes.back(), "Confirm | Do you want to save the changes?");

    // Yes on an untitled library asks for a name; cancelling that stops.
    dialogs.exitCodes.push_back (1);
    // Yes (1) on an untitled library runs Save As. No chooser answer is queued, so the chooser is
    // cancelled and check() stops.
    EXPECT_EQ (FileDiscardChecker::check(), application::fileDiscardStop);
    EXPECT_EQ (files.requests.size(), 1u);
    EXPECT_TRUE (isEdited());

    // Yes with a name saves and goes on.
    dialogs.exitCodes.push_back (1);
    choose ({ scratch / "kept.qarnetlib" });
    EXPECT_EQ (FileDiscardChecker::check(), application::fileDiscardGoOn);
    EXPECT_FALSE (isEdited());
    EXPECT_TRUE ((scratch / "kept.qarnetlib").existsAsFile());

    // Another dialog open: stop without asking.
    editLibrary();
    const auto asked = dialogs.boxes.size();
    ui::ModalDialogScope otherDialog;
    // With another modal dialog open, check() stops at once and no box is added.
    EXPECT_EQ (FileDiscardChecker::check(), application::fileDiscardStop);
    EXPECT_EQ (dialogs.boxes.size(), asked);
}

TEST_F (DiscardCheckTest, OpenAsksBeforeReplacingAnEditedLibrary)
{
    const auto file = writeLibraryFile ("other.qarnetlib", "Other");
    editLibrary();

    dialogs.exitCodes.push_back (0); // Cancel
    // Open runs the discard check first. Cancel stops before any chooser is requested, and program
    // 5 keeps its edit.
    EXPECT_FALSE (FileDialogProcessor().openLibrary());
    EXPECT_TRUE (files.requests.empty());
    EXPECT_EQ (programName (5), "Edited");

    dialogs.exitCodes.push_back (2); // No
    choose ({ file });
    // No discards the edit. The chosen library is loaded, its path becomes the saved path, and the
    // library counts as unedited.
    EXPECT_TRUE (FileDialogProcessor().openLibrary());
    EXPECT_EQ (programName (0), "Other");
    EXPECT_EQ (savedPath(), file.getFullPathName());
    EXPECT_FALSE (isEdited());
}
} // namespace
