#pragma once

#include "app/FileCommandDialogs.h"
#include "data/LibraryStateFixture.h"
#include "data/actions/LibraryActions.h"
#include "file/ContainerFiles.h"
#include "file/PresetFileManager.h"
#include "support/DialogTestHost.h"
#include "support/ScratchFolder.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"

#include <deque>
#include <optional>

namespace testsupport
{
// Plays the user of the file choosers and the two-button questions: answers are queued by the
// test; what was asked is recorded. A chooser without a queued answer is cancelled; a question
// without one gets the second button (Escape).
struct ScriptedFileDialogs final : x58064_application::FileCommandDialogs
{
    struct Request
    {
        x58064_application::FileChooserKind kind;
        juce::String title, filter;
        bool modalWhileOpen;
    };

    ScriptedFileDialogs() : previous (setForTesting (this)) {}
    ~ScriptedFileDialogs() override { setForTesting (previous); }

    juce::Array<juce::File> choose (x58064_application::FileChooserKind kind, const juce::String& title, const juce::String& filter) override
    {
        requests.push_back ({ kind, title, filter, ui::ModalDialogState::getInstance()->isModal() });
        if (chosen.empty())
            return {};
        auto files = chosen.front();
        chosen.pop_front();
        return files;
    }

    bool ask (const juce::String& title, const juce::String& message, const juce::String& first, const juce::String& second) override
    {
        questions.push_back (title + " | " + message + " | " + first + " | " + second);
        if (answers.empty())
            return false;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<juce::Array<juce::File>> chosen;
    std::deque<bool> answers;
    std::vector<Request> requests;
    std::vector<juce::String> questions;

private:
    FileCommandDialogs* previous;
};

// Stands in for the dialog window of the application's own dialogs: records each message box
// ("title | message") and ends it with the next queued exit code (OK, Yes: 1; No: 2; Cancel: 0);
// other dialogs go to `otherDialog`.
struct RecordingDialogs
{
    RecordingDialogs()
        : runner ([this] (juce::Component& content) { answer (content); })
    {
    }

    void answer (juce::Component& content)
    {
        if (auto* box = dynamic_cast<AlertDialogComponent*> (&content))
        {
            boxes.push_back (runner.lastTitle + " | " + box->getMessageEditor().getText());
            const auto code = exitCodes.empty() ? 1 : exitCodes.front();
            if (! exitCodes.empty())
                exitCodes.pop_front();
            ui::closeEnclosingDialog (content, code);
        }
        else if (otherDialog)
        {
            otherDialog (content);
        }
    }

    std::deque<int> exitCodes;
    std::vector<juce::String> boxes;
    std::function<void (juce::Component&)> otherDialog;
    ScriptedDialogRunner runner;
};

// A fresh library, document state, selection, preset folder and preferences, a scratch folder,
// and scripted dialogs, for every test of the file commands.
struct FileCommandFixture : LibraryStateFixture
{
    void SetUp() override
    {
        LibraryStateFixture::SetUp();
        resetOthers();
    }

    void TearDown() override
    {
        resetOthers();
        LibraryStateFixture::TearDown();
    }

    // The preset folder lives beside the test run's preferences.
    static void resetOthers()
    {
        x58064_file::PresetFileManager::getInstance()->deletePresetDataFolder();
        x58064_file::PresetFileManager::resetInstanceForTesting();
    }

    static x58064_data::ProgramData makeProgram (const juce::String& name)
    {
        x58064_data::ProgramData program;
        program.initialize();
        program.setName (name);
        program.block[100] = 7; // no longer the initial program
        program.updateMD5();
        program.information.comment = "comment of " + name;
        return program;
    }

    static x58064_data::SampleData makeSample (const juce::String& name, uint32_t length = 100)
    {
        x58064_data::SampleData sample;
        sample.information.setName (name);
        sample.information.setComment ("comment of " + name);
        sample.setLength (length);
        return sample;
    }

    juce::File writeProgramFile (const juce::String& fileName, const juce::String& programName)
    {
        const auto file = scratch / fileName;
        EXPECT_EQ (x58064_file::ProgramFileWriter (makeProgram (programName)).write (file), 0);
        return file;
    }

    juce::File writeSampleFile (const juce::String& fileName, const juce::String& sampleName)
    {
        const auto file = scratch / fileName;
        EXPECT_EQ (x58064_file::SampleFileWriter (makeSample (sampleName)).write (file), 0);
        return file;
    }

    juce::File writeLibraryFile (const juce::String& fileName, const juce::String& firstProgramName)
    {
        x58064_data::LibraryData content;
        content.getProgramData (0) = makeProgram (firstProgramName);
        content.getSampleData (3) = makeSample ("Kick");
        const auto file = scratch / fileName;
        EXPECT_EQ (x58064_file::LibraryFileWriter (content).write (file), 0);
        return file;
    }

    juce::File writeDamagedFile (const juce::String& fileName)
    {
        const auto file = scratch / fileName;
        EXPECT_TRUE (file.replaceWithText ("not a zip archive"));
        return file;
    }

    // Makes the library differ from its saved state by one undo step.
    static void editLibrary()
    {
        undoManager().performTransaction ("Edit", std::make_unique<x58064_action::SetProgramDataAction> (5, makeProgram ("Edited")));
        ASSERT_TRUE (isEdited());
    }

    static juce::String programName (int number) { return library().getProgramData (number).information.name; }
    static juce::String sampleName (int number) { return library().getSampleData (number).information.getName(); }
    static juce::String savedPath() { return application::LastSavedFileStatus::getInstance()->getFile(); }
    static juce::StringArray undoNames() { return undoManager().getUndoDescriptions(); }

    static void selectPrograms (std::vector<int> numbers) { ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers (std::move (numbers)); }
    static void selectSamples (std::vector<int> numbers) { ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers (std::move (numbers)); }

    ScratchFolder scratch;
};
} // namespace testsupport
