// What every transfer process shares: its title and Cancel, the device inquiry that opens it,
// and the cancel between items.
#include "MidiProcessFixture.h"

#include "midi/processes/ReceiveProcesses.h"
#include "midi/processes/TransmitProcesses.h"

namespace
{
using namespace processtest;
using namespace x58064_midi;
namespace Result = midi::MidiCommunicationResult;

// The records a process reads from or writes into.
struct Records
{
    // Each Maker hands its process the one field it works on: the library for whole-library and
    // selected-item transfers, the program or sample for single-item ones.
    x58064_data::LibraryData library;
    x58064_data::ProgramData program;
    x58064_data::SampleData sample;
};

using Maker = std::function<ProcessPointer (Records&, const MidiConnection&)>;

// Which texts a failed device inquiry leaves in the two lines.
enum class InquiryTexts
{
    ofTheResult, // the result's title and detail
    none,        // nothing: a process that shows no texts
    writeError,  // the write error's title and the refused write's detail, whatever the result
};

// One row per process: the name used in failure messages, how to build it on the fixture's
// connection, and the title, cancelability and inquiry-failure texts the tests expect of it.
struct ProcessKind
{
    const char* name;
    Maker make;
    const char* title;
    bool cancelable;
    InquiryTexts texts;
};

// The selection given to every Selected process in the table. Its values matter little here: the
// failure test ends at the inquiry, and the first test never runs a process.
const std::vector<int> someNumbers { 1, 2 };

// Built on the first call and kept as a function-local static. The Makers capture nothing, so the
// same rows serve every fixture instance and every loop over them.
const std::vector<ProcessKind>& allProcesses()
{
    static const std::vector<ProcessKind> kinds {
        { "ReceiveLibrary", [] (Records& r, auto& c) { return std::make_unique<ReceiveLibraryProcess> (r.library, c); }, "Receive Library Data", true, InquiryTexts::ofTheResult },
        { "ReceiveSelectedProgram", [] (Records& r, auto& c) { return std::make_unique<ReceiveSelectedProgramProcess> (someNumbers, r.library, c); }, "Receive Patterns", true, InquiryTexts::ofTheResult },
        { "ReceiveSelectedSample", [] (Records& r, auto& c) { return std::make_unique<ReceiveSelectedSampleProcess> (someNumbers, r.library, c); }, "Receive Samples", true, InquiryTexts::ofTheResult },
        { "ReceiveAllProgram", [] (Records& r, auto& c) { return std::make_unique<ReceiveAllProgramProcess> (r.library, c); }, "Receive All Patterns", false, InquiryTexts::none },
        { "ReceiveAllSample", [] (Records& r, auto& c) { return std::make_unique<ReceiveAllSampleProcess> (r.library, c); }, "Receive All Samples", false, InquiryTexts::none },
        { "ReceiveCurrentProgram", [] (Records& r, auto& c) { return std::make_unique<ReceiveCurrentProgramProcess> (r.program, c); }, "Receive Current Pattern", false, InquiryTexts::ofTheResult },
        { "ReceiveProgram", [] (Records& r, auto& c) { return std::make_unique<ReceiveProgramProcess> (1, r.program, c); }, "Receive Pattern", false, InquiryTexts::none },
        { "ReceiveSample", [] (Records& r, auto& c) { return std::make_unique<ReceiveSampleProcess> (1, r.sample, c); }, "Receive Sample", false, InquiryTexts::none },
        { "WriteLibrary", [] (Records& r, auto& c) { return std::make_unique<WriteLibraryProcess> (r.library, c); }, "Send Library Data", true, InquiryTexts::ofTheResult },
        { "WriteSelectedProgram", [] (Records& r, auto& c) { return std::make_unique<WriteSelectedProgramProcess> (someNumbers, r.library, c); }, "Send Patterns", true, InquiryTexts::ofTheResult },
        { "TransmitSelectedSample", [] (Records& r, auto& c) { return std::make_unique<TransmitSelectedSampleProcess> (someNumbers, r.library, c); }, "Send Samples", false, InquiryTexts::writeError },
        { "TransmitCurrentProgram", [] (Records& r, auto& c) { return std::make_unique<TransmitCurrentProgramProcess> (r.program, c); }, "Send Current Pattern", false, InquiryTexts::ofTheResult },
        { "WriteAllProgram", [] (Records& r, auto& c) { return std::make_unique<WriteAllProgramProcess> (r.library, c); }, "Send All Patterns", false, InquiryTexts::none },
        { "TransmitAllSample", [] (Records& r, auto& c) { return std::make_unique<TransmitAllSampleProcess> (r.library, c); }, "", false, InquiryTexts::none },
        { "TransmitProgram", [] (Records& r, auto& c) { return std::make_unique<TransmitProgramProcess> (1, r.program, c); }, "", false, InquiryTexts::none },
        { "TransmitSample", [] (Records& r, auto& c) { return std::make_unique<TransmitSampleProcess> (1, r.sample, c); }, "", false, InquiryTexts::none },
    };
    return kinds;
}

class MidiTransferProcess : public MidiProcessTest
{
protected:
    Records records;
};

// The process is built but never run, so only its fixed properties are compared. Every kind must
// also count noError as success and canceled as not.
TEST_F (MidiTransferProcess, EachProcessHasItsTitleAndOnlyTheFirstCommandTransfersOfferCancel)
{
    for (const auto& kind : allProcesses())
    {
        const auto process = kind.make (records, connection);
        EXPECT_EQ (process->getTitle(), kind.title) << kind.name;
        EXPECT_EQ (process->isCancelable(), kind.cancelable) << kind.name;
        EXPECT_TRUE (process->isSucceeded (Result::noError)) << kind.name;
        EXPECT_FALSE (process->isSucceeded (Result::canceled)) << kind.name;
    }
}

// Without the instrument, or with another device answering, nothing but the inquiry goes out.
struct InquiryFailure
{
    const char* name;
    Behaviour behaviour;
    int expected;
    std::uint32_t elapsedMs;
    const char* status;
    const char* detail;
};

TEST_F (MidiTransferProcess, AFailedDeviceInquiryEndsEveryProcessWithNothingElseSent)
{
    // Two ways the inquiry fails: silent gives no answer, wrongFamily answers as another device.
    Behaviour silent, otherFamily;
    silent.silent = true;
    otherFamily.wrongFamily = true;
    // Elapsed time is compared exactly: 3000 for the time-out with no answer, 0 when another
    // device answers at once.
    const InquiryFailure failures[] {
        { "no instrument", silent, Result::timeout, 3000, text::timeout, text::timeoutDetail },
        { "another device", otherFamily, Result::wrongTargetDevice, 0, text::otherDevice, text::otherDeviceDetail },
    };

    for (const auto& f : failures)
    {
        for (const auto& kind : allProcesses())
        {
            SCOPED_TRACE (std::string (f.name) + ", " + kind.name);
            // Repeated for every failure and process pair, so each run starts after the same
            // preparation.
            bringConnectionInStep();
            instrument.setBehaviour (EmulatedInstrument::deviceInquiry, f.behaviour);
            // Messages heard so far. After the run the difference must be exactly 1, the inquiry,
            // so no process sends anything after it fails.
            const auto logBefore = instrument.getNumMessagesHeard();
            auto process = kind.make (records, connection);
            const auto start = now();
            EXPECT_EQ (run (*process), f.expected);
            EXPECT_EQ (now() - start, f.elapsedMs);
            EXPECT_EQ (instrument.getNumMessagesHeard() - logBefore, 1);

            // ofTheResult shows the failure's own texts; writeError shows the fixed write-error
            // pair for either failure, so TransmitSelectedSample shows text::writeError even on a
            // time-out; none leaves both lines empty.
            const auto expectedStatus = kind.texts == InquiryTexts::ofTheResult ? f.status : kind.texts == InquiryTexts::writeError ? text::writeError : "";
            const auto expectedDetail = kind.texts == InquiryTexts::ofTheResult ? f.detail : kind.texts == InquiryTexts::writeError ? text::refusedOnWriteDetail : "";
            EXPECT_EQ (process->getStatusText(), expectedStatus);
            EXPECT_EQ (process->getDetailText(), expectedDetail);
        }
    }
}

//==============================================================================
// Cancel pressed when the instrument hears a given message: the exchange under way runs to its
// end, and the cancel test before the next item ends the run.
struct CancelCase
{
    const char* name;
    Maker make;
    int pressedAtMessage; // counting from 1 with the inquiry
    bool messageUnanswered;
    std::vector<std::string> expectedMessages;
    const char* detail; // stays as it was
};

// Puts "inquiry" first, because every run in these cases opens with it, then appends each part in
// order.
std::vector<std::string> words (std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all { "inquiry" };
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// Half-open range: numbered ("program request", 0, 6) gives requests 0 to 5.
std::vector<std::string> numbered (const std::string& word, int first, int end)
{
    std::vector<std::string> all;
    for (int n = first; n < end; ++n)
        all.push_back (word + " " + std::to_string (n));
    return all;
}

// The expected description of a header dump for each sample from first to end-1. The send-library
// case expects these for samples 0 to 10, after its 16 program dumps.
std::vector<std::string> deletes (int first, int end)
{
    std::vector<std::string> all;
    for (int n = first; n < end; ++n)
        all.push_back (headerDump (n, 0));
    return all;
}

TEST_F (MidiTransferProcess, CancelEndsTheRunBeforeTheNextItem)
{
    const auto receiveLibrary = [] (Records& r, auto& c) { return std::make_unique<ReceiveLibraryProcess> (r.library, c); };
    const auto writeLibrary = [] (Records& r, auto& c) { return std::make_unique<WriteLibraryProcess> (r.library, c); };
    // Message counts are traced like this. For "program 5", message 7 is the inquiry plus requests
    // 0 to 5, so cancel arrives with request 5. That request is answered, and request 6 never goes
    // out. For "sample 10", 1 + 16 + 21 reaches header request 10, yet data request 10 still
    // follows. That is because a sample's exchange covers both its header and its data. For the
    // resend case, request 3 gets no answer and is never sent again.
    const CancelCase cases[] {
        { "receive library, program 5", receiveLibrary, 7, false, words ({ numbered ("program request", 0, 6) }), text::receivingPatterns },
        { "receive library, between the resends of program 3", receiveLibrary, 5, true, words ({ numbered ("program request", 0, 4) }), text::receivingPatterns },
        { "receive library, sample 10", receiveLibrary, 1 + 16 + 21, false,
          words ({ numbered ("program request", 0, 16), [] {
                       // Interleaves the header and data requests of samples 0 to 10, the same
                       // order the process uses.
                       std::vector<std::string> w;
                       for (int j = 0; j <= 10; ++j)
                           w.insert (w.end(), { "sample header request " + std::to_string (j), "sample data request " + std::to_string (j) });
                       return w;
                   }() }),
          text::receivingSamples },
        { "receive selected programs", [] (Records& r, auto& c) { return std::make_unique<ReceiveSelectedProgramProcess> (std::vector<int> { 1, 2, 3 }, r.library, c); },
          3, false, words ({ { "program request 1", "program request 2" } }), "" },
        { "receive selected samples", [] (Records& r, auto& c) { return std::make_unique<ReceiveSelectedSampleProcess> (std::vector<int> { 0, 3 }, r.library, c); },
          2, false, words ({ { "sample header request 0", "sample data request 0" } }), "" },
        { "send library, program 5", writeLibrary, 7, false, words ({ numbered ("program dump", 0, 6) }), text::sendingPatterns },
        { "send library, the delete of sample 10", writeLibrary, 1 + 16 + 11, false, words ({ numbered ("program dump", 0, 16), deletes (0, 11) }), text::sendingSamples },
        { "send selected programs", [] (Records& r, auto& c) { return std::make_unique<WriteSelectedProgramProcess> (std::vector<int> { 1, 2 }, r.library, c); },
          2, false, words ({ { "program dump 1" } }), "" },
        // Not cancelable from its dialog, but it stops when its thread is asked to.
        { "send selected samples", [] (Records& r, auto& c) { return std::make_unique<TransmitSelectedSampleProcess> (std::vector<int> { 0, 2 }, r.library, c); },
          2, false, words ({ deletes (0, 1) }), "" },
    };

    // Filled once for all cases. Only the records are reset between cases, not what the instrument
    // holds.
    fillInstrument ({ { 0, 100 }, { 3, 50 }, { 10, 20 } });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared so that data received in one case does not carry into the next.
        records = {};
        bringConnectionInStep();
        const auto logBefore = instrument.getNumMessagesHeard();
        Behaviour pressingCancel;
        pressingCancel.silent = c.messageUnanswered;
        // onArrival presses Cancel while the instrument handles that message. Message numbers
        // count every message heard, so the case's offset is added to logBefore.
        pressingCancel.onArrival = [this] { pressCancel(); };
        instrument.setBehaviourForMessage (logBefore + c.pressedAtMessage, pressingCancel);

        auto process = c.make (records, connection);
        EXPECT_EQ (run (*process), Result::canceled);

        auto heardNow = heard();
        // Drops the messages heard before this run, keeping only this process's messages for the
        // comparison.
        heardNow.erase (heardNow.begin(), heardNow.begin() + logBefore);
        EXPECT_EQ (heardNow, c.expectedMessages);
        EXPECT_EQ (process->getStatusText(), text::canceled);
        // Cancel replaces only the status. The detail stays at the progress text last shown, which
        // is empty for the selected-item transfers.
        EXPECT_EQ (process->getDetailText(), c.detail);
    }
}

TEST_F (MidiTransferProcess, TheProgramUnderWayWhenCancelIsPressedIsStillStored)
{
    fillInstrument ({});
    Behaviour pressingCancel;
    pressingCancel.onArrival = [this] { pressCancel(); };
    // Message numbers here count from the fixture's start, without a bringConnectionInStep before
    // them.
    instrument.setBehaviourForMessage (7, pressingCancel); // the request of program 5

    ReceiveLibraryProcess process (records.library, connection);
    EXPECT_EQ (run (process), Result::canceled);
    // Program 5 was under way when Cancel was pressed and is still stored equal to the
    // instrument's copy. Program 6 is never requested, so it keeps its default-constructed value.
    EXPECT_TRUE (records.library.getProgramData (5) == programOnInstrument (5));
    EXPECT_TRUE (records.library.getProgramData (6) == x58064_data::ProgramData());
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiTransferProcess);
