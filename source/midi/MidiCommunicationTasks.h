#pragma once

#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "midi/MidiCommunicationTask.h"

#include <functional>

// The exchanges with the instrument, one class for each kind. Each exchange returns a
// MidiCommunicationResult: 0 no error, 3 no reply in time, 4 another device answered, 5 the
// instrument refused a request, 6 it refused data, 8 its memory is full, 9 a broken reply.
// A receiving task keeps what it received until its next exchange.
namespace x58064_midi
{
// Time-outs, in milliseconds.
namespace replyTimeout
{
constexpr std::uint32_t deviceInquiry = 3000;
constexpr std::uint32_t request = 5000;
constexpr std::uint32_t programDump = 3000;
constexpr std::uint32_t sampleHeaderDump = 3000;
constexpr std::uint32_t sampleDataDumpAtLeast = 10000;

// One second for every 20,000 bytes of a sample data dump, at least ten seconds.
std::uint32_t forSampleDataDump (std::size_t messageBytes);
} // namespace replyTimeout

// Asks every device on the port who it is, and takes the instrument's channel from the answer.
class DeviceInquiry : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    // 0 (and the channel set) when the instrument of this family answers; 4 when another device
    // answers; 3 when none does within 3 seconds.
    int inquire();
};

class CurrentProgramReceiver : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    int receive();
    x58064_data::ProgramData program;
};

class CurrentProgramTransmitter : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    int transmit (const x58064_data::ProgramData& program);
};

class ProgramDataReceiver : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    // Only the dump of the program asked for is taken.
    int receive (int programNumber);

    // Sends the request again, a second after a failed try, at most `maximumResends` times;
    // `shouldCancel` is asked before each resend, and a cancel ends the exchange with result 1.
    // The result of the last try otherwise.
    static constexpr int maximumResends = 3;
    static constexpr int pauseBeforeResendMs = 1000;
    int receiveWithRetry (int programNumber, const std::function<bool()>& shouldCancel = {});

    x58064_data::ProgramData program;
};

class ProgramDataTransmitter : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    int transmit (int programNumber, const x58064_data::ProgramData& program);
};

class SampleInfoReceiver : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    // Only the header of the sample asked for is taken; a length longer than the instrument's
    // memory could hold is a broken reply.
    int receive (int sampleNumber);
    x58064_data::SampleInformation information;
};

class SampleDataReceiver : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    // Waits for the data dump of the sample asked for, holding at least `expectedDataCount` PCM
    // bytes (twice the length its header gave); the reply is kept whatever the result.
    int receive (int sampleNumber, std::size_t expectedDataCount);
    AnalyzedInformation lastReply;
};

class SampleInfoTransmitter : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    int transmit (int sampleNumber, const x58064_data::SampleInformation& information);
};

class SampleDataTransmitter : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    int transmit (int sampleNumber, const x58064_data::SampleData& sample);
};

// Empties a sample slot of the instrument: writes the header of an empty sample into it.
class SampleDeleter : public MidiCommunicationTask
{
public:
    using MidiCommunicationTask::MidiCommunicationTask;

    int deleteSample (int sampleNumber);
};
} // namespace x58064_midi
