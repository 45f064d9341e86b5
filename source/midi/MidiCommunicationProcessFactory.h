#pragma once

#include "data/LibraryData.h"
#include "data/ProgramData.h"
#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationTask.h"

#include <memory>
#include <vector>

namespace x58064_midi
{
// Makes the process of each transfer a command starts, talking through one connection. Numbers
// are program or sample numbers in the order of the selection; a source library is read and a
// destination library filled in place, and either must outlive the process.
class MidiCommunicationProcessFactory
{
public:
    using Process = std::unique_ptr<midi::MidiCommunicationProcess>;

    explicit MidiCommunicationProcessFactory (const MidiConnection& connection) : connection (connection) {}
    virtual ~MidiCommunicationProcessFactory() = default;

    Process createTransmitSelectedSampleProcess (std::vector<int> sampleNumbers, const x58064_data::LibraryData& source) const;
    Process createReceiveSelectedSampleProcess (std::vector<int> sampleNumbers, x58064_data::LibraryData& destination) const;
    Process createWriteSelectedProgramProcess (std::vector<int> programNumbers, const x58064_data::LibraryData& source) const;
    Process createReceiveSelectedProgramProcess (std::vector<int> programNumbers, x58064_data::LibraryData& destination) const;
    Process createWriteLibraryProcess (const x58064_data::LibraryData& source) const;
    Process createReceiveLibraryProcess (x58064_data::LibraryData& destination) const;

    // Keeps a copy of the program.
    Process createTransmitCurrentProgramProcess (const x58064_data::ProgramData& program) const;

private:
    const MidiConnection connection;
};
} // namespace x58064_midi
