/*
 * Tests the processes that send programs and samples to an emulated instrument. Each test builds a
 * source library of 16 random programs and a few samples, snapshots the instrument's memory with
 * Memory, runs a process, and compares the message log the instrument heard and its memory
 * afterwards against what was expected. The cases cover message order, refusals before sending
 * when memory would overflow, refusals part-way through, resends and their timing on the fixture's
 * clock, late replies, progress values, and trace output.
 */
#include "MidiProcessFixture.h"

#include "midi/processes/TransmitProcesses.h"

#include <array>

namespace
{
using namespace processtest;
using namespace x58064_midi;
namespace Result = midi::MidiCommunicationResult;

// The samples (number -> frames) of the library the tests send, and those on the instrument before.
const std::vector<std::pair<int, std::uint32_t>> sourceSamples { { 0, 100 }, { 2, 2039 }, { 8, 1 }, { 199, 3000 } };
// fillInstrument loads these before each send, so slots 1, 5 and 150 hold data that a delete or an
// overwrite must visibly change; slot 1 is empty in the source, so sending it must clear the slot.
const std::vector<std::pair<int, std::uint32_t>> instrumentSamples { { 1, 50 }, { 5, 77 }, { 150, 10 } };

// Returns 0 for any number not in the list, which is how empty samples are modelled, e.g. framesOf
// (1) is 0 and framesOf (2) is 2039.
std::uint32_t framesOf (int number, const std::vector<std::pair<int, std::uint32_t>>& samples = sourceSamples)
{
    for (const auto& [n, frames] : samples)
        if (n == number)
            return frames;
    return 0;
}

// Fixed seeds (500 + program, 900 + sample) make every program and PCM block reproducible yet
// different from the others. Name, level and speed are derived from the number, e.g. sample 199
// gets level 2199, speed 20199 and 6000 bytes of PCM.
x58064_data::LibraryData makeLibrary (const std::vector<std::pair<int, std::uint32_t>>& samples)
{
    x58064_data::LibraryData library;
    for (int i = 0; i < 16; ++i)
    {
        const auto block = randomProgramBlock (500 + unsigned (i));
        library.getProgramData (i).setBinary (block.data(), block.size());
    }
    for (const auto& [number, frames] : samples)
    {
        auto& sample = library.getSampleData (number);
        sample.information.setName ("Sent " + juce::String (number));
        sample.information.setLevel (static_cast<std::uint16_t> (2000 + number));
        sample.information.setSpeed (static_cast<std::uint16_t> (20000 + number));
        // Two bytes per frame, the same size that the expected data dumps use (dataDump (n, 2 *
        // frames)).
        sample.pcm.replace (miditest::randomBytes (2 * frames, 900 + unsigned (number)));
        sample.setLength (frames);
    }
    return library;
}

// The instrument's memory, to compare before and after a send.
struct Memory
{
    // All 16 program slots, the current program, and a 32-byte record plus PCM for each of the 200
    // sample slots.
    std::array<Bytes, 16> programs;
    Bytes currentProgram;
    std::array<std::array<std::uint8_t, 32>, 200> records;
    std::array<Bytes, 200> pcm;

    // Reads the whole instrument, so a comparison also catches writes to slots a process should
    // not touch.
    static Memory of (EmulatedInstrument& instrument)
    {
        Memory m;
        for (int i = 0; i < 16; ++i)
            m.programs[size_t (i)] = instrument.getProgram (i);
        m.currentProgram = instrument.getCurrentProgram();
        for (int j = 0; j < 200; ++j)
        {
            const auto sample = instrument.getSample (j);
            m.records[size_t (j)] = sample.record;
            m.pcm[size_t (j)] = sample.pcm;
        }
        return m;
    }

    // Sets a slot to what it should hold after the sample is received: the sample's record, and
    // only as many PCM bytes as the sample's length accounts for. A sample with no PCM data yields
    // an empty slot.
    void take (int slot, const x58064_data::SampleData& sample)
    {
        records[size_t (slot)] = sample.information.getRecord().bytes;
        const auto* bytes = sample.pcm.getData();
        pcm[size_t (slot)] = bytes == nullptr ? Bytes() : Bytes (bytes, bytes + sample.getNumBytesOfLength());
    }

    static Bytes blockOf (const x58064_data::ProgramData& program) { return Bytes (program.block.begin(), program.block.end()); }
};

// Each program, the current program, and each sample's record and PCM are compared separately, so
// a failure names the slot that differs.
void expectSameMemory (const Memory& actual, const Memory& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (actual.programs[size_t (i)], expected.programs[size_t (i)]) << "program " << i;
    EXPECT_EQ (actual.currentProgram, expected.currentProgram) << "current program";
    for (int j = 0; j < 200; ++j)
    {
        EXPECT_EQ (actual.records[size_t (j)], expected.records[size_t (j)]) << "sample " << j;
        EXPECT_EQ (actual.pcm[size_t (j)], expected.pcm[size_t (j)]) << "sample " << j;
    }
}

using Maker = std::function<ProcessPointer (const x58064_data::LibraryData&, const MidiConnection&)>;

// Log words as the emulated instrument records them, one per program dump.
std::vector<std::string> programDumps (const std::vector<int>& numbers)
{
    std::vector<std::string> words;
    for (const auto n : numbers)
        words.push_back ("program dump " + std::to_string (n));
    return words;
}

// A delete is a sample header with length 0, so it appears in the log as a zero-length header
// dump.
std::vector<std::string> deletes (const std::vector<int>& numbers)
{
    std::vector<std::string> words;
    for (const auto n : numbers)
        words.push_back (headerDump (n, 0));
    return words;
}

// Each sample's header, then its data unless it is empty (or always, with `alwaysData`).
std::vector<std::string> sampleDumps (const std::vector<int>& numbers, bool alwaysData = false)
{
    std::vector<std::string> words;
    for (const auto n : numbers)
    {
        // The lengths come from the source list, so a sample missing from the source gives a
        // zero-length header that looks just like a delete.
        words.push_back (headerDump (n, framesOf (n)));
        if (alwaysData || framesOf (n) > 0)
            words.push_back (dataDump (n, 2 * framesOf (n)));
    }
    return words;
}

// Half-open: range (0, 16) gives 0 to 15.
std::vector<int> range (int first, int end)
{
    std::vector<int> numbers;
    for (int n = first; n < end; ++n)
        numbers.push_back (n);
    return numbers;
}

// Every expected log starts with "inquiry", since each process begins with one before it writes
// anything.
std::vector<std::string> concat (std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all { "inquiry" };
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

class MidiTransmitProcess : public MidiProcessTest
{
protected:
    MidiTransmitProcess()
    {
        fillInstrument (instrumentSamples);
    }

    // Built once per test; runs that change the instrument never change the source.
    const x58064_data::LibraryData source = makeLibrary (sourceSamples);
};

//==============================================================================
struct SendRun
{
    const char* name;
    Maker make;
    std::vector<std::string> expectedMessages;
    // Pairs of (instrument slot, source number), which lets a run write a program into a slot
    // other than its own number.
    std::vector<std::pair<int, int>> programs; // instrument slot <- source program
    std::vector<std::pair<int, int>> samples;  // instrument slot <- source sample
    // -1 leaves the expected current program as the snapshot had it.
    int currentProgram = -1;                   // <- source program
};

std::vector<std::pair<int, int>> same (const std::vector<int>& numbers)
{
    std::vector<std::pair<int, int>> pairs;
    for (const auto n : numbers)
        pairs.emplace_back (n, n);
    return pairs;
}

TEST_F (MidiTransmitProcess, NormalRunsSendEachItemInOrderIntoItsSlot)
{
    const auto all16 = range (0, 16), all200 = range (0, 200);
    // Example of an expected log: the library run is 1 inquiry + 16 program dumps + 200 deletes +
    // 200 headers + 4 data dumps (only samples 0, 2, 8 and 199 have frames) = 421 messages. A
    // single selected sample is sent without a delete, but two selected samples are both deleted
    // first. TransmitSampleProcess sends a data dump even for an empty sample.
    const SendRun runs[] {
        { "library: programs, every slot emptied, then the samples", [] (auto& s, auto& c) { return std::make_unique<WriteLibraryProcess> (s, c); },
          concat ({ programDumps (all16), deletes (all200), sampleDumps (all200) }), same (all16), same (all200) },
        { "selected programs", [] (auto& s, auto& c) { return std::make_unique<WriteSelectedProgramProcess> (std::vector<int> { 7, 3 }, s, c); },
          concat ({ programDumps ({ 7, 3 }) }), same ({ 7, 3 }), {} },
        { "one selected sample: no delete", [] (auto& s, auto& c) { return std::make_unique<TransmitSelectedSampleProcess> (std::vector<int> { 8 }, s, c); },
          concat ({ sampleDumps ({ 8 }) }), {}, same ({ 8 }) },
        { "two selected samples: both slots deleted first", [] (auto& s, auto& c) { return std::make_unique<TransmitSelectedSampleProcess> (std::vector<int> { 2, 5 }, s, c); },
          concat ({ deletes ({ 2, 5 }), sampleDumps ({ 2, 5 }) }), {}, same ({ 2, 5 }) },
        { "current program", [] (auto& s, auto& c) { return std::make_unique<TransmitCurrentProgramProcess> (s.getProgramData (6), c); },
          { "inquiry", "current program dump" }, {}, {}, 6 },
        { "all programs", [] (auto& s, auto& c) { return std::make_unique<WriteAllProgramProcess> (s, c); },
          concat ({ programDumps (all16) }), same (all16), {} },
        { "all samples: nothing deleted first", [] (auto& s, auto& c) { return std::make_unique<TransmitAllSampleProcess> (s, c); },
          concat ({ sampleDumps (all200) }), {}, same (all200) },
        { "one program into another slot", [] (auto& s, auto& c) { return std::make_unique<TransmitProgramProcess> (4, s.getProgramData (12), c); },
          concat ({ programDumps ({ 4 }) }), { { 4, 12 } }, {} },
        { "one sample", [] (auto& s, auto& c) { return std::make_unique<TransmitSampleProcess> (2, s.getSampleData (2), c); },
          concat ({ sampleDumps ({ 2 }) }), {}, same ({ 2 }) },
        { "one empty sample: its data too", [] (auto& s, auto& c) { return std::make_unique<TransmitSampleProcess> (1, s.getSampleData (1), c); },
          concat ({ sampleDumps ({ 1 }, true) }), {}, same ({ 1 }) },
    };

    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.name);
        // Earlier runs changed the instrument, so each run starts again from the same memory.
        fillInstrument (instrumentSamples);
        // The expectation starts as the full snapshot, and then only the slots this run writes are
        // replaced.
        auto expected = Memory::of (instrument);
        for (const auto& [slot, from] : r.programs)
            expected.programs[size_t (slot)] = Memory::blockOf (source.getProgramData (from));
        for (const auto& [slot, from] : r.samples)
            expected.take (slot, source.getSampleData (from));
        if (r.currentProgram >= 0)
            expected.currentProgram = Memory::blockOf (source.getProgramData (r.currentProgram));
        // The log keeps growing across runs, so the messages from earlier runs are cut off below.
        const auto logBefore = instrument.getNumMessagesHeard();

        auto process = r.make (source, connection);
        EXPECT_EQ (run (*process), Result::noError);

        auto words = heard();
        words.erase (words.begin(), words.begin() + logBefore);
        EXPECT_EQ (words, r.expectedMessages);
        expectSameMemory (Memory::of (instrument), expected);
    }
}

// With every source sample empty, the sample pass sends only zero-length headers, so the log shows
// the 200 deletes twice. No blocks stay in use, which also shows the samples loaded by
// fillInstrument were removed.
TEST_F (MidiTransmitProcess, ALibraryOfEmptySamplesGetsHeadersOnlyAfterTheDeletes)
{
    const auto emptyLibrary = makeLibrary ({});
    WriteLibraryProcess process (emptyLibrary, connection);
    EXPECT_EQ (run (process), Result::noError);

    const auto all200 = range (0, 200);
    EXPECT_EQ (heard(), concat ({ programDumps (range (0, 16)), deletes (all200), deletes (all200) }));
    EXPECT_EQ (instrument.getBlocksUsed(), 0u);
}

//==============================================================================
struct MemoryCase
{
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> samples;
    int expected;
};

TEST_F (MidiTransmitProcess, ALibraryTooLargeForTheMemoryIsRefusedBeforeAnythingIsSent)
{
    // 3,979,359 frames take all 1,944 blocks of the instrument's memory.
    const MemoryCase cases[] {
        { "all blocks in one sample", { { 3, 3979359 } }, Result::noError },
        { "one frame more", { { 3, 3979360 } }, Result::memoryFull },
        { "all blocks and a one-frame sample", { { 3, 3979359 }, { 4, 1 } }, Result::memoryFull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Existing comment covers this line.
        instrument.setSample (3, {}, {}); // frees what the case before filled
        fillInstrument (instrumentSamples);
        const auto before = Memory::of (instrument);
        const auto library = makeLibrary (c.samples);
        const auto logBefore = instrument.getNumMessagesHeard();

        WriteLibraryProcess process (library, connection);
        EXPECT_EQ (run (process), c.expected);

        // On success the one sample fills every block, and its 2 * 3979359 PCM bytes reach the
        // instrument unchanged.
        if (c.expected == Result::noError)
        {
            EXPECT_EQ (instrument.getBlocksUsed(), 1944u);
            EXPECT_EQ (instrument.getSample (3).pcm, (Bytes (library.getSampleData (3).pcm.getData(), library.getSampleData (3).pcm.getData() + 2 * 3979359)));
        }
        else
        {
            // The refusal comes before even the inquiry, so the log does not grow and memory
            // matches the snapshot. The third case shows that the check covers the total of all
            // samples, not each sample alone.
            EXPECT_EQ (instrument.getNumMessagesHeard(), logBefore) << "nothing sent";
            expectSameMemory (Memory::of (instrument), before);
            EXPECT_EQ (process.getStatusText(), text::memoryFull);
            EXPECT_EQ (process.getDetailText(), text::memoryFullDetail);
        }
    }
}

TEST_F (MidiTransmitProcess, ARefusedThirdProgramEndsTheLibrarySendBeforeAnySampleIsDeleted)
{
    const auto before = Memory::of (instrument);
    Behaviour refusing;
    refusing.refuse = true;
    instrument.setBehaviourForMessage (4, refusing); // the inquiry, programs 0, 1 and 2

    WriteLibraryProcess process (source, connection);
    EXPECT_EQ (run (process), Result::refusedWhileWriting);

    // Message 4 is program 2's dump. The log ends there with no retry, and no delete is heard, so
    // sample memory stays as it was.
    EXPECT_EQ (heard(), concat ({ programDumps ({ 0, 1, 2 }) }));
    auto expected = before;
    // Only programs 0 and 1 were accepted before the refusal.
    expected.programs[0] = Memory::blockOf (source.getProgramData (0));
    expected.programs[1] = Memory::blockOf (source.getProgramData (1));
    expectSameMemory (Memory::of (instrument), expected);
    EXPECT_EQ (process.getStatusText(), text::refusedOnWrite);
    EXPECT_EQ (process.getDetailText(), text::refusedOnWriteDetail);
}

//==============================================================================
// A sample's header and data are each sent up to four times, two seconds apart.
struct Resend
{
    const char* name;
    bool wholeLibrary; // else the selected-sample send of sample 8
    std::vector<int> misbehaving; // message numbers, counting from 1 with the inquiry
    Behaviour behaviour;
    int expected;
    // The expected time from start to finish on the fixture's clock. Its step is exact, so the
    // comparison uses equality.
    std::uint32_t elapsedMs;
    std::vector<std::string> expectedMessages;
    // Checked only when the run fails, or for the library send, whose status stays on its sending
    // texts even after success.
    const char* status;
    const char* detail;
};

Behaviour silent() { Behaviour b; b.silent = true; return b; }
Behaviour refusing() { Behaviour b; b.refuse = true; return b; }
Behaviour full() { Behaviour b; b.memoryFull = true; return b; }

std::vector<std::string> times (int n, const std::string& word) { return std::vector<std::string> (size_t (n), word); }

TEST_F (MidiTransmitProcess, ASampleSendIsTriedFourTimesTwoSecondsApart)
{
    // Sample 8 has one frame, so its data dump carries 2 bytes.
    const auto header8 = headerDump (8, 1), data8 = dataDump (8, 2);
    // Traces, counting messages from 1 with the inquiry. Header refused at messages 2 to 4: the
    // 4th try is accepted, after three 2000 ms gaps, so 6000 ms. Data refused at messages 3 to 6:
    // all four tries fail. Library case: message 1 + 16 + 200 + 4 = 221 is sample 2's header,
    // after sample 0's header and data and sample 1's header alone; it costs one 3000 ms time-out
    // and one 2000 ms gap. Never answered: four 3000 ms time-outs and three gaps, so 18000 ms.
    const Resend cases[] {
        { "header refused three times", false, { 2, 3, 4 }, refusing(), Result::noError, 3 * 2000,
          concat ({ times (4, header8), { data8 } }), "", "" },
        { "data refused four times", false, { 3, 4, 5, 6 }, refusing(), Result::refusedWhileWriting, 3 * 2000,
          concat ({ { header8 }, times (4, data8) }), text::refusedOnWrite, text::refusedOnWriteDetail },
        { "memory full four times", false, { 2, 3, 4, 5 }, full(), Result::memoryFull, 3 * 2000,
          concat ({ times (4, header8) }), text::memoryFull, text::memoryFullDetail },
        // The resend goes only after a barrier (a sample header request of its own number) has
        // been answered, which a late reply to the first header would have come before; from then
        // on every reply answers at once: one lost reply costs one time-out.
        { "library: sample 2's header unanswered once", true, { 1 + 16 + 200 + 4 }, silent(), Result::noError, 3000 + 2000 + 100,
          concat ({ programDumps (range (0, 16)), deletes (range (0, 200)), sampleDumps ({ 0, 1 }), { headerDump (2, 2039), "sample header request 0" },
                    sampleDumps (range (2, 200)) }),
          text::sendingAll, text::sendingSamples },
        // Against an instrument gone silent each try after the first is a barrier that is not
        // answered, so nothing more is written until the instrument answers again.
        { "header never answered", false, { 2, 3, 4, 5 }, silent(), Result::timeout, 4 * 3000 + 3 * 2000,
          concat ({ { header8, "sample header request 1", "sample header request 2", "sample header request 3" } }),
          text::timeout, text::timeoutDetail },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Behaviours from the previous case would otherwise still apply to these message numbers.
        instrument.clearBehaviours();
        const auto logBefore = instrument.getNumMessagesHeard();
        // Behaviours are keyed by absolute message number, so each case's numbers are offset by
        // the log's current length.
        for (const auto n : c.misbehaving)
            instrument.setBehaviourForMessage (logBefore + n, c.behaviour);

        ProcessPointer process;
        if (c.wholeLibrary)
            process = std::make_unique<WriteLibraryProcess> (source, connection);
        else
            process = std::make_unique<TransmitSelectedSampleProcess> (std::vector<int> { 8 }, source, connection);

        const auto start = now();
        EXPECT_EQ (run (*process), c.expected);
        EXPECT_EQ (now() - start, c.elapsedMs);

        auto words = heard();
        words.erase (words.begin(), words.begin() + logBefore);
        EXPECT_EQ (words, c.expectedMessages);
        if (c.expected != Result::noError || c.wholeLibrary)
        {
            EXPECT_EQ (process->getStatusText(), c.status);
            EXPECT_EQ (process->getDetailText(), c.detail);
        }
    }
}

// The instrument answers in order but late: the header's acknowledgement after its wait, the
// resent header's too, and it refuses the data, late. The send must not end with success.
TEST_F (MidiTransmitProcess, LateRepliesNeverTurnARefusedSampleIntoASuccess)
{
    // With replies kept in order, the late acknowledgement of the first header is held back. It
    // arrives after 5100 ms, which is past the 3000 ms time-out that the resend test shows.
    instrument.setAnswersInOrder (true);
    Behaviour late;
    late.delayMs = 5100;
    instrument.setBehaviourForMessage (2, late); // the header
    late.delayMs = 3500;
    instrument.setBehaviourForMessage (4, late); // its resend, after the barrier
    Behaviour lateRefusal;
    lateRefusal.delayMs = 10500;
    lateRefusal.refuse = true;
    instrument.setBehaviour (0x4F, lateRefusal);

    TransmitSelectedSampleProcess process ({ 8 }, source, connection);
    const auto result = run (process);
    // Either failure is accepted; only a success fails the test.
    EXPECT_TRUE (result == Result::timeout || result == Result::refusedWhileWriting) << result;
    auto memory = Memory::of (instrument);
    // The memory as it would be if the data had been accepted, to check that it was not.
    Memory sent = memory;
    sent.take (8, source.getSampleData (8));
    EXPECT_NE (memory.pcm[8], sent.pcm[8]) << "the refused data are not on the instrument";
}

TEST_F (MidiTransmitProcess, ARefusedCurrentProgramEndsWithResult6)
{
    Behaviour refusing;
    refusing.refuse = true;
    instrument.setBehaviour (0x41, refusing);

    TransmitCurrentProgramProcess process (source.getProgramData (0), connection);
    // A refusal of the current-program dump ends the process with the same result and texts as a
    // refused write.
    EXPECT_EQ (run (process), Result::refusedWhileWriting);
    EXPECT_EQ (process.getStatusText(), text::refusedOnWrite);
    EXPECT_EQ (process.getDetailText(), text::refusedOnWriteDetail);
}

TEST_F (MidiTransmitProcess, TheCurrentProgramSendKeepsItsOwnCopyOfTheProgram)
{
    auto program = source.getProgramData (3);
    TransmitCurrentProgramProcess process (program, connection);
    // The program is reset after the process is built. The instrument must still receive the block
    // as it was at construction.
    program.initialize();

    EXPECT_EQ (run (process), Result::noError);
    EXPECT_EQ (instrument.getCurrentProgram(), Memory::blockOf (source.getProgramData (3)));
}

//==============================================================================
float fraction (int done, int total) { return static_cast<float> (done) / static_cast<float> (total); }

struct ProgressRun
{
    const char* name;
    Maker make;
    // Produced on demand, because building the library's expected list takes several loops.
    std::function<std::vector<float>()> expected;
};

// Progress is noted each time the instrument hears a message, and once more after the run ends.
TEST_F (MidiTransmitProcess, ProgressMovesByTheStepsOfEachProcess)
{
    const ProgressRun runs[] {
        { "library: 416 steps, the deletes not counted", [] (auto& s, auto& c) { return std::make_unique<WriteLibraryProcess> (s, c); }, [] {
             std::vector<float> p { 0.0f, 0.0f }; // inquiry, program 0
             for (int i = 1; i < 16; ++i)
                 p.push_back (fraction (i - 1, 416));
             for (int j = 0; j < 200; ++j)
                 p.push_back (fraction (15, 416)); // deletes
             for (int j = 0; j < 200; ++j)
             {
                 p.push_back (fraction (j == 0 ? 15 : 16 + 2 * j - 1, 416)); // header
                 if (framesOf (j) > 0)
                     p.push_back (fraction (16 + 2 * j, 416)); // data
             }
             p.push_back (1.0f);
             return p;
         } },
        { "three programs", [] (auto& s, auto& c) { return std::make_unique<WriteSelectedProgramProcess> (std::vector<int> { 1, 2, 3 }, s, c); }, [] {
             return std::vector<float> { 0.0f, 0.0f, 0.0f, fraction (1, 3), fraction (2, 3) };
         } },
        { "samples 0, 1 (empty), 2: two steps each, ending full", [] (auto& s, auto& c) {
             // Six steps for three samples. Sample 1 is empty and shows only its header at 2/6,
             // yet sample 2's header is at 4/6, and the run ends at 1.0.
             return std::make_unique<TransmitSelectedSampleProcess> (std::vector<int> { 0, 1, 2 }, s, c); }, [] {
             return std::vector<float> { 0.0f, 0.0f, 0.0f, 0.0f, // inquiry, three deletes
                                         0.0f, fraction (1, 6), fraction (2, 6), fraction (4, 6), fraction (5, 6), 1.0f };
         } },
        { "all programs: sixteenths", [] (auto& s, auto& c) { return std::make_unique<WriteAllProgramProcess> (s, c); }, [] {
             std::vector<float> p { 0.0f, 0.0f };
             for (int i = 1; i < 16; ++i)
                 p.push_back ((i - 1) * 0.0625f);
             p.push_back (15 * 0.0625f);
             return p;
         } },
        { "all samples: one step a header, one a data dump", [] (auto& s, auto& c) { return std::make_unique<TransmitAllSampleProcess> (s, c); }, [] {
             // Each value is noted when the next message is heard, so `last` holds the value from
             // before the step that message finishes.
             std::vector<float> p { 0.0f };
             int steps = 0;
             float last = 0.0f;
             for (int j = 0; j < 200; ++j)
             {
                 p.push_back (last);
                 last = fraction (steps++, 400);
                 if (framesOf (j) > 0)
                 {
                     p.push_back (last);
                     last = fraction (steps++, 400);
                 }
             }
             p.push_back (1.0f);
             return p;
         } },
    };

    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.name);
        auto process = r.make (source, connection);
        const auto notes = recordProgressAtEachMessage (*process);
        EXPECT_EQ (run (*process), Result::noError);
        notes->push_back (process->getProgress());
        EXPECT_EQ (*notes, r.expected());
        instrument.clearBehaviours();
    }
}

//==============================================================================
TEST_F (MidiTransmitProcess, OnlyTheLibrarySendsDeletePassWritesATraceLine)
{
    // Only the library send prints this line, once for each of the 200 slots it deletes. The
    // selected-sample and all-sample sends print nothing.
    const std::string line = " =============== Deleting Samples ================\n";
    std::string twoHundredLines;
    for (int j = 0; j < 200; ++j)
        twoHundredLines += line;

    struct Case { const char* name; Maker make; std::string printed; };
    const Case cases[] {
        { "library", [] (auto& s, auto& c) { return std::make_unique<WriteLibraryProcess> (s, c); }, twoHundredLines },
        { "two samples", [] (auto& s, auto& c) { return std::make_unique<TransmitSelectedSampleProcess> (std::vector<int> { 2, 5 }, s, c); }, "" },
        { "all samples", [] (auto& s, auto& c) { return std::make_unique<TransmitAllSampleProcess> (s, c); }, "" },
    };
    for (const auto& c : cases)
    {
        auto process = c.make (source, connection);
        EXPECT_EQ (run (*process), Result::noError) << c.name;
        EXPECT_EQ (printed, c.printed) << c.name;
    }
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiTransmitProcess);
