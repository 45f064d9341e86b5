#include "MidiProcessFixture.h"

#include "midi/processes/ReceiveProcesses.h"
#include "midi/processes/TransmitProcesses.h"

#include <algorithm>
#include <map>
#include <random>

// Transfers of one to three programs or samples against an instrument that answers in order but
// late, not at all, with a refusal or with memory full, at random: whatever it does, every
// transfer ends as the instrument made it end. One that ends with 0 did what it reports: every
// program and sample reported sent is on the instrument, every one reported received equals the
// instrument's. Each exchange takes the answer to its own message, never one to an earlier
// message: so a message whose answer was not taken is sent again or is the transfer's last, and
// the answer to the last decides how the transfer ends. Seeded, on the simulated clock (a
// 20-second delay takes no real time), and repeatable: the clock lets everything on its way
// arrive before a wait ends, and the instrument settles before a transfer's outcome is checked.
namespace
{
using namespace processtest;
using namespace x58064_midi;
namespace Result = midi::MidiCommunicationResult;

// How the instrument answers a message.
enum class Answer
{
    atOnce,
    late,
    lost,
    refused,
    memoryFull
};

const char* describe (Answer answer)
{
    switch (answer)
    {
        case Answer::atOnce: return "at once";
        case Answer::late: return "late";
        case Answer::lost: return "lost";
        case Answer::refused: return "refused";
        case Answer::memoryFull: return "memory full";
    }
    return "?";
}

// Up to twice the longest wait of the exchanges used here (a short sample's data: 10 s).
constexpr std::uint32_t longestDelayMs = 2 * 10000;

// More than a transfer here sends (three samples, each part sent up to four times, barriers
// included); the messages after them are answered at once.
constexpr int misbehavingMessages = 64;

// A series of random transfers, from one seed, against an instrument of its own.
class TransferSeries
{
public:
    explicit TransferSeries (unsigned seed) : random (seed)
    {
        EmulatedInstrument::Identity identity;
        identity.channel = instrumentChannel;
        instrument.setIdentity (identity);
        instrument.setAnswersInOrder (true);
    }

    // Runs `count` transfers, checking each; stops at the first that fails a check, with the
    // transcript of it and the one before.
    void run (int count)
    {
        for (int transfer = 0; transfer < count; ++transfer)
        {
            const auto before = transcript.size();
            const auto failuresBefore = failuresSoFar();
            runOne();
            if (failuresSoFar() != failuresBefore)
            {
                ADD_FAILURE() << "transfer " << transfer << "; the one before and it, what the instrument heard and how it answered:\n"
                              << previous << transcript.substr (before);
                return;
            }
            previous = transcript.substr (before);
        }
    }

    std::map<int, int> results;   // how many transfers ended with each result
    std::string transcript;       // each transfer: what, its result, the time, each message and its answer

private:
    // Of the running test (a series may follow another in it).
    static int failuresSoFar()
    {
        const auto& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
        int failures = 0;
        for (int i = 0; i < result.total_part_count(); ++i)
            failures += result.GetTestPartResult (i).failed() ? 1 : 0;
        return failures;
    }

    // Answers chosen at random for the next messages: mostly at once, else late, lost, refused or
    // memory full.
    void misbehaveAtRandom()
    {
        instrument.clearBehaviours();
        answers.clear();
        const auto heard = instrument.getNumMessagesHeard();
        for (int n = heard + 1; n <= heard + misbehavingMessages; ++n)
        {
            const auto roll = std::uniform_int_distribution<int> (0, 99) (random);
            Behaviour b;
            auto& answer = answers[n];
            if (roll < 15)
            {
                b.delayMs = std::uniform_int_distribution<std::uint32_t> (1, longestDelayMs) (random);
                answer = Answer::late;
            }
            else if (roll < 19)
            {
                b.silent = true;
                answer = Answer::lost;
            }
            else if (roll < 23)
            {
                b.refuse = true;
                answer = Answer::refused;
            }
            else if (roll < 25)
            {
                b.memoryFull = true;
                answer = Answer::memoryFull;
            }
            instrument.setBehaviourForMessage (n, b);
        }
    }

    // One to three different numbers below `limit`.
    std::vector<int> someNumbers (int limit)
    {
        std::vector<int> numbers;
        const auto count = 1 + static_cast<int> (random() % 3);
        while (static_cast<int> (numbers.size()) < count)
        {
            const auto number = static_cast<int> (random() % static_cast<unsigned> (limit));
            if (std::find (numbers.begin(), numbers.end(), number) == numbers.end())
                numbers.push_back (number);
        }
        return numbers;
    }

    Bytes randomBlock() { return randomProgramBlock (static_cast<unsigned> (random())); }

    void randomSample (x58064_data::SampleData& sample)
    {
        const auto frames = std::uniform_int_distribution<std::uint32_t> (0, 40) (random);
        sample.information.setName ("Random " + juce::String (static_cast<int> (random() % 1000)));
        sample.information.setLevel (static_cast<std::uint16_t> (random()));
        sample.information.setSpeed (static_cast<std::uint16_t> (random() % 32769));
        sample.pcm.replace (miditest::randomBytes (2 * frames, static_cast<unsigned> (random())));
        sample.setLength (frames);
    }

    static Bytes pcmOf (const x58064_data::SampleData& sample)
    {
        const auto* bytes = sample.pcm.getData();
        return bytes == nullptr ? Bytes() : Bytes (bytes, bytes + sample.getNumBytesOfLength());
    }

    // Whether the library's sample and the instrument's hold the same name, length, level, speed
    // and PCM.
    bool sameSample (const x58064_data::SampleData& sample, int number)
    {
        const auto held = sampleOn (instrument, number);
        return sample.information.getName() == held.information.getName()
            && sample.information.getLength() == held.information.getLength()
            && sample.information.getLevel() == held.information.getLevel()
            && sample.information.getSpeed() == held.information.getSpeed() && pcmOf (sample) == pcmOf (held);
    }

    static bool isHeaderRequest (const std::string& words) { return words.rfind ("sample header request", 0) == 0; }

    static std::string listed (const std::vector<int>& numbers)
    {
        std::string text;
        for (const auto number : numbers)
            text += " " + std::to_string (number);
        return text;
    }

    void runOne()
    {
        misbehaveAtRandom();
        const auto firstMessage = instrument.getNumMessagesHeard() + 1;
        const bool replyOwed = instrument.getNextReplyTime().has_value(); // a late one, of an earlier transfer
        x58064_data::LibraryData library;
        std::function<void()> checkReportedDone; // what a transfer that ends with 0 did
        std::string what;
        int result = -1;

        // Half of them send samples, the one transfer that sends a message again after a missed
        // answer (each part up to three times more).
        switch (random() % 8)
        {
            case 0:
            {
                const auto numbers = someNumbers (EmulatedInstrument::numPrograms);
                what = "programs sent:" + listed (numbers);
                std::map<int, Bytes> sent;
                for (const auto number : numbers)
                {
                    sent[number] = randomBlock();
                    library.getProgramData (number).setBinary (sent[number].data(), sent[number].size());
                }
                result = WriteSelectedProgramProcess (numbers, library, connection).execute();
                checkReportedDone = [this, sent] {
                    for (const auto& [number, block] : sent)
                        EXPECT_EQ (instrument.getProgram (number), block) << "program " << number << " reported sent";
                };
                break;
            }
            case 1:
            {
                what = "current program sent";
                x58064_data::ProgramData current;
                const auto block = randomBlock();
                current.setBinary (block.data(), block.size());
                result = TransmitCurrentProgramProcess (current, connection).execute();
                checkReportedDone = [this, block] { EXPECT_EQ (instrument.getCurrentProgram(), block) << "current program reported sent"; };
                break;
            }
            case 2:
            {
                const auto numbers = someNumbers (EmulatedInstrument::numPrograms);
                what = "programs received:" + listed (numbers);
                for (const auto number : numbers)
                    instrument.setProgram (number, randomBlock());
                result = ReceiveSelectedProgramProcess (numbers, library, connection).execute();
                checkReportedDone = [this, numbers, &library] {
                    for (const auto number : numbers)
                    {
                        const auto& block = library.getProgramData (number).block;
                        EXPECT_EQ (Bytes (block.begin(), block.end()), instrument.getProgram (number)) << "program " << number << " reported received";
                    }
                };
                break;
            }
            case 3:
            {
                const auto numbers = someNumbers (EmulatedInstrument::numSamples);
                what = "samples received:" + listed (numbers);
                for (const auto number : numbers)
                {
                    x58064_data::SampleData onInstrument;
                    randomSample (onInstrument);
                    ASSERT_TRUE (instrument.setSample (number, onInstrument.information.getName(), pcmOf (onInstrument),
                                                       onInstrument.information.getLevel(), onInstrument.information.getSpeed()));
                }
                result = ReceiveSelectedSampleProcess (numbers, library, connection).execute();
                checkReportedDone = [this, numbers, &library] {
                    for (const auto number : numbers)
                        EXPECT_TRUE (sameSample (library.getSampleData (number), number)) << "sample " << number << " reported received";
                };
                break;
            }
            default:
            {
                const auto numbers = someNumbers (EmulatedInstrument::numSamples);
                what = "samples sent:" + listed (numbers);
                for (const auto number : numbers)
                    randomSample (library.getSampleData (number));
                result = TransmitSelectedSampleProcess (numbers, library, connection).execute();
                checkReportedDone = [this, numbers, &library] {
                    for (const auto number : numbers)
                        EXPECT_TRUE (sameSample (library.getSampleData (number), number)) << "sample " << number << " reported sent";
                };
                break;
            }
        }

        // Whatever the instrument still takes in, or still sends that is due, first.
        ASSERT_TRUE (miditest::waitUntil ([this] { return world.isSettled(); }));
        ++results[result];

        // How the instrument answered each message of this transfer. It answers the device
        // inquiry whatever it is told, unless the answer is to be late or lost.
        transcript += what + ": " + std::to_string (result) + " at " + std::to_string (world.clock.now.load()) + "\n";
        const auto log = instrument.getLog();
        bool lateAnswer = replyOwed;
        auto last = Answer::atOnce;
        Bytes failed; // a message whose exchange failed, until the next one
        for (auto n = firstMessage; n <= static_cast<int> (log.size()); ++n)
        {
            const auto& message = log[size_t (n - 1)];
            const auto words = processtest::describe (message);
            lateAnswer = lateAnswer || last == Answer::late;
            last = answers.count (n) != 0 ? answers[n] : Answer::atOnce;
            if (words == "inquiry" && (last == Answer::refused || last == Answer::memoryFull))
                last = Answer::atOnce;
            transcript += "  " + words + ": " + describe (last) + "\n";

            // An exchange whose message was refused, lost or answered with memory full failed:
            // what the transfer sends next is that message again or nothing. Barriers (header
            // requests) aside, and the device inquiry, which any identity reply answers, a late
            // one to an earlier inquiry too.
            if (isHeaderRequest (words) || words == "inquiry")
                continue;
            if (! failed.empty())
            {
                EXPECT_TRUE (message == failed) << "went on with \"" << words << "\" after \"" << processtest::describe (failed) << "\" failed";
            }
            failed.clear();
            if (last == Answer::lost || last == Answer::refused || last == Answer::memoryFull)
                failed = message;
        }

        // Each exchange takes the answer to its own message, and a transfer ends with its last
        // exchange: the answer to the last message heard decides the result. A barrier (or
        // another request) takes neither a refusal nor memory full for its answer, and one
        // answered at once but after a late answer still to come waits in vain.
        switch (result)
        {
            case Result::noError:
                EXPECT_TRUE (last == Answer::atOnce || last == Answer::late) << "success, though the last message was " << describe (last);
                checkReportedDone();
                break;
            case Result::refusedWhileReceiving:
            case Result::refusedWhileWriting: EXPECT_EQ (last, Answer::refused) << "a refusal the instrument did not give"; break;
            case Result::memoryFull: EXPECT_EQ (last, Answer::memoryFull) << "memory full the instrument did not report"; break;
            case Result::timeout:
                EXPECT_TRUE (last != Answer::atOnce || lateAnswer) << "a time-out though the last message was answered at once, with no answer before it to come";
                break;
            default: ADD_FAILURE() << "result " << result; break;
        }
    }

    testsupport::InstrumentOnBus world;
    EmulatedInstrument& instrument = world.instrument;
    MidiConnection connection = MidiConnection::of (world.manager);
    std::mt19937 random;
    std::map<int, Answer> answers; // by the message's number, counting from the first heard
    std::string previous;          // the transcript of the transfer before
};

class MidiTransferProperty : public ::testing::TestWithParam<unsigned>
{
protected:
    MidiTransferProperty()
    {
        CQLXResource::getInstance(); // loads the texts here, on the message thread, as the application does
    }
};

TEST_P (MidiTransferProperty, EveryTransferEndsAsTheInstrumentMadeItEnd)
{
    constexpr int transfers = 400;
    TransferSeries series (GetParam());
    series.run (transfers);

    // The instrument misbehaved often enough to fail many transfers, and let many succeed.
    EXPECT_GT (series.results[Result::noError], transfers / 8);
    EXPECT_GT (transfers - series.results[Result::noError], transfers / 10);
}

// The same seed, the same transfers: the same messages, answers, results and times.
TEST_P (MidiTransferProperty, ASeedRepeatsItsTransfers)
{
    constexpr int transfers = 100;
    std::string first;
    {
        TransferSeries series (GetParam());
        series.run (transfers);
        first = series.transcript;
    }
    TransferSeries again (GetParam());
    again.run (transfers);
    EXPECT_EQ (again.transcript, first);
}

INSTANTIATE_TEST_SUITE_P (Seeds, MidiTransferProperty, ::testing::Values (20261213u, 1u, 2u, 3u));
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiTransferProperty);
