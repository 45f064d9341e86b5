/*
 * Fetches programs and samples from the instrument into the caller's library, program or sample
 * record. Each execute first runs a device inquiry, then builds its receivers with TaskOnChannel
 * so that every request uses the channel the inquiry found. A sample takes two requests in a fixed
 * order. Its header is received first and prepareSample sizes the record from it. Only then is the
 * data dump requested with that byte count, and storeSampleData copies it in. Processes that call
 * begin show failures through report and reportCanceled; ReceiveAllProgram, ReceiveProgram and
 * ReceiveSample, and the inquiry and header steps of ReceiveAllSample, return the bare code
 * without setting texts.
 */
#include "midi/processes/ReceiveProcesses.h"

#include "application/CQLXResource.h"
#include "midi/MidiCommunicationTasks.h"

namespace x58064_midi
{
namespace Result = midi::MidiCommunicationResult;
using x58064_data::numLibraryPrograms;
using x58064_data::numLibrarySamples;

namespace
{
// The steps of a library receive: each program, then each sample's header and data.
constexpr int libraryReceiveSteps = numLibraryPrograms + 2 * numLibrarySamples;

// The received block, with the name taken from it, no comment and its MD5.
void storeProgram (x58064_data::ProgramData& destination, const x58064_data::ProgramData& received)
{
    // Copies the block and its information from the receiver's program into the slot; nothing else
    // of the destination is assigned here.
    destination.block = received.block;
    destination.information = received.information;
}

// Makes the destination a sample of the instrument's format with the received information and
// room (zero-filled) for the PCM its length announces.
void prepareSample (x58064_data::SampleData& destination, const x58064_data::SampleInformation& received)
{
    // The old PCM is cleared before anything else, so none of the bytes of the sample previously
    // in this slot survive.
    destination.pcm.clear();
    // The format fields are fixed here and are not read from the reply: the instrument's rate, one
    // channel, two bytes and 16 bits per sample.
    destination.sampleRate = x58064_data::sampleRateOfInstrument;
    destination.numChannels = 1;
    destination.bytesPerSample = 2;
    destination.bitsPerSample = 16;
    destination.format = 0;
    // The information is assigned before the buffer is sized, because getNumBytesOfLength is
    // computed on this record.
    destination.information.assign (received);
    destination.pcm.ensureSize (static_cast<size_t> (destination.getNumBytesOfLength()));
}

// The PCM of a sample prepared above: exactly the bytes its length announces, from the reply.
void storeSampleData (x58064_data::SampleData& destination, SampleDataReceiver& receiver)
{
    // The reply's payload is cut or padded in place to the announced length, then moved into the
    // PCM. For example, with 4096 bytes announced, a longer payload loses its tail and a shorter
    // one is padded with value-initialised elements.
    auto& bytes = receiver.lastReply.payload;
    bytes.resize (static_cast<size_t> (destination.getNumBytesOfLength()));
    destination.pcm.replace (std::move (bytes));
    // The MD5 is recomputed after the PCM is replaced, so it covers the bytes now stored.
    destination.updateMD5();
}

// The PCM bytes a data dump must hold for the sample prepared above.
size_t expectedDataCount (const x58064_data::SampleData& prepared)
{
    // This is the same byte count prepareSample reserved. The data receivers get it so they know
    // the size the dump must have.
    return static_cast<size_t> (prepared.getNumBytesOfLength());
}
} // namespace

//==============================================================================
ReceiveLibraryProcess::ReceiveLibraryProcess (x58064_data::LibraryData& destinationLibrary, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveLibraryTitle"), true),
      destination (destinationLibrary)
{
}

// Runs the inquiry, then every program, then each sample's header and data. The stop request is
// checked before each item, so a cancel takes effect between items.
int ReceiveLibraryProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessReceiveLibrary"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    // The detail line names the current phase; report replaces it if a step fails.
    setDetailText (CQLXResource::GetLocalizableString ("CommunicationProcessReceivePrograms"));
    {
        // The block scope ends the program receiver's life before the sample receivers are built.
        TaskOnChannel<ProgramDataReceiver> receiver (connection, inquiry);
        for (int i = 0; i < numLibraryPrograms; ++i)
        {
            if (isStopRequested())
                return reportCanceled();

            // Only this receive uses receiveWithRetry. The lambda gives the retries access to the
            // stop request, and a canceled result is shown through reportCanceled, not as an
            // error.
            const auto result = receiver.receiveWithRetry (i, [this] { return isStopRequested(); });
            if (result == Result::canceled)
                return reportCanceled();
            if (result != Result::noError)
                return report (result);

            storeProgram (destination.getProgramData (i), receiver.program);
            // Program i counts as step i of libraryReceiveSteps. With 16 programs and 200 samples,
            // for example, that total is 416.
            setProgressSteps (i, libraryReceiveSteps);
        }
    }

    setDetailText (CQLXResource::GetLocalizableString ("CommunicationProcessReceiveSamples"));
    TaskOnChannel<SampleInfoReceiver> headerReceiver (connection, inquiry);
    TaskOnChannel<SampleDataReceiver> dataReceiver (connection, inquiry);
    for (int j = 0; j < numLibrarySamples; ++j)
    {
        if (isStopRequested())
            return reportCanceled();

        // The header carries the sample's length, so it must arrive before prepareSample can size
        // the record.
        if (const auto result = headerReceiver.receive (j); result != Result::noError)
            return report (result);
        // Sample j's header is step numLibraryPrograms + 2j and its data the next step. With 16
        // programs, sample 3 takes steps 22 and 23.
        setProgressSteps (numLibraryPrograms + 2 * j, libraryReceiveSteps);

        // Every sample's data is asked for, also an empty one's.
        auto& sample = destination.getSampleData (j);
        // The expected count comes from the header just received, so an empty sample asks for a
        // dump of whatever length it announces.
        prepareSample (sample, headerReceiver.information);
        if (const auto result = dataReceiver.receive (j, expectedDataCount (sample)); result != Result::noError)
            return report (result);
        setProgressSteps (numLibraryPrograms + 2 * j + 1, libraryReceiveSteps);
        // The data are stored only after a successful receive. On a failure the sample keeps the
        // information and buffer that prepareSample set.
        storeSampleData (sample, dataReceiver);
    }

    // The last step reported above is one short of the total, so the bar is set full here.
    setProgress (1.0f);
    return Result::noError;
}

//==============================================================================
ReceiveSelectedProgramProcess::ReceiveSelectedProgramProcess (std::vector<int> numbers, x58064_data::LibraryData& destinationLibrary,
                                                              const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveSelectedProgramTitle"), true),
      programNumbers (std::move (numbers)),
      destination (destinationLibrary)
{
}

// Each number serves both as the instrument's program number and as the slot index in the
// destination. A number listed twice is fetched and stored twice.
int ReceiveSelectedProgramProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessReceiveSelectedProgram"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    // This is a plain receive, without the retry that the library receive uses.
    TaskOnChannel<ProgramDataReceiver> receiver (connection, inquiry);
    // An empty list still runs the inquiry and then returns noError with nothing stored.
    const auto count = static_cast<int> (programNumbers.size());
    for (int p = 0; p < count; ++p)
    {
        if (isStopRequested())
            return reportCanceled();

        const auto number = programNumbers[(size_t) p];
        if (const auto result = receiver.receive (number); result != Result::noError)
            return report (result);

        storeProgram (destination.getProgramData (number), receiver.program);
        // Progress is p of count: four numbers give 0, 0.25, 0.5 and 0.75, and this process does
        // not set the bar full afterwards.
        setProgressSteps (p, count);
    }
    return Result::noError;
}

//==============================================================================
ReceiveSelectedSampleProcess::ReceiveSelectedSampleProcess (std::vector<int> numbers, x58064_data::LibraryData& destinationLibrary,
                                                            const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveSelectedSampleTitle"), true),
      sampleNumbers (std::move (numbers)),
      destination (destinationLibrary)
{
}

// Receives each listed sample's header and, for a sample that is not empty, its data. The stop
// request is checked before each sample.
int ReceiveSelectedSampleProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessReceiveSelectedSample"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    TaskOnChannel<SampleInfoReceiver> headerReceiver (connection, inquiry);
    TaskOnChannel<SampleDataReceiver> dataReceiver (connection, inquiry);
    const auto count = static_cast<int> (sampleNumbers.size());
    for (int p = 0; p < count; ++p)
    {
        if (isStopRequested())
            return reportCanceled();

        const auto number = sampleNumbers[(size_t) p];
        if (const auto result = headerReceiver.receive (number); result != Result::noError)
            return report (result);

        auto& sample = destination.getSampleData (number);
        prepareSample (sample, headerReceiver.information);
        // isEmpty is judged on the record after prepareSample has stored the new header.
        if (sample.isEmpty())
        {
            sample.pcm.clear(); // an empty sample's data are not asked for
        }
        else
        {
            // The expected count is the length that prepareSample just set from the header.
            if (const auto result = dataReceiver.receive (number, expectedDataCount (sample)); result != Result::noError)
                return report (result);
            storeSampleData (sample, dataReceiver);
        }
        // There is one step per sample, counted after both parts; setProgress(1) below fills the
        // bar.
        setProgressSteps (p, count);
    }

    setProgress (1.0f);
    return Result::noError;
}

//==============================================================================
ReceiveAllProgramProcess::ReceiveAllProgramProcess (x58064_data::LibraryData& destinationLibrary, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveAllProgramTitle"), false),
      destination (destinationLibrary)
{
}

// Sets no texts, is not cancelable and has no stop check in its loop; it reports only progress and
// the bare result code.
int ReceiveAllProgramProcess::execute()
{
    setProgress (0.0f);
    DeviceInquiry inquiry (connection);
    // A failed inquiry returns its code without report, so neither dialog line is set.
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<ProgramDataReceiver> receiver (connection, inquiry);
    for (int i = 0; i < numLibraryPrograms; ++i)
    {
        if (const auto result = receiver.receive (i); result != Result::noError)
            return result;
        storeProgram (destination.getProgramData (i), receiver.program);
        // Program i is step i of numLibraryPrograms, so the last value set is one step short of
        // full.
        setProgressSteps (i, numLibraryPrograms);
    }
    return Result::noError;
}

//==============================================================================
ReceiveAllSampleProcess::ReceiveAllSampleProcess (x58064_data::LibraryData& destinationLibrary, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveAllSampleTitle"), false),
      destination (destinationLibrary)
{
}

// Fetches every sample's header and, for the samples that are not empty, their data. Progress uses
// two steps per sample, with no stop check.
int ReceiveAllSampleProcess::execute()
{
    setProgress (0.0f);
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<SampleInfoReceiver> headerReceiver (connection, inquiry);
    TaskOnChannel<SampleDataReceiver> dataReceiver (connection, inquiry);
    for (int j = 0; j < numLibrarySamples; ++j)
    {
        if (const auto result = headerReceiver.receive (j); result != Result::noError)
            return result;
        // For example, sample 5's header is step 10 and its data, or their omission, is step 11.
        setProgressSteps (2 * j, 2 * numLibrarySamples);

        auto& sample = destination.getSampleData (j);
        prepareSample (sample, headerReceiver.information);
        if (sample.isEmpty())
        {
            sample.pcm.clear();
        }
        else
        {
            if (const auto result = dataReceiver.receive (j, expectedDataCount (sample)); result != Result::noError)
                return report (result);
            storeSampleData (sample, dataReceiver);
        }
        setProgressSteps (2 * j + 1, 2 * numLibrarySamples);
    }

    setProgress (1.0f);
    return Result::noError;
}

//==============================================================================
ReceiveCurrentProgramProcess::ReceiveCurrentProgramProcess (x58064_data::ProgramData& destinationProgram,
                                                            const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveCurrentProgramTitle"), false),
      destination (destinationProgram)
{
}

// The current program is requested without a number, and the result goes straight into the given
// ProgramData.
int ReceiveCurrentProgramProcess::execute()
{
    begin (localisedTextKey ("CommunicationProcessReceiveCurrentProgram"));
    DeviceInquiry inquiry (connection);
    if (const auto result = inquireAndReport (inquiry); result != Result::noError)
        return result;

    TaskOnChannel<CurrentProgramReceiver> receiver (connection, inquiry);
    // The receive takes no program number and the result goes straight into the given ProgramData.
    if (const auto result = receiver.receive(); result != Result::noError)
        return report (result);

    storeProgram (destination, receiver.program);
    return Result::noError;
}

//==============================================================================
ReceiveProgramProcess::ReceiveProgramProcess (int number, x58064_data::ProgramData& destinationProgram,
                                              const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveProgramTitle"), false),
      programNumber (number),
      destination (destinationProgram)
{
}

// Has no begin and no report, so the dialog texts are not set and a failure shows only as the
// returned code.
int ReceiveProgramProcess::execute()
{
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<ProgramDataReceiver> receiver (connection, inquiry);
    if (const auto result = receiver.receive (programNumber); result != Result::noError)
        return result;

    storeProgram (destination, receiver.program);
    return Result::noError;
}

//==============================================================================
ReceiveSampleProcess::ReceiveSampleProcess (int number, x58064_data::SampleData& destinationSample, const MidiConnection& connectionToUse)
    : InstrumentProcess (connectionToUse, localisedTextKey ("ConnectionReceiveSampleTitle"), false),
      sampleNumber (number),
      destination (destinationSample)
{
}

// Like the program case: no texts, no progress, and each failure is returned as the bare code.
int ReceiveSampleProcess::execute()
{
    DeviceInquiry inquiry (connection);
    if (const auto result = inquiry.inquire(); result != Result::noError)
        return result;

    TaskOnChannel<SampleInfoReceiver> headerReceiver (connection, inquiry);
    if (const auto result = headerReceiver.receive (sampleNumber); result != Result::noError)
        return result;

    // This must run before expectedDataCount, which reads the length that this call stores in the
    // record.
    prepareSample (destination, headerReceiver.information);
    // The data receiver is built only after the header arrived.
    TaskOnChannel<SampleDataReceiver> dataReceiver (connection, inquiry);
    // The data are requested even when the header marks an empty sample.
    if (const auto result = dataReceiver.receive (sampleNumber, expectedDataCount (destination)); result != Result::noError)
        return result;

    // The PCM and MD5 are written only after both requests succeeded.
    storeSampleData (destination, dataReceiver);
    return Result::noError;
}
} // namespace x58064_midi
