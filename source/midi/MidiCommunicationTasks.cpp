/*
 * Wraps each kind of exchange in its own task class. Each task builds its message with the
 * generator for its own channel and family code, names the reply kinds it accepts, picks a
 * time-out from replyTimeout, and sets the result a refusal maps to. On success, receivers copy
 * the reply's payload into their public member; on any other result they leave that member as it
 * was, except SampleDataReceiver, which keeps the raw reply whatever happens. DeviceInquiry is the
 * one task that goes through exchangeInquiry and checks who answered.
 */
#include "midi/MidiCommunicationTasks.h"

namespace x58064_midi
{
namespace Kind = AnalyzedInformationKind;
namespace Result = midi::MidiCommunicationResult;

std::uint32_t replyTimeout::forSampleDataDump (std::size_t messageBytes)
{
    // In single precision, as the instrument's own reckoning is made.
    const auto milliseconds = static_cast<std::uint32_t> (static_cast<float> (messageBytes) / 20000.0f * 1000.0f);
    return std::max (milliseconds, sampleDataDumpAtLeast);
}

//==============================================================================
int DeviceInquiry::inquire()
{
    AnalyzedInformation reply;
    const auto result = exchangeInquiry (SysExGenerator::createDeviceInquiry(), replyTimeout::deviceInquiry, reply);
    if (result != Result::noError)
        return result;

    // F0 7E <device> 06 02 <manufacturer> <family low> <family high> <member low> <member high> ...
    const auto& identity = reply.payload;
    // The family check combines two bytes. For example, bytes 3 and 1 give 3 + 256 × 1 = 259,
    // which must equal this task's family code.
    if (identity[5] != instrument::manufacturerId || identity[6] + 256 * identity[7] != getFamilyCode())
        return Result::wrongTargetDevice;

    // Only the low four bits of the device byte become the channel. For example, 0x13 gives
    // channel 3.
    setInstrumentChannel (identity[2] & 0x0F);
    return Result::noError;
}

//==============================================================================
int CurrentProgramReceiver::receive()
{
    AnalyzedInformation reply;
    const auto result = exchange (makeGenerator().createCurrentProgramRequest(),
                                  { Kind::brokenDump, Kind::currentProgramDump, Kind::refusal }, replyTimeout::request,
                                  Result::refusedWhileReceiving, reply);
    if (result == Result::noError)
        program.setBinary (reply.payload.data(), reply.payload.size());
    return result;
}

int CurrentProgramTransmitter::transmit (const x58064_data::ProgramData& program)
{
    AnalyzedInformation reply;
    return exchange (makeGenerator().createCurrentProgramDump (program),
                     { Kind::brokenDump, Kind::acknowledgement, Kind::refusal }, replyTimeout::request,
                     Result::refusedWhileWriting, reply);
}

//==============================================================================
int ProgramDataReceiver::receive (int programNumber)
{
    AnalyzedInformation reply;
    const auto result = exchange (makeGenerator().createProgramRequest (programNumber),
                                  { Kind::brokenDump, Kind::programDump, Kind::refusal }, replyTimeout::request,
                                  Result::refusedWhileReceiving, reply, 0, programNumber & 0x7F);
    if (result == Result::noError)
        program.setBinary (reply.payload.data(), reply.payload.size());
    return result;
}

int ProgramDataReceiver::receiveWithRetry (int programNumber, const std::function<bool()>& shouldCancel)
{
    auto result = receive (programNumber);
    // There are at most four tries in all: the first plus three resends. Every failed result is
    // retried, refusals included, and each resend follows a one-second pause.
    for (int resends = 0; result != Result::noError && resends < maximumResends; ++resends)
    {
        getClock().sleep (pauseBeforeResendMs);
        // The cancel test comes after the pause, so a cancel can take up to a second to be
        // noticed. An empty function never cancels.
        if (shouldCancel && shouldCancel())
            return Result::canceled;
        result = receive (programNumber);
    }
    return result;
}

int ProgramDataTransmitter::transmit (int programNumber, const x58064_data::ProgramData& program)
{
    AnalyzedInformation reply;
    return exchange (makeGenerator().createProgramDump (programNumber, program),
                     { Kind::brokenDump, Kind::acknowledgement, Kind::refusal }, replyTimeout::programDump,
                     Result::refusedWhileWriting, reply);
}

//==============================================================================
int SampleInfoReceiver::receive (int sampleNumber)
{
    AnalyzedInformation reply;
    const auto result = exchange (makeGenerator().createSampleHeaderRequest (sampleNumber),
                                  { Kind::brokenDump, Kind::sampleHeaderDump, Kind::refusal }, replyTimeout::request,
                                  Result::refusedWhileReceiving, reply, 0, sampleNumber);
    if (result == Result::noError)
        information.setFromRecord (reply.payload.data(), reply.payload.size());
    return result;
}

int SampleDataReceiver::receive (int sampleNumber, std::size_t expectedDataCount)
{
    return exchange (makeGenerator().createSampleDataRequest (sampleNumber),
                     { Kind::brokenDump, Kind::sampleDataDump, Kind::refusal }, replyTimeout::request,
                     Result::refusedWhileReceiving, lastReply, expectedDataCount, sampleNumber);
}

int SampleInfoTransmitter::transmit (int sampleNumber, const x58064_data::SampleInformation& information)
{
    AnalyzedInformation reply;
    return exchange (makeGenerator().createSampleHeaderDump (sampleNumber, information),
                     { Kind::brokenDump, Kind::memoryFull, Kind::acknowledgement, Kind::refusal },
                     replyTimeout::sampleHeaderDump, Result::refusedWhileWriting, reply);
}

int SampleDataTransmitter::transmit (int sampleNumber, const x58064_data::SampleData& sample)
{
    const auto message = makeGenerator().createSampleDataDump (sampleNumber, sample);
    AnalyzedInformation reply;
    // The time-out grows with the size of the dump actually built, not with the sample's nominal
    // length.
    return exchange (message, { Kind::brokenDump, Kind::acknowledgement, Kind::refusal },
                     replyTimeout::forSampleDataDump (message.size()), Result::refusedWhileWriting, reply);
}

int SampleDeleter::deleteSample (int sampleNumber)
{
    x58064_data::SampleInformation emptySample;
    // Deleting is the same exchange as transmitting a header, only with the initialized empty
    // header.
    emptySample.initialize();
    AnalyzedInformation reply;
    return exchange (makeGenerator().createSampleHeaderDump (sampleNumber, emptySample),
                     { Kind::brokenDump, Kind::memoryFull, Kind::acknowledgement, Kind::refusal },
                     replyTimeout::sampleHeaderDump, Result::refusedWhileWriting, reply);
}
} // namespace x58064_midi
