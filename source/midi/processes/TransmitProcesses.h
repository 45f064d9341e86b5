#pragma once

#include "data/LibraryData.h"
#include "midi/processes/InstrumentProcess.h"

#include <vector>

// The transfers that write programs and samples into the instrument, deleting samples there first
// where they say so. None changes its source; a source held by reference must outlive the run.
namespace x58064_midi
{
// The whole library: the 16 programs, then every sample slot emptied, then the 200 samples.
// A library whose samples do not fit the instrument's memory is refused before anything is sent
// (result 8). Cancelable between items.
class WriteLibraryProcess final : public InstrumentProcess
{
public:
    WriteLibraryProcess (const x58064_data::LibraryData& source, const MidiConnection& connection);
    int execute() override;

private:
    const x58064_data::LibraryData& source;
};

// The programs of the list, in its order, each into its own slot. Cancelable.
class WriteSelectedProgramProcess final : public InstrumentProcess
{
public:
    WriteSelectedProgramProcess (std::vector<int> programNumbers, const x58064_data::LibraryData& source,
                                 const MidiConnection& connection);
    int execute() override;

private:
    const std::vector<int> programNumbers;
    const x58064_data::LibraryData& source;
};

// The samples of the list, each into its own slot; with more than one, their slots are emptied
// first. Not cancelable: its dialog offers no Cancel.
class TransmitSelectedSampleProcess final : public InstrumentProcess
{
public:
    TransmitSelectedSampleProcess (std::vector<int> sampleNumbers, const x58064_data::LibraryData& source,
                                   const MidiConnection& connection);
    int execute() override;

private:
    const std::vector<int> sampleNumbers;
    const x58064_data::LibraryData& source;
};

// The program being edited, as the instrument's current program; keeps its own copy.
class TransmitCurrentProgramProcess final : public InstrumentProcess
{
public:
    TransmitCurrentProgramProcess (const x58064_data::ProgramData& program, const MidiConnection& connection);
    int execute() override;

private:
    const x58064_data::ProgramData program;
};

// The 16 programs, without texts.
class WriteAllProgramProcess final : public InstrumentProcess
{
public:
    WriteAllProgramProcess (const x58064_data::LibraryData& source, const MidiConnection& connection);
    int execute() override;

private:
    const x58064_data::LibraryData& source;
};

// The 200 samples, one try each, nothing deleted first; without texts.
class TransmitAllSampleProcess final : public InstrumentProcess
{
public:
    TransmitAllSampleProcess (const x58064_data::LibraryData& source, const MidiConnection& connection);
    int execute() override;

private:
    const x58064_data::LibraryData& source;
};

// One program into its slot, without texts or progress.
class TransmitProgramProcess final : public InstrumentProcess
{
public:
    TransmitProgramProcess (int programNumber, const x58064_data::ProgramData& program, const MidiConnection& connection);
    int execute() override;

private:
    const int programNumber;
    const x58064_data::ProgramData& program;
};

// One sample into its slot, header and data (also when empty), without texts or progress.
class TransmitSampleProcess final : public InstrumentProcess
{
public:
    TransmitSampleProcess (int sampleNumber, const x58064_data::SampleData& sample, const MidiConnection& connection);
    int execute() override;

private:
    const int sampleNumber;
    const x58064_data::SampleData& sample;
};
} // namespace x58064_midi
