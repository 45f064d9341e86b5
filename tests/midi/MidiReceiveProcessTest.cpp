/*
 * Drives each receive process against the fixture's instrument and checks the order of requests it
 * sends, where it stores what comes back, how it ends on a failure and how it reports progress.
 * Each table-driven test builds a process through maker, which binds it to the matching member of
 * a reset Destination, runs it on the fixture's connection, then compares the instrument's message
 * log, trimmed to this run, and the Destination with values rebuilt from the instrument. Message
 * numbers given to the instrument count every message heard since the fixture began, so each loop
 * offsets them by the count before its run.
 */
#include "MidiProcessFixture.h"

#include "midi/processes/ReceiveProcesses.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
using namespace processtest;
using namespace x58064_midi;
namespace Result = midi::MidiCommunicationResult;

// What a receive writes into: a library, a program and a sample of the caller.
struct Destination
{
    x58064_data::LibraryData library;
    x58064_data::ProgramData program;
    x58064_data::SampleData sample;
};

using Maker = std::function<ProcessPointer (Destination&, const MidiConnection&)>;

// Returns a factory that copies the extra constructor arguments and, when called, builds the
// process against one member of the given Destination: the library if the process type accepts a
// LibraryData&, else the sample if it accepts a SampleData&, else the program. The choice is made
// at compile time, so ReceiveSampleProcess with an int lands on d.sample, and a type matching
// neither of the first two is built with ProgramData&.
template <typename Process, typename... Arguments>
Maker maker (Arguments... arguments)
{
    return [=] (Destination& d, const MidiConnection& c) -> ProcessPointer {
        if constexpr (std::is_constructible_v<Process, Arguments..., x58064_data::LibraryData&, const MidiConnection&>)
            return std::make_unique<Process> (arguments..., d.library, c);
        else if constexpr (std::is_constructible_v<Process, Arguments..., x58064_data::SampleData&, const MidiConnection&>)
            return std::make_unique<Process> (arguments..., d.sample, c);
        else
            return std::make_unique<Process> (arguments..., d.program, c);
    };
}

// Half-open: range (0, 16) yields 0 to 15, and first >= end yields an empty vector.
std::vector<int> range (int first, int end)
{
    std::vector<int> numbers;
    for (int n = first; n < end; ++n)
        numbers.push_back (n);
    return numbers;
}

// The instrument's samples (number -> frames) in these tests; the others are empty.
const std::vector<std::pair<int, std::uint32_t>> someSamples { { 0, 100 }, { 3, 2039 }, { 7, 1 }, { 199, 5000 } };

// Linear lookup in someSamples, so only samples 0, 3, 7 and 199 count as filled; the request lists
// and progress tables below depend on that set.
bool isFilled (int sampleNumber)
{
    for (const auto& [number, frames] : someSamples)
        if (number == sampleNumber)
            return true;
    return false;
}

class MidiReceiveProcess : public MidiProcessTest
{
protected:
    // Every request in order, as a process sends them for these samples, headers and data.
    static std::vector<std::string> requests (const std::vector<int>& programs, const std::vector<int>& samples, bool dataOfEmptySamples)
    {
        // The inquiry comes first, then all program requests, then each sample's header request
        // followed by its data request; the data request is left out for empty samples unless
        // dataOfEmptySamples is set. For example requests ({}, { 199, 4, 3 }, false) gives
        // inquiry, header 199, data 199, header 4, header 3, data 3.
        std::vector<std::string> words { "inquiry" };
        for (const auto p : programs)
            words.push_back ("program request " + std::to_string (p));
        for (const auto s : samples)
        {
            words.push_back ("sample header request " + std::to_string (s));
            if (dataOfEmptySamples || isFilled (s))
                words.push_back ("sample data request " + std::to_string (s));
        }
        return words;
    }

    // Processes are built with references into this member, so each table row resets it by
    // assignment, which keeps its address unchanged.
    Destination destination;
};

//==============================================================================
struct NormalRun
{
    const char* name;
    Maker make;
    std::vector<std::string> expectedRequests;
    // Numbers whose library slots must equal the instrument's items afterwards; every other slot
    // must stay default.
    std::vector<int> programsIntoLibrary, samplesIntoLibrary;
    int programNumber = -1; // into the destination program; -2 for the current program
    int sampleNumber = -1;  // into the destination sample
};

TEST_F (MidiReceiveProcess, NormalRunsAskForEachItemInOrderAndStoreItUnderItsNumber)
{
    // Sixteen programs and two hundred samples make up a full library.
    const auto all16 = range (0, 16), all200 = range (0, 200);
    // The library process asks for the data of empty samples, so its list uses dataOfEmptySamples
    // = true, as does the single-sample process pointed at empty sample 5; the selected and
    // all-sample processes skip it. A programNumber of -2 means the current program, which has no
    // number to look up.
    const NormalRun runs[] {
        { "library", maker<ReceiveLibraryProcess>(), requests (all16, all200, true), all16, all200 },
        { "selected programs", maker<ReceiveSelectedProgramProcess> (std::vector<int> { 9, 2 }), requests ({ 9, 2 }, {}, false), { 9, 2 }, {} },
        { "selected samples", maker<ReceiveSelectedSampleProcess> (std::vector<int> { 199, 4, 3 }), requests ({}, { 199, 4, 3 }, false), {}, { 199, 4, 3 } },
        { "all programs", maker<ReceiveAllProgramProcess>(), requests (all16, {}, false), all16, {} },
        { "all samples", maker<ReceiveAllSampleProcess>(), requests ({}, all200, false), {}, all200 },
        { "current program", maker<ReceiveCurrentProgramProcess>(), { "inquiry", "current program request" }, {}, {}, -2 },
        { "one program", maker<ReceiveProgramProcess> (11), requests ({ 11 }, {}, false), {}, {}, 11 },
        { "one sample", maker<ReceiveSampleProcess> (3), requests ({}, { 3 }, false), {}, {}, -1, 3 },
        { "one empty sample, data too", maker<ReceiveSampleProcess> (5), requests ({}, { 5 }, true), {}, {}, -1, 5 },
    };

    // Every row reads its answers from these same instrument contents.
    fillInstrument (someSamples);
    // Gives the current program a known block so the current-program row can be checked against
    // getCurrentProgram.
    instrument.setCurrentProgram (randomProgramBlock (77));

    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.name);
        // Drops what the previous row received and any behaviour set on the instrument, so each
        // row starts against a normally answering instrument.
        destination = {};
        instrument.clearBehaviours();
        // The log spans every row, so this many leading entries are erased from the words heard
        // below.
        const auto logBefore = instrument.getNumMessagesHeard();

        auto process = r.make (destination, connection);
        EXPECT_EQ (run (*process), Result::noError);

        auto words = heard();
        words.erase (words.begin(), words.begin() + logBefore);
        EXPECT_EQ (words, r.expectedRequests);

        // Built from the instrument's own items; anything a row does not name must stay default,
        // so a process writing into the wrong slot or the wrong member fails the comparison.
        Destination expected;
        for (const auto p : r.programsIntoLibrary)
            expected.library.getProgramData (p) = programOnInstrument (p);
        for (const auto s : r.samplesIntoLibrary)
            expected.library.getSampleData (s) = sampleOnInstrument (s);
        if (r.programNumber >= 0)
            expected.program = programOnInstrument (r.programNumber);
        if (r.programNumber == -2)
        {
            // The current program is compared through its raw block, loaded with setBinary, since
            // there is no number to pass to programOnInstrument.
            const auto block = instrument.getCurrentProgram();
            expected.program.setBinary (block.data(), block.size());
        }
        if (r.sampleNumber >= 0)
            expected.sample = sampleOnInstrument (r.sampleNumber);

        // All three members are checked in every row, so a program process touching the sample, or
        // the other way round, is caught.
        EXPECT_TRUE (destination.library == expected.library);
        EXPECT_TRUE (destination.program == expected.program);
        EXPECT_TRUE (destination.sample == expected.sample);
    }
}

TEST_F (MidiReceiveProcess, AReceivedSampleHasTheInstrumentsFormatPcmAndMd5AndNoAuthorOrComment)
{
    fillInstrument (someSamples);
    // A reference into the library kept across the run: the process writes into this same object.
    auto& sample = destination.library.getSampleData (3);
    // Stale author, comment, rate and PCM that the receive must overwrite or clear.
    sample.information.setAuthor ("Someone");
    sample.information.setComment ("Old");
    sample.sampleRate = 44100.0;
    sample.pcm.replace (miditest::randomBytes (10000, 5));

    ReceiveSelectedSampleProcess process ({ 3 }, destination.library, connection);
    ASSERT_EQ (run (process), Result::noError);

    const auto pcm = instrument.getSample (3).pcm;
    EXPECT_EQ (sample.information.getName(), "Sample 3");
    // 2039 frames matches sample 3's entry in someSamples.
    EXPECT_EQ (sample.information.getLength(), 2039u);
    EXPECT_EQ (sample.information.getLevel(), 1003);
    EXPECT_EQ (sample.information.getSpeed(), 16003);
    EXPECT_EQ (sample.information.getAuthor(), "");
    EXPECT_EQ (sample.information.getComment(), "");
    EXPECT_EQ (sample.sampleRate, 31250.0);
    EXPECT_EQ (sample.numChannels, 1);
    EXPECT_EQ (sample.bitsPerSample, 16);
    ASSERT_EQ (sample.pcm.getSize(), pcm.size());
    EXPECT_TRUE (std::equal (pcm.begin(), pcm.end(), sample.pcm.getData()));
    // The MD5 is the hex digest of the received PCM bytes themselves.
    EXPECT_EQ (sample.information.getMD5(), juce::MD5 (pcm.data(), pcm.size()).toHexString());
}

//==============================================================================
TEST_F (MidiReceiveProcess, ALibraryOfEmptySamplesStillAsksForTheDataOfEverySample)
{
    // Every sample on the instrument is empty, while slot 10 of the destination starts with 64
    // stale bytes.
    fillInstrument ({});
    destination.library.getSampleData (10).pcm.replace (Bytes (64, 1));

    ReceiveLibraryProcess process (destination.library, connection);
    EXPECT_EQ (run (process), Result::noError);

    const auto words = heard();
    // rfind at position 0 is a prefix test; a library receive must still send 200 data requests,
    // one per sample.
    EXPECT_EQ (std::count_if (words.begin(), words.end(), [] (const std::string& w) { return w.rfind ("sample data request", 0) == 0; }), 200);
    for (int j = 0; j < 200; ++j)
    {
        const auto& sample = destination.library.getSampleData (j);
        // The stale PCM in slot 10 is cleared along with its MD5, and the empty samples leave
        // nothing.
        EXPECT_TRUE (sample.pcm.isEmpty()) << j;
        EXPECT_EQ (sample.information.getMD5(), "") << j;
    }
}

TEST_F (MidiReceiveProcess, ASelectedEmptySampleIsNotAskedForItsData)
{
    fillInstrument (someSamples);
    // Sample 4 is not in someSamples, so it is empty on the instrument; the destination starts
    // with stale PCM and its MD5.
    auto& sample = destination.library.getSampleData (4);
    sample.pcm.replace (Bytes (64, 1));
    sample.updateMD5();

    ReceiveSelectedSampleProcess process ({ 4 }, destination.library, connection);
    EXPECT_EQ (run (process), Result::noError);

    // With no data request sent, the header alone must clear the stale PCM, MD5 and length.
    EXPECT_EQ (heard(), (std::vector<std::string> { "inquiry", "sample header request 4" }));
    EXPECT_TRUE (sample.pcm.isEmpty());
    EXPECT_EQ (sample.information.getMD5(), "");
    EXPECT_EQ (sample.information.getLength(), 0u);
}

//==============================================================================
// Failures end the run with the failing item's result and texts; earlier items stay.
struct Failure
{
    const char* name;
    Maker make;
    int messageNumber; // misbehaves, counting from 1 with the inquiry
    int times;         // and so many after it
    Behaviour behaviour;
    // The MidiCommunicationResult value the run must return.
    int expected;
    std::uint32_t elapsedMs; // on the clock
    const char* status;
    const char* detail;
    // Messages the instrument hears during the run, retries included.
    int messagesHeard;
};

// Each helper builds a default Behaviour with one field set; the tables pass them to
// setBehaviourForMessage or setBehaviour.
Behaviour silent() { Behaviour b; b.silent = true; return b; }
Behaviour refusing() { Behaviour b; b.refuse = true; return b; }
Behaviour truncated() { Behaviour b; b.truncateBy = 1; return b; }
Behaviour forSlot (int offset) { Behaviour b; b.numberOffset = offset; return b; }

TEST_F (MidiReceiveProcess, AFailingItemEndsTheRunWithItsResultAndTexts)
{
    // Message numbers follow the request order: the inquiry is 1, a library's programs 0 to 15 are
    // 2 to 17, and sample j's header and data are 18 + 2j and 19 + 2j. So 5 is program 3, whose
    // four silent tries give 8 messages and 5000 + 3 * 4000 = 17000 ms; 38 is sample 10's header
    // and 25 sample 3's data. Refusals and broken dumps are not retried, nor is the silent sample
    // data reply after its 5000 ms. In these rows, only the library, selected and current-program
    // processes set texts.
    const Failure failures[] {
        // The program step tries three times more, a second after each failed try; each resend
        // waits for a barrier's answer first (3 s), which a silent instrument never gives.
        { "library, program 3 never answered", maker<ReceiveLibraryProcess>(), 5, 4, silent(), Result::timeout, 5000 + 3 * (1000 + 3000), text::timeout, text::timeoutDetail, 8 },
        { "library, a header refused", maker<ReceiveLibraryProcess>(), 18 + 2 * 10, 1, refusing(), Result::refusedWhileReceiving, 0, text::refusedOnReceive, text::tryAgain, 38 },
        { "library, a short data dump", maker<ReceiveLibraryProcess>(), 18 + 2 * 3 + 1, 1, truncated(), Result::messageBroken, 0, text::broken, text::tryAgain, 25 },
        { "selected programs, the second refused", maker<ReceiveSelectedProgramProcess> (std::vector<int> { 1, 2, 3 }), 3, 1, refusing(), Result::refusedWhileReceiving, 0, text::refusedOnReceive, text::tryAgain, 3 },
        { "selected samples, data never sent", maker<ReceiveSelectedSampleProcess> (std::vector<int> { 0, 3 }), 3, 1, silent(), Result::timeout, 5000, text::timeout, text::timeoutDetail, 3 },
        { "current program refused", maker<ReceiveCurrentProgramProcess>(), 2, 1, refusing(), Result::refusedWhileReceiving, 0, text::refusedOnReceive, text::tryAgain, 2 },
        // Without texts.
        { "all programs, program 0 refused", maker<ReceiveAllProgramProcess>(), 2, 1, refusing(), Result::refusedWhileReceiving, 0, "", "", 2 },
        { "all samples, a header refused", maker<ReceiveAllSampleProcess>(), 2, 1, refusing(), Result::refusedWhileReceiving, 0, "", "", 2 },
        { "one program refused", maker<ReceiveProgramProcess> (1), 2, 1, refusing(), Result::refusedWhileReceiving, 0, "", "", 2 },
        { "one sample, data refused", maker<ReceiveSampleProcess> (0), 3, 1, refusing(), Result::refusedWhileReceiving, 0, "", "", 3 },
    };

    fillInstrument (someSamples);
    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.name);
        destination = {};
        bringConnectionInStep();
        const auto logBefore = instrument.getNumMessagesHeard();
        // Marks f.times consecutive messages from the failing one; the numbers are absolute, hence
        // the offset by logBefore.
        for (int n = 0; n < f.times; ++n)
            instrument.setBehaviourForMessage (logBefore + f.messageNumber + n, f.behaviour);

        auto process = f.make (destination, connection);
        const auto start = now();
        EXPECT_EQ (run (*process), f.expected);
        // The elapsed time must match to the millisecond, including the waits between retries.
        EXPECT_EQ (now() - start, f.elapsedMs);
        EXPECT_EQ (process->getStatusText(), f.status);
        EXPECT_EQ (process->getDetailText(), f.detail);
        // Each expected count ends at the failing item, so nothing is sent after it.
        EXPECT_EQ (instrument.getNumMessagesHeard() - logBefore, f.messagesHeard);
    }
}

TEST_F (MidiReceiveProcess, ProgramsReceivedBeforeAFailureStayInTheDestination)
{
    fillInstrument (someSamples);
    // In a fresh fixture the inquiry is message 1 and programs 0 to 2 are messages 2 to 4, so 5 to
    // 8 refuse program 3's first try and all three retries.
    for (int n = 5; n <= 8; ++n) // program 3, each of its four tries
        instrument.setBehaviourForMessage (n, refusing());

    ReceiveLibraryProcess process (destination.library, connection);
    EXPECT_EQ (run (process), Result::refusedWhileReceiving);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE (destination.library.getProgramData (p) == programOnInstrument (p)) << p;
    // Programs after the failure are never asked for and stay default.
    for (int p = 3; p < 16; ++p)
        EXPECT_TRUE (destination.library.getProgramData (p) == x58064_data::ProgramData()) << p;
}

//==============================================================================
// The instrument answers with a dump of another slot: the dump is not taken, the wait runs out.
struct WrongSlot
{
    const char* name;
    Maker make;
    int function;      // of the request answered for the wrong slot
    int messageNumber; // only this message (counting from 1 with the inquiry), or 0 for every one
};

TEST_F (MidiReceiveProcess, AReplyForAnotherSlotNeverLandsInTheLibrary)
{
    // In the library receive, message 1 + 16 + 2 * 3 + 2 = 25 is sample 3's data request: the
    // inquiry, sixteen programs, headers and data of samples 0 to 2, then sample 3's header. The
    // other rows misanswer every request with the given function code: 0x1D program, 0x1E header,
    // 0x1F data.
    const WrongSlot cases[] {
        { "program dump", maker<ReceiveSelectedProgramProcess> (std::vector<int> { 5 }), 0x1D, 0 },
        { "sample header", maker<ReceiveSelectedSampleProcess> (std::vector<int> { 3 }), 0x1E, 0 },
        { "sample data", maker<ReceiveSelectedSampleProcess> (std::vector<int> { 3 }), 0x1F, 0 },
        { "sample 3's data in the library receive", maker<ReceiveLibraryProcess>(), 0x1F, 1 + 16 + 2 * 3 + 2 },
    };

    // Only samples 3, 4 and 6 hold PCM here, of 100, 200 and 300 frames.
    fillInstrument ({ { 3, 100 }, { 4, 200 }, { 6, 300 } });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        destination = {};
        instrument.clearBehaviours();
        // A positive messageNumber misanswers that single message, counted from this row's start;
        // zero misanswers every request of the function.
        if (c.messageNumber > 0)
            instrument.setBehaviourForMessage (instrument.getNumMessagesHeard() + c.messageNumber, forSlot (1));
        else
            instrument.setBehaviour (c.function, forSlot (1));

        auto process = c.make (destination, connection);
        EXPECT_EQ (run (*process), Result::timeout);

        const auto& library = destination.library;
        if (c.function == 0x1D)
        {
            // With forSlot (1), program 5's block arrives numbered 6, so neither slot may hold it.
            for (const auto p : { 5, 6 })
                EXPECT_NE (library.getProgramData (p).block, programOnInstrument (5).block) << p;
        }

        // The reply carried sample 3's PCM (or program 5) under the next number.
        const auto pcm = instrument.getSample (3).pcm;
        for (const auto s : { 3, 4 })
        {
            const auto& received = library.getSampleData (s).pcm;
            EXPECT_FALSE (received.getSize() == pcm.size() && std::equal (pcm.begin(), pcm.end(), received.getData())) << s;
        }
        // Slot 4 must compare equal to a default SampleData, so no part of the misnumbered reply
        // was stored.
        EXPECT_TRUE (library.getSampleData (4) == x58064_data::SampleData());
    }
}

//==============================================================================
// Progress whenever the instrument hears a request (so after the step before it), and at the end.
struct ProgressRun
{
    const char* name;
    Maker make;
    // Built on demand for each row.
    std::function<std::vector<float>()> expected;
};

// Both sides are converted before dividing, so fraction (16, 416) is 16.0f / 416.0f and not
// integer division.
float fraction (int done, int total) { return static_cast<float> (done) / static_cast<float> (total); }

TEST_F (MidiReceiveProcess, ProgressMovesByTheStepsOfEachProcess)
{
    const ProgressRun runs[] {
        { "library: 416 steps", maker<ReceiveLibraryProcess>(), [] {
             // 416 steps are 16 programs plus a header and a data step for each of 200 samples.
             // The inquiry and program 0 both see 0; program i sees (i - 1) / 416, sample 0's
             // header 15 / 416, sample j's header (16 + 2j - 1) / 416 and its data (16 + 2j) /
             // 416, e.g. 17 and 18 for sample 1; the end reaches 1.
             std::vector<float> p { 0.0f, 0.0f }; // inquiry, program 0
             for (int i = 1; i < 16; ++i)
                 p.push_back (fraction (i - 1, 416));
             for (int j = 0; j < 200; ++j)
             {
                 p.push_back (fraction (j == 0 ? 15 : 16 + 2 * j - 1, 416)); // header request
                 p.push_back (fraction (16 + 2 * j, 416));                  // data request
             }
             p.push_back (1.0f);
             return p;
         } },
        { "three programs", maker<ReceiveSelectedProgramProcess> (std::vector<int> { 4, 5, 6 }), [] {
             // Inquiry and the requests for 4, 5 and 6 see 0, 0, 0 and 1/3, and the end stops at
             // 2/3 rather than 1.
             return std::vector<float> { 0.0f, 0.0f, 0.0f, fraction (1, 3), fraction (2, 3) };
         } },
        { "one program ends at 0", maker<ReceiveSelectedProgramProcess> (std::vector<int> { 4 }), [] {
             // A single program never moves progress above 0, not even at the end.
             return std::vector<float> { 0.0f, 0.0f, 0.0f };
         } },
        { "samples 0, 1 (empty), 3", maker<ReceiveSelectedSampleProcess> (std::vector<int> { 0, 1, 3 }), [] {
             // The inquiry, sample 0's header and data, and sample 1's header all see 0; sample
             // 3's header and data see 1/3, as empty sample 1 has no data step; the end is 1.
             return std::vector<float> { 0.0f, 0.0f, 0.0f, 0.0f, fraction (1, 3), fraction (1, 3), 1.0f };
         } },
        { "all programs: sixteenths", maker<ReceiveAllProgramProcess>(), [] {
             std::vector<float> p { 0.0f, 0.0f };
             // Program i sees (i - 1) sixteenths, and the end stops at 15/16.
             for (int i = 1; i < 16; ++i)
                 p.push_back ((i - 1) * 0.0625f);
             p.push_back (15 * 0.0625f);
             return p;
         } },
        { "all samples: halves of 200ths", maker<ReceiveAllSampleProcess>(), [] {
             std::vector<float> p { 0.0f };
             for (int j = 0; j < 200; ++j)
             {
                 // Each sample is one step split in halves: sample 3's header sees 2.5 / 200 and
                 // its data 3 / 200; empty samples add only the header entry.
                 p.push_back (j == 0 ? 0.0f : (static_cast<float> (j) - 0.5f) / 200.0f);
                 if (isFilled (j))
                     p.push_back (static_cast<float> (j) / 200.0f);
             }
             p.push_back (1.0f);
             return p;
         } },
    };

    fillInstrument (someSamples);
    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.name);
        destination = {};
        auto process = r.make (destination, connection);
        // Collects getProgress each time the instrument hears a message during the run.
        const auto notes = recordProgressAtEachMessage (*process);
        EXPECT_EQ (run (*process), Result::noError);
        // The value after the run is the last expected entry.
        notes->push_back (process->getProgress());
        EXPECT_EQ (*notes, r.expected());
    }
}

TEST_F (MidiReceiveProcess, TheLibraryReceivePrintsNothing)
{
    fillInstrument (someSamples);
    ReceiveLibraryProcess process (destination.library, connection);
    EXPECT_EQ (run (process), Result::noError);
    EXPECT_EQ (printed, "");
}
} // namespace

// The receive suite is registered for the ThreadSanitizer run as well.
ALSO_UNDER_THREAD_SANITIZER (MidiReceiveProcess);
