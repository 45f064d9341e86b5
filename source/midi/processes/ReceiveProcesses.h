#pragma once

#include "data/LibraryData.h"
#include "midi/processes/InstrumentProcess.h"

#include <vector>

// The transfers that fetch programs and samples from the instrument into a record of the caller.
// Each writes only into its destination, which must outlive the run; what was stored before a
// failure or a cancel stays there, and the caller discards the destination unless the result is 0.
namespace x58064_midi
{
// The whole library: the 16 programs, then the header and the data of each of the 200 samples
// (also of the empty ones). Cancelable between items.
class ReceiveLibraryProcess final : public InstrumentProcess
{
public:
    ReceiveLibraryProcess (x58064_data::LibraryData& destination, const MidiConnection& connection);
    int execute() override;

private:
    x58064_data::LibraryData& destination;
};

// The programs of the list, in its order, each stored under its number. Cancelable.
class ReceiveSelectedProgramProcess final : public InstrumentProcess
{
public:
    ReceiveSelectedProgramProcess (std::vector<int> programNumbers, x58064_data::LibraryData& destination,
                                   const MidiConnection& connection);
    int execute() override;

private:
    const std::vector<int> programNumbers;
    x58064_data::LibraryData& destination;
};

// The samples of the list, in its order; the data only of those that are not empty. Cancelable.
class ReceiveSelectedSampleProcess final : public InstrumentProcess
{
public:
    ReceiveSelectedSampleProcess (std::vector<int> sampleNumbers, x58064_data::LibraryData& destination,
                                  const MidiConnection& connection);
    int execute() override;

private:
    const std::vector<int> sampleNumbers;
    x58064_data::LibraryData& destination;
};

// The 16 programs, without texts.
class ReceiveAllProgramProcess final : public InstrumentProcess
{
public:
    ReceiveAllProgramProcess (x58064_data::LibraryData& destination, const MidiConnection& connection);
    int execute() override;

private:
    x58064_data::LibraryData& destination;
};

// The 200 samples; the data only of those that are not empty.
class ReceiveAllSampleProcess final : public InstrumentProcess
{
public:
    ReceiveAllSampleProcess (x58064_data::LibraryData& destination, const MidiConnection& connection);
    int execute() override;

private:
    x58064_data::LibraryData& destination;
};

// The program the instrument is playing.
class ReceiveCurrentProgramProcess final : public InstrumentProcess
{
public:
    ReceiveCurrentProgramProcess (x58064_data::ProgramData& destination, const MidiConnection& connection);
    int execute() override;

private:
    x58064_data::ProgramData& destination;
};

// One program, without texts or progress.
class ReceiveProgramProcess final : public InstrumentProcess
{
public:
    ReceiveProgramProcess (int programNumber, x58064_data::ProgramData& destination, const MidiConnection& connection);
    int execute() override;

private:
    const int programNumber;
    x58064_data::ProgramData& destination;
};

// One sample, header and data (also when empty), without texts or progress.
class ReceiveSampleProcess final : public InstrumentProcess
{
public:
    ReceiveSampleProcess (int sampleNumber, x58064_data::SampleData& destination, const MidiConnection& connection);
    int execute() override;

private:
    const int sampleNumber;
    x58064_data::SampleData& destination;
};
} // namespace x58064_midi
