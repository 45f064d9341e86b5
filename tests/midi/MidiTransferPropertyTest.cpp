#include "MidiProcessFixture.h"

#include "midi/processes/ReceiveProcesses.h"
#include "midi/processes/TransmitProcesses.h"

#include <map>
#include <random>

// Transfers against an instrument that answers in order but late, not at all, with a refusal or
// with memory full, at random: whatever it does, a transfer that ends with 0 did what it reports.
// Every program and sample reported sent is on the instrument, every one reported received equals
// the instrument's. Seeded, on the simulated clock: a 20-second delay takes no real time.
namespace
{
using namespace processtest;
using namespace x58064_midi;
namespace Result = midi::MidiCommunicationResult;

class MidiTransferProperty : public MidiProcessTest
{
protected:
    MidiTransferProperty() { instrument.setAnswersInOrder (true); }

    // Up to twice the longest wait of the exchanges used here (a short sample's data: 10 s).
    static constexpr std::uint32_t longestDelayMs = 2 * 10000;

    // A random way to answer: mostly at once, else late, lost, refused or memory full.
    Behaviour randomBehaviour()
    {
        const auto roll = std::uniform_int_distribution<int> (0, 99) (random);
        Behaviour b;
        if (roll < 12)
            b.delayMs = std::uniform_int_distribution<std::uint32_t> (1, longestDelayMs) (random);
        else if (roll < 17)
            b.silent = true;
        else if (roll < 22)
            b.refuse = true;
        else if (roll < 25)
            b.memoryFull = true;
        return b;
    }

    // Random answers for the next messages the instrument hears (a transfer sends at most a dozen).
    void misbehaveAtRandom()
    {
        instrument.clearBehaviours();
        const auto heard = instrument.getNumMessagesHeard();
        for (int n = 1; n <= 24; ++n)
        {
            auto b = randomBehaviour();
            behaviours[heard + n] = b.silent ? "lost" : b.refuse ? "refused" : b.memoryFull ? "memory full" : "after " + std::to_string (b.delayMs) + " ms";
            instrument.setBehaviourForMessage (heard + n, b);
        }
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
        const auto held = sampleOnInstrument (number);
        return sample.information.getName() == held.information.getName()
            && sample.information.getLength() == held.information.getLength()
            && sample.information.getLevel() == held.information.getLevel()
            && sample.information.getSpeed() == held.information.getSpeed() && pcmOf (sample) == pcmOf (held);
    }

    // The messages heard from the n-th on, each with how the instrument answered it.
    std::string messagesFrom (int n)
    {
        std::string text;
        const auto words = heard();
        for (auto i = size_t (n); i < words.size(); ++i)
            text += "\n  " + words[i] + ": " + behaviours[int (i) + 1];
        return text;
    }

    std::map<int, std::string> behaviours; // by message number

    std::mt19937 random { 20261213 };
};

TEST_F (MidiTransferProperty, ATransferThatSucceedsDidWhatItReports)
{
    constexpr int transfers = 2000;
    int logStart = 0, previousLogStart = 0;
    std::map<int, int> results;

    for (int round = 0; round < transfers; ++round)
    {
        SCOPED_TRACE ("transfer " + std::to_string (round));
        misbehaveAtRandom();
        previousLogStart = logStart;
        logStart = instrument.getNumMessagesHeard();
        x58064_data::LibraryData library;
        const auto program = static_cast<int> (random() % 16);
        const auto sampleNumber = static_cast<int> (random() % 200);
        const auto what = random() % 5;

        int result = -1;
        switch (what)
        {
            case 0:
            {
                const auto block = randomBlock();
                library.getProgramData (program).setBinary (block.data(), block.size());
                result = WriteSelectedProgramProcess ({ program }, library, connection).execute();
                if (result == Result::noError)
                {
                    EXPECT_EQ (instrument.getProgram (program), block) << "program " << program << " reported sent";
                }
                break;
            }
            case 1:
            {
                x58064_data::ProgramData current;
                const auto block = randomBlock();
                current.setBinary (block.data(), block.size());
                result = TransmitCurrentProgramProcess (current, connection).execute();
                if (result == Result::noError)
                {
                    EXPECT_EQ (instrument.getCurrentProgram(), block) << "current program reported sent";
                }
                break;
            }
            case 2:
            {
                auto& sample = library.getSampleData (sampleNumber);
                randomSample (sample);
                result = TransmitSelectedSampleProcess ({ sampleNumber }, library, connection).execute();
                if (result == Result::noError)
                {
                    EXPECT_TRUE (sameSample (sample, sampleNumber)) << "sample " << sampleNumber << " reported sent";
                }
                break;
            }
            case 3:
            {
                instrument.setProgram (program, randomBlock());
                result = ReceiveSelectedProgramProcess ({ program }, library, connection).execute();
                if (result == Result::noError)
                {
                    EXPECT_EQ (Bytes (library.getProgramData (program).block.begin(), library.getProgramData (program).block.end()),
                               instrument.getProgram (program))
                        << "program " << program << " reported received";
                }
                break;
            }
            default:
            {
                x58064_data::SampleData onInstrument;
                randomSample (onInstrument);
                ASSERT_TRUE (instrument.setSample (sampleNumber, onInstrument.information.getName(), pcmOf (onInstrument),
                                                   onInstrument.information.getLevel(), onInstrument.information.getSpeed()));
                result = ReceiveSelectedSampleProcess ({ sampleNumber }, library, connection).execute();
                if (result == Result::noError)
                {
                    EXPECT_TRUE (sameSample (library.getSampleData (sampleNumber), sampleNumber))
                        << "sample " << sampleNumber << " reported received";
                }
                break;
            }
        }
        ++results[result];
        if (HasFailure())
        {
            ADD_FAILURE() << "what the instrument heard in this transfer and the one before, and how it answered:"
                          << messagesFrom (previousLogStart);
            break;
        }
    }

    // The instrument misbehaved often enough to fail many transfers, and let many succeed.
    EXPECT_GT (results[Result::noError], transfers / 4);
    EXPECT_GT (transfers - results[Result::noError], transfers / 10);
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiTransferProperty);
