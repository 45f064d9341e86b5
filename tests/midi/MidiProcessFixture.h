#pragma once

#include "support/MidiTestSupport.h"
#include "support/ThreadSanitizerSuites.h"

#include "application/CQLXResource.h"
#include "data/LibraryData.h"
#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationTasks.h"
#include "support/InstrumentOnBus.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the transfer tests share: the emulated instrument on its bus, a process run on a thread of
// its own as the progress dialog runs it, and the instrument's log read back as plain words.
namespace processtest
{
using Bytes = std::vector<std::uint8_t>;
using testsupport::EmulatedInstrument;
using Behaviour = EmulatedInstrument::Behaviour;
using ProcessPointer = std::unique_ptr<midi::MidiCommunicationProcess>;

constexpr int instrumentChannel = 6;

// A message the instrument heard, in words, read by the protocol's tables: "inquiry", "program
// request 3", "sample header dump 7 (length 100)", "sample data dump 7 (200 bytes)". A maker
// message on another channel than the instrument's says so.
inline std::string describe (const Bytes& m)
{
    if (m == Bytes { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 })
        return "inquiry";
    if (m.size() < 8 || m.front() != 0xF0 || m.back() != 0xF7 || m[1] != 0x7D || m[3] != 0x00 || m[4] != 0x02 || m[5] != 0x58)
        return "unknown message";

    std::string channel = m[2] == 0x30 + instrumentChannel ? "" : " on channel " + std::to_string (m[2] - 0x30);
    const auto sampleNumber = [&] { return std::to_string (m[7] | ((m[8] & 1) << 7)); };

    // Seven-bit groups: a byte of top bits (bit k for byte k), then up to seven bytes.
    const auto unpack = [&] (size_t from) {
        Bytes data;
        for (size_t lead = from; lead < m.size() - 1; lead += 8)
            for (size_t k = 0; k < 7 && lead + 1 + k < m.size() - 1; ++k)
                data.push_back (static_cast<std::uint8_t> (m[lead + 1 + k] | (((m[lead] >> k) & 1) << 7)));
        return data;
    };

    switch (m[6])
    {
        case 0x11: return "current program request" + channel;
        case 0x1D: return "program request " + std::to_string (m[7]) + channel;
        case 0x1E: return "sample header request " + sampleNumber() + channel;
        case 0x1F: return "sample data request " + sampleNumber() + channel;
        case 0x41: return "current program dump" + channel;
        case 0x4D: return "program dump " + std::to_string (m[7]) + channel;
        case 0x4E:
        {
            const auto record = unpack (9);
            const auto length = record.size() == 32 ? record[24] | (record[25] << 8) | (record[26] << 16) | (record[27] << 24) : -1;
            return "sample header dump " + sampleNumber() + " (length " + std::to_string (length) + ")" + channel;
        }
        case 0x4F: return "sample data dump " + sampleNumber() + " (" + std::to_string (unpack (9).size()) + " bytes)" + channel;
        default: return "unknown function" + channel;
    }
}

inline std::string headerDump (int number, std::uint32_t length)
{
    return "sample header dump " + std::to_string (number) + " (length " + std::to_string (length) + ")";
}

inline std::string dataDump (int number, std::size_t bytes)
{
    return "sample data dump " + std::to_string (number) + " (" + std::to_string (bytes) + " bytes)";
}

// Runs a process the way the progress dialog does: on a thread of its own, whose stop request is
// the process's cancel.
class ProcessThread final : public juce::Thread
{
public:
    explicit ProcessThread (midi::MidiCommunicationProcess& processToRun)
        : juce::Thread ("MidiCommunicationThread"), process (processToRun)
    {
        process.setThread (this);
    }

    ~ProcessThread() override { stopThread (-1); }

    void run() override { result = process.execute(); }

    midi::MidiCommunicationProcess& process;
    std::atomic<int> result { -1 };
};

// A program block of random bytes whose name ends in a 0, as every program record keeps it.
inline Bytes randomProgramBlock (unsigned seed)
{
    auto block = miditest::randomBytes (EmulatedInstrument::programBlockSize, seed);
    block[48] = 0;
    return block;
}

// A sample of the instrument as the librarian keeps it after receiving it.
inline x58064_data::SampleData sampleOn (EmulatedInstrument& instrument, int number)
{
    const auto emulated = instrument.getSample (number);
    x58064_data::SampleData sample;
    sample.information.setFromRecord (emulated.record.data(), emulated.record.size());
    sample.pcm.replace (emulated.pcm.data(), emulated.pcm.size());
    sample.updateMD5();
    return sample;
}

class MidiProcessTest : public ::testing::Test
{
protected:
    MidiProcessTest()
    {
        CQLXResource::getInstance(); // loads the texts here, on the message thread, as the application does

        EmulatedInstrument::Identity identity;
        identity.channel = instrumentChannel;
        instrument.setIdentity (identity);
    }

    // Runs the process to its end on its own thread; what it prints is kept in `printed`.
    int run (midi::MidiCommunicationProcess& process)
    {
        ProcessThread thread (process);
        runningThread = &thread;
        ::testing::internal::CaptureStdout();
        thread.startThread();
        thread.waitForThreadToExit (-1);
        printed = ::testing::internal::GetCapturedStdout();
        runningThread = nullptr;
        return thread.result;
    }

    // After a case that ended without a reply, the next exchange after the inquiry would first
    // send a barrier and wait for its answer: an inquiry and one exchange (which sends the
    // barrier) bring the connection back in step, so that the next case's messages count from its
    // own inquiry. Clears the instrument's behaviours.
    void bringConnectionInStep()
    {
        instrument.clearBehaviours();
        x58064_midi::DeviceInquiry inquiry (connection);
        ASSERT_EQ (inquiry.inquire(), midi::MidiCommunicationResult::noError);
        x58064_midi::CurrentProgramReceiver receiver (connection);
        receiver.setChannel (inquiry.getChannel());
        ASSERT_EQ (receiver.receive(), midi::MidiCommunicationResult::noError);
        ASSERT_TRUE (world.manager.getReplySync().isInStep());
    }

    // Asks the running process's thread to stop, as the dialog's Cancel does.
    void pressCancel()
    {
        if (auto* thread = runningThread.load())
            thread->signalThreadShouldExit();
    }

    // Every message the instrument heard, in words.
    std::vector<std::string> heard()
    {
        std::vector<std::string> words;
        for (const auto& message : instrument.getLog())
            words.push_back (describe (message));
        return words;
    }

    // Notes the process's progress whenever the instrument hears a message, and returns the notes.
    std::shared_ptr<std::vector<float>> recordProgressAtEachMessage (const midi::MidiCommunicationProcess& process)
    {
        auto notes = std::make_shared<std::vector<float>>();
        Behaviour noting;
        noting.onArrival = [notes, &process] { notes->push_back (process.getProgress()); };
        for (const auto key : { EmulatedInstrument::deviceInquiry, 0x11, 0x1D, 0x1E, 0x1F, 0x41, 0x4D, 0x4E, 0x4F })
            instrument.setBehaviour (key, noting);
        return notes;
    }

    std::uint32_t now() const { return world.clock.now.load(); }

    // 16 programs of random bytes (each a valid program block: its name ends in a 0) and the
    // given samples (number -> frames) of random PCM.
    void fillInstrument (const std::vector<std::pair<int, std::uint32_t>>& samples, unsigned seed = 1)
    {
        for (int i = 0; i < EmulatedInstrument::numPrograms; ++i)
            instrument.setProgram (i, randomProgramBlock (seed + unsigned (i)));
        for (const auto& [number, frames] : samples)
            ASSERT_TRUE (instrument.setSample (number, "Sample " + juce::String (number), miditest::randomBytes (2 * frames, seed + 100 + unsigned (number)),
                                               static_cast<std::uint16_t> (1000 + number), static_cast<std::uint16_t> (16000 + number)));
    }

    // The program and sample as the librarian keeps them after receiving them from the instrument.
    x58064_data::ProgramData programOnInstrument (int number)
    {
        x58064_data::ProgramData program;
        const auto block = instrument.getProgram (number);
        program.setBinary (block.data(), block.size());
        return program;
    }

    x58064_data::SampleData sampleOnInstrument (int number) { return sampleOn (instrument, number); }

    testsupport::InstrumentOnBus world;
    EmulatedInstrument& instrument = world.instrument;
    x58064_midi::MidiConnection connection = x58064_midi::MidiConnection::of (world.manager);
    std::atomic<juce::Thread*> runningThread { nullptr };
    std::string printed;
};

// Each text of the progress dialog's two lines as the English string table holds it.
namespace text
{
constexpr const char* timeout = "Timeout.";
constexpr const char* timeoutDetail = "Please check the MIDI port settings in the Librarian.";
constexpr const char* canceled = "Canceled.";
constexpr const char* refusedOnWrite = "Error occurred while writing data.";
constexpr const char* refusedOnWriteDetail = "Please check any MIDI dump has finished.";
constexpr const char* writeError = "Failed to write data to the pindo sample.";
constexpr const char* memoryFull = "The memory is full.";
constexpr const char* memoryFullDetail = "Please free some memory on the pindo sample, and try again.";
constexpr const char* refusedOnReceive = "Failed to communicate with the pindo sample.";
constexpr const char* tryAgain = "Please try again.";
constexpr const char* broken = "Received MIDI message is broken.";
constexpr const char* otherDevice = "The connected MIDI device is not a pindo sample.";
constexpr const char* otherDeviceDetail = "Please check the MIDI port settings. ";
constexpr const char* receivingPatterns = "Receiving patterns from the pindo sample...";
constexpr const char* receivingSamples = "Receiving samples from the pindo sample...";
constexpr const char* sendingAll = "Sending all data to the pindo sample...";
constexpr const char* sendingPatterns = "Sending patterns to the pindo sample...";
constexpr const char* sendingSamples = "Sending samples to the pindo sample...";
} // namespace text
} // namespace processtest
