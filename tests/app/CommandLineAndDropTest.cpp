// Files named on a command line and dropped on the pages: which file is opened, into which slot,
// and what stops them.
#include "app/CommandLineProcessor.h"
#include "app/FileCommandFixture.h"
#include "app/FileDropProcessor.h"
#include "file/WavTestFiles.h"

#include <gtest/gtest.h>

namespace
{
using x58064_application::CommandLineProcessor;
using x58064_application::FileDropProcessor;

// Fixture that records message boxes instead of showing them and counts how often the
// CommandLineProcessor callback reports a file as opened, so each case can tell "opened" apart
// from "loaded".
struct CommandLineAndDropTest : testsupport::FileCommandFixture
{
    // The expected strings show each box recorded in `boxes` as "Title | text"; a value pushed
    // onto `exitCodes` is the answer given to the next question box.
    testsupport::RecordingDialogs dialogs;
    // Several table rows share one fixture, so the loop sets this back to zero before each row.
    int fileOpenedCalls = 0;

    // A new processor runs for each call, with the scratch folder as working directory, so
    // relative names on the line are found inside scratch.
    void process (const juce::String& commandLine)
    {
        CommandLineProcessor ([this] { ++fileOpenedCalls; }).process (commandLine, scratch.get());
    }

    // Writes an initialized preset carrying the given ID and expects the writer to return 0;
    // EXPECT rather than ASSERT means a failed write is reported but the path is still returned.
    juce::File writePreset (const juce::String& fileName, const juce::String& dataID)
    {
        x58064_data::PresetData preset;
        preset.initialize();
        preset.information.dataID = dataID;
        const auto file = scratch / fileName;
        EXPECT_EQ (x58064_file::PresetFileWriter (preset).write (file), 0);
        return file;
    }

    // Reads the count from the DataCenter singleton, so presets imported by any processor are
    // counted.
    static int numPresets() { return x58064_data::DataCenter::getInstance()->presetLibrary.getNumPresets(); }
};

// Each row runs one command line from a clean state and checks four results: which library was
// loaded, whether a pattern reached the selected program, how often the opened callback fired, and
// whether a preset was imported.
TEST_F (CommandLineAndDropTest, TheFirstPathOfAKnownKindIsOpened)
{
    // "my folder" holds a blank for the quoting cases, and "my.qarnetlib" is a folder whose name
    // ends like a library; a path inside it must not be opened as one.
    ASSERT_TRUE ((scratch / "my folder").createDirectory());
    ASSERT_TRUE ((scratch / "my.qarnetlib").createDirectory());
    ASSERT_TRUE ((scratch / "folder").createDirectory());
    writeLibraryFile ("my folder/quoted.qarnetlib", "Quoted");
    writeLibraryFile ("folder/unquoted.qarnetlib", "Relative");
    writeLibraryFile ("second.qarnetlib", "Second");
    writeLibraryFile ("first.qarnetlib", "First");
    writePreset ("kit.qarnetpreset", "Kit");
    writeProgramFile ("p.qarnetpatt", "Pattern From Line");
    writeSampleFile ("s.qarnetsmpl", "Sample From Line");
    // The full path contains a blank, so only the quoted form keeps it as one argument.
    const auto absolute = (scratch / "my folder/quoted.qarnetlib").getFullPathName();

    const struct
    {
        juce::String commandLine;
        const char* program0;  // program 0 afterwards
        const char* program2;  // program 2 (the selected one) afterwards
        int fileOpenedCalls;
        int numPresets;
    } cases[] = {
        { "\"" + absolute + "\"", "Quoted", "Init", 1, 0 },                          // a blank in a folder name
        { "my folder/unquoted.qarnetlib", "Relative", "Init", 1, 0 },                // split: "my" skipped, "folder/..." relative
        { "-NS first.qarnetlib second.qarnetlib", "Second", "Init", 1, 0 },
        { "-ns first.qarnetlib", "First", "Init", 1, 0 },                            // only the option itself is skipped
        { "notes.txt p.qarnetpatt s.qarnetsmpl", "Init", "Pattern From Line", 1, 0 }, // the sample file is ignored
        { "my.qarnetlib/inside", "Init", "Init", 0, 0 },                             // a dot only in a folder name
        { "kit.qarnetpreset first.qarnetlib", "Init", "Init", 0, 1 },                // a preset does not count as opened
        { "", "Init", "Init", 0, 0 },
    };

    // Reading the rows: with "-NS" the next name is passed over as well, so second.qarnetlib
    // loads, while "-ns" is skipped alone and first.qarnetlib loads; in the preset row the preset
    // is the first known path, so it is imported and the library after it is not.
    for (const auto& c : cases)
    {
        resetLibraryState();
        resetOthers();
        // Two programs are selected; the pattern row expects its program in slot 2, the first of
        // them, and slot 9 is untouched.
        selectPrograms ({ 2, 9 });
        fileOpenedCalls = 0;

        process (c.commandLine);

        EXPECT_EQ (programName (0), c.program0) << c.commandLine;
        EXPECT_EQ (programName (2), c.program2) << c.commandLine;
        EXPECT_EQ (fileOpenedCalls, c.fileOpenedCalls) << c.commandLine;
        EXPECT_EQ (numPresets(), c.numPresets) << c.commandLine;
    }
    // No row may raise a box, including the empty line, the text file and the path inside the
    // folder.
    EXPECT_TRUE (dialogs.boxes.empty());
}

// Arguments arriving already split are taken as they are: quotes stay part of the name, the tilde
// is not expanded, and "-v" is passed over.
TEST_F (CommandLineAndDropTest, ArgumentsAsTheSystemGivesThemKeepQuotesAndATildeIsAName)
{
    writeLibraryFile ("say \"hi\".qarnetlib", "Quoted");
    writeLibraryFile ("./~draft.qarnetlib", "Tilde"); // "./": the framework takes a leading "~" as a home folder
    writeLibraryFile ("two words.qarnetlib", "Blank");

    const struct
    {
        juce::StringArray arguments;
        const char* program0;
    } cases[] = {
        { { "say \"hi\".qarnetlib" }, "Quoted" },
        { { "~draft.qarnetlib" }, "Tilde" },
        { { "-v", "two words.qarnetlib" }, "Blank" },
    };

    for (const auto& c : cases)
    {
        resetLibraryState();
        // A default processor with no callback; only the loaded library is checked here.
        CommandLineProcessor().process (c.arguments, scratch.get());
        EXPECT_EQ (programName (0), c.program0) << c.arguments.joinIntoString ("|");
    }
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (CommandLineAndDropTest, AnEmptyArgumentNamesNoFileEvenInAFolderWithALibrarysName)
{
    // An empty name taken relative to this folder would be the folder itself, whose name ends like
    // a library; it must name no file, so first.qarnetlib inside it is loaded.
    const auto workingFolder = scratch / "songs.qarnetlib";
    ASSERT_TRUE (workingFolder.createDirectory());
    writeLibraryFile ("songs.qarnetlib/first.qarnetlib", "First");

    CommandLineProcessor().process ("\"\" first.qarnetlib", workingFolder);

    EXPECT_EQ (programName (0), "First");
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (CommandLineAndDropTest, AFailedOrRefusedCommandLineLoadStillCountsAsOpened)
{
    writeDamagedFile ("bad.qarnetlib");
    writeProgramFile ("p.qarnetpatt", "P");

    // The damaged library still fires the callback once and raises one error box.
    process ("bad.qarnetlib");
    EXPECT_EQ (fileOpenedCalls, 1);
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { "Error | File format is not supported." });

    // A pattern with no program selected: nothing loaded, no message.
    selectPrograms ({});
    process ("p.qarnetpatt");
    EXPECT_EQ (fileOpenedCalls, 2);
    EXPECT_EQ (programName (0), "Init");
    // The box count stays at 1: the refused pattern showed nothing.
    EXPECT_EQ (dialogs.boxes.size(), 1u);

    // A library whose discard check is cancelled: not loaded, nothing shown.
    writeLibraryFile ("good.qarnetlib", "Good");
    // Marking the library as edited makes loading ask whether to discard the changes; the queued 0
    // is the answer that cancels.
    editLibrary();
    dialogs.exitCodes.push_back (0);
    process ("good.qarnetlib");
    EXPECT_EQ (programName (0), "Init");
    EXPECT_EQ (dialogs.boxes.size(), 2u); // the question only
}

TEST_F (CommandLineAndDropTest, NothingHappensWhileAModalDialogIsOpen)
{
    writeLibraryFile ("first.qarnetlib", "First");
    const auto pattern = writeProgramFile ("p.qarnetpatt", "P");
    selectPrograms ({ 0 });
    // While this scope lives a modal dialog counts as open; the command line and both drops must
    // then do nothing, and the drops return false.
    ui::ModalDialogScope otherDialog;

    process ("first.qarnetlib");
    EXPECT_FALSE (FileDropProcessor().dropProgramFilesOnPrograms ({ pattern }));
    EXPECT_FALSE (FileDropProcessor().dropLibraryFile (scratch / "first.qarnetlib"));

    EXPECT_EQ (programName (0), "Init");
    EXPECT_EQ (fileOpenedCalls, 0);
}

TEST_F (CommandLineAndDropTest, DroppedPatternsFillSlotsFromTheOneSelectedProgram)
{
    const juce::Array<juce::File> patterns { writeProgramFile ("a.qarnetpatt", "A"), writeProgramFile ("b.qarnetpatt", "B"),
                                             writeProgramFile ("c.qarnetpatt", "C") };

    // Not exactly one program selected: nothing.
    selectPrograms ({ 3, 4 });
    // Two programs and no program are both refused, and neither leaves an undo step.
    EXPECT_FALSE (FileDropProcessor().dropProgramFilesOnPrograms (patterns));
    selectPrograms ({});
    EXPECT_FALSE (FileDropProcessor().dropProgramFilesOnPrograms (patterns));
    EXPECT_FALSE (undoManager().canUndo());

    selectPrograms ({ 3 });
    // With program 3 selected the three patterns fill 3, 4 and 5, one undo step each.
    EXPECT_TRUE (FileDropProcessor().dropProgramFilesOnPrograms (patterns));
    EXPECT_EQ ((juce::StringArray { programName (3), programName (4), programName (5) }), (juce::StringArray { "A", "B", "C" }));
    EXPECT_EQ (undoNames().size(), 3);

    // Beyond the last program: those that fit, and one alert.
    selectPrograms ({ 15 });
    // Only "A" fits at 15, so 15 is the last program slot; the two refused files are counted in
    // the warning, and the drop returns false although one file loaded.
    EXPECT_FALSE (FileDropProcessor().dropProgramFilesOnPrograms (patterns));
    EXPECT_EQ (programName (15), "A");
    EXPECT_EQ (undoNames().size(), 4);
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { "Warning | Files not loaded because they would go past the last slot: 2" });
}

TEST_F (CommandLineAndDropTest, ADamagedDroppedSampleEndsTheDropAfterTheOnesBefore)
{
    const juce::Array<juce::File> samples { writeSampleFile ("a.qarnetsmpl", "A"), writeDamagedFile ("bad.qarnetsmpl"),
                                            writeSampleFile ("c.qarnetsmpl", "C") };
    // The samples would go to 10, 11 and 12; the damaged second file stops the drop, leaving only
    // slot 10 filled and one undo step.
    selectSamples ({ 10 });

    EXPECT_FALSE (FileDropProcessor().dropSampleFilesOnSamples (samples));

    EXPECT_EQ (sampleName (10), "A");
    EXPECT_EQ (sampleName (12), "");
    EXPECT_EQ (undoNames(), juce::StringArray ({ "LoadSample" }));
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { "Error | File format is not supported." });
}

TEST_F (CommandLineAndDropTest, DroppedWavFilesAreImportedOneStepEach)
{
    juce::Array<juce::File> wavs;
    for (auto name : { "Low.wav", "High.wav" })
    {
        wavs.add (scratch / name);
        // Two small one-channel files; each name without ".wav" becomes the sample's name.
        testsupport::writeFile (wavs.getLast(), testsupport::makeWav (1, 1, 31250, 16, testsupport::bytesOf16 ({ 1, 2 })));
    }
    // From 198 the two files fill 198 and 199, each as its own ImportSample step.
    selectSamples ({ 198 });

    EXPECT_TRUE (FileDropProcessor().dropWavFilesOnSamples (wavs));
    EXPECT_EQ (sampleName (198), "Low");
    EXPECT_EQ (sampleName (199), "High");
    EXPECT_EQ (undoNames(), juce::StringArray ({ "ImportSample", "ImportSample" }));
}

TEST_F (CommandLineAndDropTest, DroppedLibraryAndPresetFilesOpenAsTheirCommandsDo)
{
    const auto library = writeLibraryFile ("lib.qarnetlib", "Dropped");
    EXPECT_TRUE (FileDropProcessor().dropLibraryFile (library));
    EXPECT_EQ (programName (0), "Dropped");
    // Dropping a library also sets the path that saving will use, as opening it by command does.
    EXPECT_EQ (savedPath(), library.getFullPathName());

    EXPECT_TRUE (FileDropProcessor().dropPresetFile (writePreset ("kit.qarnetpreset", "Kit")));
    EXPECT_EQ (numPresets(), 1);
    // A library file dropped as a preset is refused and raises the import error box.
    EXPECT_FALSE (FileDropProcessor().dropPresetFile (library));
    EXPECT_EQ (dialogs.boxes, std::vector<juce::String> { "Error | Could not import preset data from file." });
}
} // namespace
