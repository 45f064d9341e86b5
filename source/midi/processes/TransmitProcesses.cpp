/*
 * Sends programs and samples from the caller's library or record to the instrument. Each execute
 * runs a device inquiry first and builds its senders with TaskOnChannel on the channel the inquiry
 * found. The library send and the selected-sample send go through SampleSenderWithResends, which
 * repeats failed header and data transfers. The other processes call their transmitters once. The
 * library send, and a selected send of more than one sample, delete the target slots before any
 * sample goes out. An empty sample gets a header but no data, except in TransmitSampleProcess.
 * Processes that call begin show failures with report and reportCanceled; the rest return the bare
 * code.
 */
#include "midi/processes/TransmitProcesses.h"

#include "application/CQLXResource.h"
#include "midi/MidiCommunicationTasks.h"

#include <cstdio>

namespace x58064_midi
{
namespace Result = midi::MidiCommunicationResult;
using x58064_data::numLibraryPrograms;
using x58064_data::numLibrarySamples;

namespace
{
// The steps of a library send: each program, then each sample's header and data step.
constexpr int librarySendSteps = numLibraryPrograms + 2 * numLibrarySamples;

// Sends the samples of the library send and the selected-sample send: the header, then the data
// unless the sample is empty, each sent again up to three times, two seconds after a failed try.
// The resends run to their end; a cancel waits for the next sample.
class SampleSenderWithResends
{
public:
    // With 3 resends a transfer is tried at most 4 times. A 2000 ms pause comes before each
    // resend, so a failing item waits up to 6 s before its last error is returned.
    static constexpr int maximumResends = 3;
    static constexpr int pauseBeforeResendMs = 2000;

    // Both transmitters are built once on the inquiry's channel and reused for every sample.
    SampleSenderWithResends (const MidiConnection& connection, const DeviceInquiry& inquiry)
        : clock (connection.clock), headerTransmitter (connection, inquiry), dataTransmitter (connection, inquiry)
    {
    }

    int sendHeader (int number, const x58064_data::SampleData& sample)
    {
        // The lambda captures by reference and runs again on each resend, so the same header and
        // number go each time.
        return withResends ([&] { return headerTransmitter.transmit (number, sample.information); });
    }

    int sendData (int number, const x58064_data::SampleData& sample)
    {
        return withResends ([&] { return dataTransmitter.transmit (number, sample); });
    }

private:
    template <typename Send>
    int withResends (Send send)
    {
        // The first try happens outside the loop, and resends counts only the repeats. For
        // example, fail, fail, ok gives two pauses and noError; four failures return the fourth
        // result.
        auto result = send();
        for (int resends = 0; result != Result::noError && resends < maximumResends; ++resends)
        {
            // No stop request is checked between tries.
            clock.sleep (pauseBeforeResendMs);
            result = send();
        }
        return result;
    }

    platform::Clock& clock;
    TaskOnChannel<SampleInfoTransmitter> headerTransmitter;
    TaskOnChannel<SampleDataTransmitter> dataTransmitter;
};

void traceDeletingSamples()
{
    // Writes a banner to standard output on every call; the library send calls it once per slot it
    // deletes.
    std::printf (" =============== Deleting Samples ================\n");
}
} // namespace

//==============================================================================
WriteLibraryProcess::WriteLibraryProcess (const x58064_data::LibraryData& sourceLibrary, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionWriteLibraryTitle"), true),
      source (sourceLibrary)
{
}

// Checks that the library fits, then sends every program once, deletes every sample slot, and
// sends each sample's header and, for a sample that is not empty, its data with resends.
int WriteLibraryProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessWriteLibrary"));

    // Every sample slot is emptied before the samples go: a library the memory cannot hold would
    // leave the instrument emptied when its memory runs full part-way.
    if (! source.fitsInInstrumentMemory())
        return report (Result::memoryFull);

    // The inquiry comes after the memory check, so a library that is too large returns memoryFull
    // without any message to the instrument.
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    setDetailText (CQLXResource::GetLocalizableString ("CommunicationProcessTransmitPrograms"));
    {
        // Programs are sent once each, without resends.
        TaskOnChannel<ProgramDataTransmitter> transmitter (connection, inquiry);
        for (int i = 0; i < numLibraryPrograms; ++i)
        {
            if (isStopRequested())
                return reportCanceled();
            if (const auto result = transmitter.transmit (i, source.getProgramData (i)); result != Result::noError)
                return report (result);
            // Program i is step i of librarySendSteps; with 16 programs and 200 samples, for
            // example, that is 416 steps.
            setProgressSteps (i, librarySendSteps);
        }
    }

    setDetailText (CQLXResource::GetLocalizableString ("CommunicationProcessTransmitSamples"));
    // The sender and the deleter share the inquiry's channel; the deleter empties the slots that
    // the sender then fills.
    SampleSenderWithResends sender (connection, inquiry);
    TaskOnChannel<SampleDeleter> deleter (connection, inquiry);
    // All slots are deleted before the first sample is sent. A cancel or failure during this pass
    // leaves the slots already deleted empty.
    for (int j = 0; j < numLibrarySamples; ++j)
    {
        if (isStopRequested())
            return reportCanceled();
        traceDeletingSamples();
        if (const auto result = deleter.deleteSample (j); result != Result::noError)
            return report (result);
    }

    // The stop request is checked before each sample, but the resends inside a sample run to their
    // end.
    for (int j = 0; j < numLibrarySamples; ++j)
    {
        if (isStopRequested())
            return reportCanceled();

        const auto& sample = source.getSampleData (j);
        if (const auto result = sender.sendHeader (j, sample); result != Result::noError)
            return report (result);
        // Each sample takes two steps whether or not its data are sent. With 16 programs, for
        // example, sample 0 takes steps 16 and 17.
        setProgressSteps (numLibraryPrograms + 2 * j, librarySendSteps);

        if (! sample.isEmpty())
            if (const auto result = sender.sendData (j, sample); result != Result::noError)
                return report (result);
        // An empty sample skips sendData and still advances to its second step.
        setProgressSteps (numLibraryPrograms + 2 * j + 1, librarySendSteps);
    }

    // Pauses 100 ms after the last sample, before reporting full progress and success.
    connection.clock.sleep (100);
    setProgress (1.0f);
    return Result::noError;
}

//==============================================================================
WriteSelectedProgramProcess::WriteSelectedProgramProcess (std::vector<int> numbers, const x58064_data::LibraryData& sourceLibrary,
                                                          const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionWriteSelectedProgramTitle"), true),
      programNumbers (std::move (numbers)),
      source (sourceLibrary)
{
}

// Sends each listed program once, in list order, to the slot of the same number. The stop request
// is checked before each program.
int WriteSelectedProgramProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessWriteSelectedProgram"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    TaskOnChannel<ProgramDataTransmitter> transmitter (connection, inquiry);
    const auto count = static_cast<int> (programNumbers.size());
    for (int p = 0; p < count; ++p)
    {
        if (isStopRequested())
            return reportCanceled();

        const auto number = programNumbers[(size_t) p];
        if (const auto result = transmitter.transmit (number, source.getProgramData (number)); result != Result::noError)
            return report (result);
        // Program p is step p of count, and the bar is not set full afterwards.
        setProgressSteps (p, count);
    }
    return Result::noError;
}

//==============================================================================
TransmitSelectedSampleProcess::TransmitSelectedSampleProcess (std::vector<int> numbers, const x58064_data::LibraryData& sourceLibrary,
                                                              const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionWriteSelectedSampleTitle"), false),
      sampleNumbers (std::move (numbers)),
      source (sourceLibrary)
{
}

// Not cancelable through isCancelable, yet its loops still check the stop request.
int TransmitSelectedSampleProcess::execute()
{
    // The title key serves here as the status key, so the status line shows the dialog's title.
    begin (localisedTextKey ("ConnectionWriteSelectedSampleTitle"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
    {
        // This send shows its write-error texts for a failed inquiry too.
        setStatusText (CQLXResource::GetLocalizableString ("MidiCommunicationErrorReceiveWriteError"));
        setDetailText (CQLXResource::GetLocalizableString ("MidiCommunicationErrorReceiveNakOnWriteDetail"));
        return result;
    }

    SampleSenderWithResends sender (connection, inquiry);
    TaskOnChannel<SampleDeleter> deleter (connection, inquiry);
    // A count of zero skips both loops and returns noError after the inquiry.
    const auto count = static_cast<int> (sampleNumbers.size());

    // A single sample simply overwrites its slot; several are first all deleted, so that the
    // memory of the old ones is free for the new ones.
    if (count > 1)
    {
        // Slots are deleted in list order, and a number listed twice is deleted twice.
        for (const auto number : sampleNumbers)
        {
            if (isStopRequested())
                return reportCanceled();
            if (const auto result = deleter.deleteSample (number); result != Result::noError)
                return report (result);
        }
    }

    // Two steps a sample, the header and then the data (or their omission); the bar ends full.
    const auto steps = 2 * count;
    for (int p = 0; p < count; ++p)
    {
        if (isStopRequested())
            return reportCanceled();

        const auto number = sampleNumbers[(size_t) p];
        const auto& sample = source.getSampleData (number);
        if (const auto result = sender.sendHeader (number, sample); result != Result::noError)
            return report (result);
        // Progress counts from 1 to 2*count. For example, three samples give 1/6 after the first
        // header and 6/6 after the last data.
        setProgressSteps (2 * p + 1, steps);

        if (! sample.isEmpty())
            if (const auto result = sender.sendData (number, sample); result != Result::noError)
                return report (result);
        setProgressSteps (2 * p + 2, steps);
    }
    return Result::noError;
}

//==============================================================================
TransmitCurrentProgramProcess::TransmitCurrentProgramProcess (const x58064_data::ProgramData& programToSend,
                                                              const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionTransmitCurrentProgramTitle"), false),
      program (programToSend)
{
}

// Sends one program to the instrument's current program, without a number. Beyond begin's 0, no
// progress is set.
int TransmitCurrentProgramProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessTransmitCurrentProgram"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    TaskOnChannel<CurrentProgramTransmitter> transmitter (connection, inquiry);
    if (const auto result = transmitter.transmit (program); result != Result::noError)
        return report (result);
    return Result::noError;
}

//==============================================================================
WriteAllProgramProcess::WriteAllProgramProcess (const x58064_data::LibraryData& sourceLibrary, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionWriteAllProgramTitle"), false),
      source (sourceLibrary)
{
}

// Sets no texts and has no stop check; program i is step i of numLibraryPrograms, and a failure
// returns the bare code.
int WriteAllProgramProcess::execute()
{
    setProgress (0.0f);
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<ProgramDataTransmitter> transmitter (connection, inquiry);
    for (int i = 0; i < numLibraryPrograms; ++i)
    {
        if (const auto result = transmitter.transmit (i, source.getProgramData (i)); result != Result::noError)
            return result;
        setProgressSteps (i, numLibraryPrograms);
    }
    return Result::noError;
}

//==============================================================================
TransmitAllSampleProcess::TransmitAllSampleProcess (const x58064_data::LibraryData& sourceLibrary, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionTransmitAllSampleTitle"), false),
      source (sourceLibrary)
{
}

// Sends every sample with direct transmitters, without the resends the library send uses, and
// returns failures as bare codes.
int TransmitAllSampleProcess::execute()
{
    setProgress (0.0f);
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<SampleInfoTransmitter> headerTransmitter (connection, inquiry);
    TaskOnChannel<SampleDataTransmitter> dataTransmitter (connection, inquiry);

    // One step for each header and each data send: an empty sample counts one, another two.
    constexpr int steps = 2 * numLibrarySamples;
    // done counts the steps already passed, so an empty sample advances it by one and another by
    // two. If every sample were empty, the last value set would be just under one half before
    // setProgress(1) fills the bar.
    int done = 0;
    for (int j = 0; j < numLibrarySamples; ++j)
    {
        const auto& sample = source.getSampleData (j);
        if (const auto result = headerTransmitter.transmit (j, sample.information); result != Result::noError)
            return result;
        setProgressSteps (done++, steps);

        if (! sample.isEmpty())
        {
            if (const auto result = dataTransmitter.transmit (j, sample); result != Result::noError)
                return result;
            setProgressSteps (done++, steps);
        }
    }

    setProgress (1.0f);
    return Result::noError;
}

//==============================================================================
TransmitProgramProcess::TransmitProgramProcess (int number, const x58064_data::ProgramData& programToSend,
                                                const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionTransmitProgramTitle"), false),
      programNumber (number),
      program (programToSend)
{
}

// Sends one program to the given slot without texts or progress and returns the transmitter's
// result as it is.
int TransmitProgramProcess::execute()
{
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<ProgramDataTransmitter> transmitter (connection, inquiry);
    return transmitter.transmit (programNumber, program);
}

//==============================================================================
TransmitSampleProcess::TransmitSampleProcess (int number, const x58064_data::SampleData& sampleToSend, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionTransmitSampleTitle"), false),
      sampleNumber (number),
      sample (sampleToSend)
{
}

// Sends one sample's header and then its data, with no deletion, resends, texts or progress.
int TransmitSampleProcess::execute()
{
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    // The data transmitter is built only after the header was sent successfully.
    TaskOnChannel<SampleInfoTransmitter> headerTransmitter (connection, inquiry);
    if (const auto result = headerTransmitter.transmit (sampleNumber, sample.information); result != Result::noError)
        return result;

    // The data go also for an empty sample: a dump of no bytes.
    TaskOnChannel<SampleDataTransmitter> dataTransmitter (connection, inquiry);
    return dataTransmitter.transmit (sampleNumber, sample);
}
} // namespace x58064_midi
