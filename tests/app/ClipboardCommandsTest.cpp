/*
 * Tests the clipboard commands of the pattern and sample pages against an in-process clipboard.
 * They cover copy, cut, paste and clear on the selected slots, the undo step each leaves, and that
 * refused or damaged clipboard data changes nothing. The second part runs two processes under a
 * private X server. A peer instance of this test program copies an item and keeps serving it, and
 * the parametrised test pastes it here and then copies, which takes the clipboard back so the peer
 * can end.
 */
#include "app/ClipboardCommands.h"

#include "data/LibraryStateFixture.h"
#include "data/RecordSerializers.h"
#include "platform/clipboard/CQLXClipboard.h"
#include "platform/clipboard/InProcessClipboard.h"
#include "platform/clipboard/X11Clipboard.h"

#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using platform::clipboard::InProcessClipboard;
using platform::clipboard::X11Clipboard;
using testsupport::LibraryStateFixture;
using x58064_data::ProgramData;
using x58064_data::SampleData;
using x58064_menu::ClipboardCommands;
using Bytes = std::vector<uint8_t>;

constexpr int patternsPage = ui::SelectedTabStatus::patternsPage;
constexpr int samplesPage = ui::SelectedTabStatus::samplesPage;

ProgramData makePattern()
{
    ProgramData program;
    // Every seventh byte from 100 on gets its index times 13, kept to 8 bits, so the block differs
    // from an initial program; byte 100 gets 1300, stored as 1300 - 1280 = 20.
    for (size_t i = 100; i < program.block.size(); i += 7)
        program.block[i] = static_cast<uint8_t> (i * 13);
    program.setName ("Groove 3");
    program.information.comment = "from the other instance";
    program.updateMD5();
    return program;
}

SampleData makeSample (uint32_t numFrames)
{
    SampleData sample;
    sample.information.setName ("Kick");
    sample.information.setAuthor ("Someone");
    sample.information.setLevel (1000);
    sample.setLength (numFrames);
    auto* pcm = sample.pcm.getWritableData();
    for (size_t i = 0; i < sample.pcm.getSize(); ++i)
        pcm[i] = static_cast<uint8_t> ((i * 31) ^ (i >> 11));
    sample.updateMD5();
    return sample;
}

Bytes serialized (const data::SerializableData& record)
{
    // The bytes a copied record is expected to leave on the clipboard; the tests compare against
    // them or cut them up.
    return record.serialize()->getBytes();
}

// A clipboard that takes nothing, as when another application holds it.
struct RefusingClipboard final : platform::clipboard::Clipboard
{
    bool setData (const juce::String&, Bytes) override { return false; }
    bool getData (const juce::String&, Bytes&, size_t) override { return false; }
    bool isAvailable (const juce::String&) override { return false; }
};

// Every test here starts with pattern 3 and sample 10 filled. `clipboard` is declared before
// `commands`, so it exists when `commands` is built on it.
struct ClipboardCommandsTest : LibraryStateFixture
{
    void SetUp() override
    {
        LibraryStateFixture::SetUp();
        library().getProgramData (3) = makePattern();
        library().getSampleData (10) = makeSample (1000);
    }

    static void selectPrograms (std::vector<int> numbers) { ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers (std::move (numbers)); }
    static void selectSamples (std::vector<int> numbers) { ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers (std::move (numbers)); }

    // Goes through the CQLXClipboard wrapper, whose format names (such as "x58064_ProgramData")
    // differ from the raw names the in-process clipboard is read with below.
    void putOnClipboard (const char* format, Bytes bytes) { CQLXClipboard (clipboard).SetData (format, std::move (bytes)); }

    InProcessClipboard clipboard;
    ClipboardCommands commands { clipboard };
};

TEST_F (ClipboardCommandsTest, CopiedPatternPastesIntoAnotherSlotAsOneUndoableStep)
{
    const auto programBefore = library().getProgramData (7);
    selectPrograms ({ 3 });
    ASSERT_TRUE (commands.copy (patternsPage));
    EXPECT_FALSE (undoManager().canUndo()); // Copy changes nothing

    // The clipboard holds exactly the serialised program under its own format.
    Bytes onClipboard;
    // 1 << 20 is the largest number of bytes the read will take, 1 MiB.
    ASSERT_TRUE (clipboard.getData ("application/x-x58064-programdata", onClipboard, 1 << 20));
    EXPECT_EQ (onClipboard, serialized (makePattern()));

    selectPrograms ({ 7 });
    ASSERT_TRUE (commands.paste (patternsPage));
    EXPECT_EQ (library().getProgramData (7), makePattern()); // block, name, comment and MD5
    EXPECT_EQ (undoManager().getUndoDescription(), "PasteProgramData");
    EXPECT_TRUE (isEdited());

    // A single undo restores slot 7 and leaves nothing to undo, so the paste was one step and the
    // copy added none.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (library().getProgramData (7), programBefore);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (ClipboardCommandsTest, CutSampleEmptiesItsSlotAndPastesElsewhere)
{
    const auto sample = library().getSampleData (10);
    selectSamples ({ 10 });
    ASSERT_TRUE (commands.cut (samplesPage));
    EXPECT_TRUE (library().getSampleData (10).isEmpty());
    EXPECT_EQ (undoManager().getUndoDescription(), "CutSampleData");

    Bytes onClipboard;
    ASSERT_TRUE (clipboard.getData ("application/x-x58064-sampledata", onClipboard, ClipboardCommands::maxSampleBytes));
    EXPECT_EQ (onClipboard, serialized (sample));

    selectSamples ({ 20 });
    ASSERT_TRUE (commands.paste (samplesPage));
    EXPECT_EQ (library().getSampleData (20), sample);
    EXPECT_EQ (undoManager().getUndoDescription(), "PasteSampleData");

    // Steps undo in reverse order: first the paste into slot 20, then the cut of slot 10.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_TRUE (library().getSampleData (20).isEmpty());
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (library().getSampleData (10), sample);
}

TEST_F (ClipboardCommandsTest, PatternDoesNotPasteOnTheSamplesPageNorSampleOnThePatternsPage)
{
    const auto libraryBefore = library();
    selectPrograms ({ 3 });
    selectSamples ({ 10 });

    ASSERT_TRUE (commands.copy (patternsPage));
    EXPECT_TRUE (commands.canPaste (patternsPage));
    EXPECT_FALSE (commands.canPaste (samplesPage));
    EXPECT_FALSE (commands.paste (samplesPage));

    ASSERT_TRUE (commands.copy (samplesPage));
    EXPECT_FALSE (commands.canPaste (patternsPage));
    EXPECT_FALSE (commands.paste (patternsPage));

    EXPECT_TRUE (library() == libraryBefore);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (ClipboardCommandsTest, ClearInitialisesEverySelectedItemInOneTransaction)
{
    struct Case
    {
        int page;
        const char* transaction;
    };
    for (const auto& [page, transaction] : { Case { patternsPage, "ClearProgramData" }, Case { samplesPage, "ClearSampleData" } })
    {
        SCOPED_TRACE (transaction);
        // Each page starts from a fresh library, so the second case does not see the first one's
        // clear.
        resetLibraryState();
        for (const int number : { 1, 4, 9 })
        {
            library().getProgramData (number) = makePattern();
            library().getSampleData (number) = makeSample (static_cast<uint32_t> (100 * number));
        }
        const auto libraryBefore = library();
        selectPrograms ({ 1, 4, 9 });
        // Both selections name the same slots, so only the selected tab decides which kind is
        // cleared.
        selectSamples ({ 1, 4, 9 });
        ui::SelectedTabStatus::getInstance()->setSelectedTab (page, {});

        ASSERT_TRUE (commands.clearSelection());
        for (const int number : { 1, 4, 9 })
        {
            if (page == patternsPage)
                EXPECT_TRUE (library().getProgramData (number).isInitialProgram());
            else
                EXPECT_TRUE (library().getSampleData (number).isEmpty());
        }
        // Three slots cleared make one undo step, not three.
        EXPECT_EQ (undoManager().getUndoDescriptions().size(), 1);
        EXPECT_EQ (undoManager().getUndoDescription(), transaction);

        ASSERT_TRUE (undoManager().undo());
        EXPECT_TRUE (library() == libraryBefore);
    }

    // The selections still name slots 1, 4 and 9, so the false result comes from the tab alone.
    ui::SelectedTabStatus::getInstance()->setSelectedTab (2, {});
    EXPECT_FALSE (commands.clearSelection());
}

TEST_F (ClipboardCommandsTest, NothingSelectedDoesNothing)
{
    selectPrograms ({});
    selectSamples ({});
    // A pattern is on the clipboard, so a failed paste here comes from the empty selection, not
    // from an empty clipboard.
    putOnClipboard ("x58064_ProgramData", serialized (makePattern()));
    const auto libraryBefore = library();

    for (const int page : { patternsPage, samplesPage })
    {
        EXPECT_FALSE (commands.copy (page));
        EXPECT_FALSE (commands.cut (page));
        EXPECT_FALSE (commands.paste (page));
        EXPECT_FALSE (commands.clear (page));
    }
    // Calls each command through a member pointer with page 2, for which all four report nothing
    // done.
    for (const auto handler : { &ClipboardCommands::cut, &ClipboardCommands::copy, &ClipboardCommands::paste, &ClipboardCommands::clear })
        EXPECT_FALSE ((commands.*handler) (2));

    EXPECT_TRUE (library() == libraryBefore);
    EXPECT_FALSE (undoManager().canUndo());
}

// Cut clears a slot only once its item is safe on the clipboard.
TEST_F (ClipboardCommandsTest, CutKeepsTheItemWhenTheClipboardRefusesIt)
{
    RefusingClipboard refusing;
    ClipboardCommands refused { refusing };
    selectPrograms ({ 3 });
    selectSamples ({ 10 });
    const auto libraryBefore = library();

    for (const int page : { patternsPage, samplesPage })
    {
        // Cut fails as a whole here, and the selected slots keep their items.
        EXPECT_FALSE (refused.cut (page));
        EXPECT_TRUE (refused.copy (page)); // Copy reports success whatever the clipboard did
        EXPECT_FALSE (refused.paste (page));
    }

    EXPECT_TRUE (library() == libraryBefore);
    EXPECT_FALSE (undoManager().canUndo());
    // No command marked the library as edited, even though copy reported success.
    EXPECT_FALSE (isEdited());
}

// Bytes that do not form a whole item of the page's kind change nothing and leave no undo step.
TEST_F (ClipboardCommandsTest, DamagedClipboardBytesPasteNothing)
{
    const auto pattern = serialized (makePattern());
    const auto sample = serialized (makeSample (1000));

    // A program container whose information section holds a sample's information, so it fails on
    // content, not on layout.
    data::SerializedData badInformation;
    {
        data::SerializedSectionDataWriter writer (badInformation);
        writer.writeSection (x58064_data::tags::programBlock, makePattern().block.data(), makePattern().block.size());
        const char information[] = "<SampleInformation/>"; // with its NUL
        writer.writeSection (x58064_data::tags::programInformation, information, sizeof (information));
        writer.finish (x58064_data::tags::programContainer);
    }

    // A container header that counts no sections, and a container of the block alone (no item
    // without its information).
    auto noSections = Bytes (pattern.begin(), pattern.begin() + 32);
    std::fill_n (noSections.begin() + 10, 4, 0); // data size
    std::fill_n (noSections.begin() + 20, 4, 0); // count
    data::SerializedData blockAlone;
    {
        data::SerializedSectionDataWriter writer (blockAlone);
        writer.writeSection (x58064_data::tags::programBlock, makePattern().block.data(), makePattern().block.size());
        writer.finish (x58064_data::tags::programContainer);
    }

    struct Case
    {
        const char* name;
        int page;
        const char* format;
        Bytes bytes;
    };
    std::vector<Case> cases {
        { "container of no sections", patternsPage, "x58064_ProgramData", noSections },
        { "block without information", patternsPage, "x58064_ProgramData", blockAlone.getBytes() },
        { "empty", patternsPage, "x58064_ProgramData", {} },
        { "header only", patternsPage, "x58064_ProgramData", Bytes (pattern.begin(), pattern.begin() + 32) },
        { "one byte short", patternsPage, "x58064_ProgramData", Bytes (pattern.begin(), pattern.end() - 1) },
        { "sample under the program format", patternsPage, "x58064_ProgramData", sample },
        { "program under the sample format", samplesPage, "x58064_SampleData", pattern },
        { "information of a sample", patternsPage, "x58064_ProgramData", badInformation.getBytes() },
        { "sample cut short", samplesPage, "x58064_SampleData", Bytes (sample.begin(), sample.begin() + sample.size() / 2) },
        { "text", patternsPage, "x58064_ProgramData", Bytes { 'h', 'e', 'l', 'l', 'o' } },
        { "larger than any program", patternsPage, "x58064_ProgramData", Bytes (ClipboardCommands::maxProgramBytes + 1, 0) },
    };

    // Cut within the container's header: its tag alone (7 bytes) up to just before its count.
    for (const size_t length : { 7, 8, 12, 16, 20 })
    {
        // Each of the five lengths adds one pattern case and one sample case, ten cases in all.
        cases.push_back ({ "pattern cut within its header", patternsPage, "x58064_ProgramData", Bytes (pattern.begin(), pattern.begin() + long (length)) });
        cases.push_back ({ "sample cut within its header", samplesPage, "x58064_SampleData", Bytes (sample.begin(), sample.begin() + long (length)) });
    }

    selectPrograms ({ 7 });
    selectSamples ({ 20 });
    // The name makes slot 7 differ from an initial program, so a paste that wrote an initial or
    // partial program there would show in the comparison.
    library().getProgramData (7).setName ("Keep me");
    const auto libraryBefore = library();

    for (const auto& testCase : cases)
    {
        // The trace names the case and its byte count, so a failure points at one entry of the
        // list.
        SCOPED_TRACE (juce::String (testCase.name) + ", " + juce::String (testCase.bytes.size()) + " bytes");
        putOnClipboard (testCase.format, testCase.bytes);
        EXPECT_FALSE (commands.paste (testCase.page));
        EXPECT_TRUE (library() == libraryBefore);
        // This is checked after every case, so a failed paste that still left an empty undo step
        // would show.
        EXPECT_FALSE (undoManager().canUndo());
    }
}

//==============================================================================
// Between two running instances: this test starts a second process of the test program that
// copies an item (one of the ClipboardPeer tests below) and pastes it here, under an X server of
// its own.
struct PeerCase
{
    const char* peerTest;
    int page;
    // Checks the pasting library after the paste, against a freshly built copy of the peer's item.
    std::function<bool (const x58064_data::LibraryData&)> pasted; // slot 7 or 20 holds the item
};

// A sample of 16 MB of PCM, which the clipboard can only carry in pieces.
constexpr uint32_t largeSampleFrames = 8 << 20;

struct ClipboardBetweenProcesses : LibraryStateFixture, ::testing::WithParamInterface<PeerCase>
{
};

TEST_P (ClipboardBetweenProcesses, ItemCopiedInOneInstancePastesInAnother)
{
    testsupport::PrivateXServer xServer;
    // Without Xvfb the test is skipped rather than failed.
    if (! xServer.isRunning())
        GTEST_SKIP() << "needs Xvfb";

    testsupport::ScratchFolder scratch;
    const auto log = scratch / "peer.log";
    juce::ChildProcess peer;
    // The peer runs one ClipboardPeer test by name and writes its output to the log, which is
    // shown if it exits with an error.
    ASSERT_TRUE (xServer.startThisTestProgram (peer, "ClipboardPeer." + juce::String (GetParam().peerTest), log));

    // The clipboard is opened on the private server's display, the same display the peer uses.
    auto clipboard = X11Clipboard::open (platform::Clock::getSystemClock(), X11Clipboard::defaultResponseMilliseconds, xServer.getName());
    ASSERT_NE (clipboard, nullptr);
    ClipboardCommands commands { *clipboard };
    const auto page = GetParam().page;

    const auto start = juce::Time::getMillisecondCounter();
    // Polls every 20 ms until the peer's item can be pasted, the peer has exited or 30 s have
    // passed; in the last two cases the paste below fails.
    while (! commands.canPaste (page) && peer.isRunning() && juce::Time::getMillisecondCounter() - start < 30000)
        juce::Thread::sleep (20);

    // Both slots are selected; the page decides which one receives the item.
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 7 });
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 20 });
    EXPECT_TRUE (commands.paste (page));
    EXPECT_TRUE (GetParam().pasted (library()));

    // Copying here takes the clipboard from the peer, which then ends.
    EXPECT_TRUE (commands.copy (page));
    // The peer leaves its serving loop once this copy takes the clipboard, so it should end well
    // before the limit.
    EXPECT_TRUE (peer.waitForProcessToFinish (30000));
    EXPECT_EQ (peer.getExitCode(), 0u) << log.loadFileAsString();
}

// The name generator turns each case into "Pattern" or "LargeSample", because the peer test names
// contain characters that do not fit a test name.
INSTANTIATE_TEST_SUITE_P (
    Items, ClipboardBetweenProcesses,
    ::testing::Values (
        PeerCase { "DISABLED_CopiesPattern3", patternsPage,
                   [] (const x58064_data::LibraryData& library) { return library.getProgramData (7) == makePattern(); } },
        PeerCase { "DISABLED_CopiesLargeSample10", samplesPage,
                   [] (const x58064_data::LibraryData& library) { return library.getSampleData (20) == makeSample (largeSampleFrames); } }),
    [] (const ::testing::TestParamInfo<PeerCase>& info) { return info.param.page == patternsPage ? "Pattern" : "LargeSample"; });

// The other instance: copies the item and serves it until another client takes the clipboard.
// Run only by the test above (disabled otherwise).
struct ClipboardPeer : LibraryStateFixture
{
    void copyAndServe (int page)
    {
        // Opened with its defaults, on the display the starting process gave the peer.
        auto clipboard = X11Clipboard::open();
        ASSERT_NE (clipboard, nullptr);
        ASSERT_TRUE (ClipboardCommands (*clipboard).copy (page));
        // Copy reports success whatever the clipboard did, so the peer checks that it really holds
        // the selection before serving.
        ASSERT_TRUE (clipboard->ownsSelection());

        const auto start = juce::Time::getMillisecondCounter();
        // Pumps messages so the clipboard can answer the other process's requests; the 60 s limit
        // is longer than the pasting side's 30 s waits.
        while (clipboard->ownsSelection() && juce::Time::getMillisecondCounter() - start < 60000)
            testsupport::pumpMessages (10);
        EXPECT_FALSE (clipboard->ownsSelection());
    }
};

TEST_F (ClipboardPeer, DISABLED_CopiesPattern3)
{
    // ClipboardPeer does not share ClipboardCommandsTest's SetUp, so each peer fills the slot it
    // copies itself.
    library().getProgramData (3) = makePattern();
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 3 });
    copyAndServe (patternsPage);
}

TEST_F (ClipboardPeer, DISABLED_CopiesLargeSample10)
{
    // The same frame count and byte content the pasting side builds for its comparison.
    library().getSampleData (10) = makeSample (largeSampleFrames);
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 10 });
    copyAndServe (samplesPage);
}
} // namespace
