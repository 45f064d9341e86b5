// The file operations on real files in a scratch folder: what each does to the library, the undo
// history, the edited flag, the saved-file path and the preset library, and that a failure changes
// none of it.
#include "app/FileAccessProcessor.h"
#include "app/FileCommandFixture.h"
#include "data/PresetData.h"
#include "file/SampleImportQuestions.h"
#include "file/ToneDrafterLibraryDataImporter.h"
#include "file/WavTestFiles.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace
{
using x58064_application::FileAccessProcessor;

// Refuses every import question and counts them, so a test can see whether an import asked
// anything; answering downmixCancel makes a stereo WAV import end with ReadErrorCancelled.
struct NoQuestions final : x58064_file::SampleImportQuestions
{
    bool confirmDownsampling() override { ++asked; return false; }
    int chooseDownmix() override { ++asked; return downmixCancel; }
    int asked = 0;
};

struct FileAccessProcessorTest : testsupport::FileCommandFixture
{
    NoQuestions questions;
    // Declared after questions so that questions is built first, since the processor is
    // constructed with it.
    FileAccessProcessor access { questions };

    // The document state as one text, to compare before and after.
    static juce::String documentState()
    {
        // For example, after saving an edited library to mine.qarnetlib this reads "clean | <full
        // path> | Edit"; an empty path or an empty undo list leaves nothing between the bars.
        return juce::String (isEdited() ? "edited" : "clean") + " | " + savedPath() + " | " + undoNames().joinIntoString (",");
    }
};

TEST_F (FileAccessProcessorTest, OpeningALibraryReplacesItAndStartsAFreshDocument)
{
    const auto file = writeLibraryFile ("set.qarnetlib", "From File");
    // Edits the library before the load, so the test can see that the load replaced it rather than
    // merging into it.
    editLibrary();
    testsupport::DataNoticeCounter notices;

    EXPECT_EQ (access.loadLibraryFile (file), 0);

    EXPECT_EQ (programName (0), "From File");
    EXPECT_EQ (programName (5), "Init"); // the edit went with the old library
    EXPECT_EQ (sampleName (3), "Kick");
    EXPECT_EQ (documentState(), "clean | " + file.getFullPathName() + " | ");
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (notices.take(), std::make_pair (1, 1));
}

TEST_F (FileAccessProcessorTest, TheOlderEditorsImportLeavesTheLibraryUntitled)
{
    const auto saved = writeLibraryFile ("saved.qarnetlib", "Saved");
    // Loading a saved file first gives the document a path, so the later import's clearing of it
    // shows.
    ASSERT_EQ (access.loadLibraryFile (saved), 0);
    editLibrary();

    // A file it cannot read changes nothing ...
    const auto damaged = scratch / "damaged.qarnet_all";
    ASSERT_TRUE (damaged.replaceWithText ("garbage"));
    const auto before = documentState();
    // Any nonzero code counts as failure here; the exact code is not checked.
    EXPECT_NE (access.importToneDrafterLibrary (damaged), 0);
    EXPECT_EQ (documentState(), before);
    EXPECT_EQ (programName (5), "Edited");

    // ... an empty library of the older editor (a "LibraryData" section without children)
    // replaces the library and leaves it untitled.
    uint8_t header[32] = { 'L', 'i', 'b', 'r', 'a', 'r', 'y', 'D', 32 };
    for (int i = 28; i < 32; ++i)
        header[i] = 0xff;
    const auto file = scratch / "old.qarnet_all";
    ASSERT_TRUE (file.replaceWithData (header, sizeof (header)));
    testsupport::DataNoticeCounter notices;

    EXPECT_EQ (access.importToneDrafterLibrary (file), 0);
    EXPECT_EQ (programName (0), "Init");
    EXPECT_EQ (programName (5), "Init");
    // An empty path and an empty undo list: the imported library is untitled and has no history.
    EXPECT_EQ (documentState(), "clean |  | ");
    EXPECT_EQ (notices.take(), std::make_pair (1, 1));
}

TEST_F (FileAccessProcessorTest, SavingTheLibrarySetsThePathAndClearsTheFlagButKeepsTheHistory)
{
    editLibrary();
    const auto file = scratch / "mine.qarnetlib";

    EXPECT_EQ (access.saveLibraryFile (file), 0);

    // The "Edit" step stays undoable after the save, even though the edited flag is cleared.
    EXPECT_EQ (documentState(), "clean | " + file.getFullPathName() + " | Edit");
    x58064_data::LibraryData reread;
    // Reads the file into a separate library, so the check sees what was written and not what is
    // in memory.
    ASSERT_EQ (x58064_file::LibraryFileReader (reread).read (file), 0);
    EXPECT_EQ (reread.getProgramData (5).information.name, "Edited");
}

TEST_F (FileAccessProcessorTest, AFailedWriteLeavesTheFlagAndThePath)
{
    editLibrary();
    const auto before = documentState();

    // A folder that does not exist makes opening the file fail, before any data is written.
    EXPECT_EQ (access.saveLibraryFile ((scratch / "missing folder").getChildFile ("x.qarnetlib")), file::WriteErrorOpenFile);
    EXPECT_EQ (documentState(), before);

    // Only the write step fails while this is in scope, so the file opens and the error comes from
    // writing the data.
    platform::ScopedFileFaultForTesting failingWrites ([] (platform::FileStep step) { return step == platform::FileStep::write; });
    EXPECT_EQ (access.saveLibraryFile (scratch / "x.qarnetlib"), file::WriteErrorWriteData);
    EXPECT_EQ (documentState(), before);
}

TEST_F (FileAccessProcessorTest, ItemLoadsAreNamedUndoStepsThatSetTheFlag)
{
    const auto pattern = writeProgramFile ("a.qarnetpatt", "Loaded");
    const auto sample = writeSampleFile ("b.qarnetsmpl", "Snare");
    const auto wav = scratch / "Clap.wav";
    testsupport::writeFile (wav, testsupport::makeWav (1, 1, 31250, 16, testsupport::bytesOf16 ({ 1, 2, 3, 4 })));

    // Slots 15 and 199 are the highest that load here; 16 and 200 are rejected in the next test.
    EXPECT_EQ (access.loadProgramFile (pattern, 15), 0);
    EXPECT_EQ (access.loadSampleFile (sample, 199), 0);
    EXPECT_EQ (access.importWavFile (wav, 0), 0);

    EXPECT_EQ (programName (15), "Loaded");
    EXPECT_EQ (sampleName (199), "Snare");
    EXPECT_EQ (sampleName (0), "Clap");
    EXPECT_EQ (library().getSampleData (0).information.getLength(), 4u);
    // Undo names are listed newest first, the reverse of the order of the calls above.
    EXPECT_EQ (documentState(), "edited |  | ImportSample,LoadSample,LoadProgram");
    // None of these loads raised an import question, so the refusing answers never came into play.
    EXPECT_EQ (questions.asked, 0);

    // Each step undoes on its own.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (sampleName (0), "");
    EXPECT_EQ (sampleName (199), "Snare");
}

TEST_F (FileAccessProcessorTest, FailedItemLoadsChangeNothing)
{
    const auto damaged = writeDamagedFile ("bad.qarnetpatt");
    const auto pattern = writeProgramFile ("a.qarnetpatt", "Loaded");
    const auto sampleWithoutSample = scratch / "noSample.qarnetsmpl";
    // A program file under a sample file's name: it opens and reads, but holds no sample data.
    ASSERT_EQ (x58064_file::ProgramFileWriter (makeProgram ("P")).write (sampleWithoutSample), 0);
    const auto stereo = scratch / "stereo.wav";
    testsupport::writeFile (stereo, testsupport::makeWav (1, 2, 31250, 16, testsupport::bytesOf16 ({ 1, 2, 3, 4 })));

    struct Case
    {
        const char* what;
        std::function<int()> run;
        int expected;
    };
    // Each case fails at a different check; the missing-file case opens nothing, and the declined
    // WAV is stereo, so NoQuestions refuses the downmix and the import is cancelled.
    const Case cases[] = {
        { "damaged pattern", [&] { return access.loadProgramFile (damaged, 0); }, file::ReadErrorFailedToUncompressZipFile },
        { "missing file", [&] { return access.loadProgramFile (scratch / "none.qarnetpatt", 0); }, file::ReadErrorOpenFile },
        { "no sample in file", [&] { return access.loadSampleFile (sampleWithoutSample, 0); }, file::ReadErrorSampleDataMissing },
        { "program slot past the end", [&] { return access.loadProgramFile (pattern, 16); }, file::ReadErrorInvalidProgramNumber },
        { "negative program slot", [&] { return access.loadProgramFile (pattern, -1); }, file::ReadErrorInvalidProgramNumber },
        { "sample slot past the end", [&] { return access.loadSampleFile (sampleWithoutSample, 200); }, file::ReadErrorInvalidSampleNumber },
        { "WAV slot past the end", [&] { return access.importWavFile (stereo, 200); }, file::ReadErrorInvalidSampleNumber },
        { "WAV import declined", [&] { return access.importWavFile (stereo, 1); }, file::ReadErrorCancelled },
        { "damaged library", [&] { return access.loadLibraryFile (damaged); }, file::ReadErrorFailedToUncompressZipFile },
    };

    // A copy of the library taken before any case runs, compared after each one.
    const auto before = library();
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.run(), c.expected) << c.what;
        EXPECT_TRUE (library() == before) << c.what;
        // Besides the data, a failure must add no undo step, set no path and not set the edited
        // flag.
        EXPECT_EQ (documentState(), "clean |  | ") << c.what;
    }
}

TEST_F (FileAccessProcessorTest, ItemWritesAndExportsLeaveTheDocumentState)
{
    // Assigning straight into the library bypasses the undo history, so the document is still
    // clean before the writes.
    library().getProgramData (2) = makeProgram ("Two");
    library().getSampleData (7) = makeSample ("Seven", 8);

    EXPECT_EQ (access.saveProgramFile (scratch / "p.qarnetpatt", 2), 0);
    EXPECT_EQ (access.saveSampleFile (scratch / "s.qarnetsmpl", 7), 0);
    EXPECT_EQ (access.exportWavFile (scratch / "s.wav", 7), 0);
    // Writing items and exporting a WAV read the library only: no edited flag, no library path and
    // no undo step.
    EXPECT_EQ (documentState(), "clean |  | ");

    x58064_data::ProgramData program;
    ASSERT_EQ (x58064_file::ProgramFileReader (program).read (scratch / "p.qarnetpatt"), 0);
    EXPECT_EQ (program.information.name, "Two");
    EXPECT_TRUE ((scratch / "s.wav").existsAsFile());
}

TEST_F (FileAccessProcessorTest, APresetIsSavedWithoutCommentsAndTheLibraryKeepsThem)
{
    library().getProgramData (0) = makeProgram ("First");
    library().getSampleData (0) = makeSample ("Hat");
    x58064_data::PresetInformation information;
    // Initialized first so that the fields not set here hold their defaults before the two fields
    // below are set.
    information.initialize();
    information.dataID = "Kit";
    information.name = "My Kit";

    const auto file = scratch / "kit.qarnetpreset";
    EXPECT_EQ (access.savePresetFile (file, information), 0);

    x58064_data::PresetData preset;
    ASSERT_EQ (x58064_file::PresetFileReader (preset).read (file), 0);
    EXPECT_EQ (preset.information.name, "My Kit");
    EXPECT_EQ (preset.getProgramData (0).information.name, "First");
    EXPECT_EQ (preset.getProgramData (0).information.comment, "");
    EXPECT_EQ (preset.getSampleData (0).information.getComment(), "");
    // The library's copies keep the comments the helpers gave them, so leaving comments out
    // happens on the written copy only.
    EXPECT_EQ (library().getProgramData (0).information.comment, "comment of First");
    EXPECT_EQ (library().getSampleData (0).information.getComment(), "comment of Hat");
    EXPECT_EQ (documentState(), "clean |  | ");
}

struct PresetNoticeCounter : data::PresetDataChangeBroadcasterObserver
{
    // Registers with the broadcaster's single instance for its lifetime; the destructor removes
    // it, so the broadcaster keeps no pointer to a counter that is gone.
    PresetNoticeCounter() { data::PresetDataChangeBroadcaster::getInstance()->addListener (this); }
    ~PresetNoticeCounter() override { data::PresetDataChangeBroadcaster::getInstance()->removeListener (this); }
    void presetDataChanged() override { ++notices; }
    int notices = 0;
};

TEST_F (FileAccessProcessorTest, ADamagedPresetIsSkippedAndTheOthersAreStillRead)
{
    // Writes a preset whose dataID and name are both the given text, into a file named after it,
    // and returns that file.
    auto writePreset = [this] (const juce::String& dataID) {
        x58064_data::PresetData preset;
        preset.initialize();
        preset.information.dataID = dataID;
        preset.information.name = dataID;
        const auto file = scratch / (dataID + ".qarnetpreset");
        EXPECT_EQ (x58064_file::PresetFileWriter (preset).write (file), 0);
        return file;
    };

    PresetNoticeCounter counter;
    for (auto id : { "One", "Two", "Three" })
        ASSERT_EQ (access.installPresetFile (writePreset (id)), 0);
    testsupport::pumpMessages();
    // The notices are delivered through the message loop: three installs in a row give one notice
    // once the queued messages are handled.
    EXPECT_EQ (counter.notices, 1);
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    ASSERT_EQ (presets.getNumPresets(), 3);

    // The installed copy of the second is damaged afterwards.
    auto* manager = x58064_file::PresetFileManager::getInstance();
    // The installed file at index 1 now holds plain text, so reading it fails as a zip that cannot
    // be uncompressed.
    ASSERT_TRUE (manager->getPresetFile (1).replaceWithText ("damaged"));
    counter.notices = 0;

    // The reload returns the damaged file's error yet still reads the others, which keep their
    // order.
    EXPECT_EQ (access.loadPresetLibrary(), file::ReadErrorFailedToUncompressZipFile);
    ASSERT_EQ (presets.getNumPresets(), 2);
    EXPECT_EQ (presets.getPreset (0).information.name, "One");
    EXPECT_EQ (presets.getPreset (1).information.name, "Three");
    testsupport::pumpMessages();
    EXPECT_EQ (counter.notices, 1);
}

TEST_F (FileAccessProcessorTest, APresetFileThatCannotBeInstalledGives27AndLeavesThePresets)
{
    const auto notAPreset = writeProgramFile ("x.qarnetpreset", "P");
    // A program file under a preset's extension gets past reading as a file but is refused as
    // preset data, and nothing is installed.
    EXPECT_EQ (access.installPresetFile (notAPreset), file::ReadErrorFailedToImportPresetData);
    EXPECT_EQ (x58064_data::DataCenter::getInstance()->presetLibrary.getNumPresets(), 0);
}
} // namespace
