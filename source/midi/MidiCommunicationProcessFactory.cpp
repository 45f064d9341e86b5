/*
 * Builds the process for each transfer and hands it back as a heap object in a unique_ptr. Number
 * lists arrive by value and are moved into the process, so each process holds its own list.
 * Transmit and write processes read their library through a const reference, and receive processes
 * fill theirs through a mutable one. Every process is given the factory's connection, whose
 * members are references, so all of them talk through the same port, clock and ReplySync.
 */
#include "midi/MidiCommunicationProcessFactory.h"

#include "midi/processes/ReceiveProcesses.h"
#include "midi/processes/TransmitProcesses.h"

namespace x58064_midi
{
using Process = MidiCommunicationProcessFactory::Process;

Process MidiCommunicationProcessFactory::createTransmitSelectedSampleProcess (std::vector<int> sampleNumbers,
                                                                              const x58064_data::LibraryData& source) const
{
    return std::make_unique<TransmitSelectedSampleProcess> (std::move (sampleNumbers), source, connection);
}

Process MidiCommunicationProcessFactory::createReceiveSelectedSampleProcess (std::vector<int> sampleNumbers,
                                                                             x58064_data::LibraryData& destination) const
{
    return std::make_unique<ReceiveSelectedSampleProcess> (std::move (sampleNumbers), destination, connection);
}

Process MidiCommunicationProcessFactory::createWriteSelectedProgramProcess (std::vector<int> programNumbers,
                                                                            const x58064_data::LibraryData& source) const
{
    return std::make_unique<WriteSelectedProgramProcess> (std::move (programNumbers), source, connection);
}

Process MidiCommunicationProcessFactory::createReceiveSelectedProgramProcess (std::vector<int> programNumbers,
                                                                              x58064_data::LibraryData& destination) const
{
    return std::make_unique<ReceiveSelectedProgramProcess> (std::move (programNumbers), destination, connection);
}

// The whole-library processes take no number list.
Process MidiCommunicationProcessFactory::createWriteLibraryProcess (const x58064_data::LibraryData& source) const
{
    return std::make_unique<WriteLibraryProcess> (source, connection);
}

Process MidiCommunicationProcessFactory::createReceiveLibraryProcess (x58064_data::LibraryData& destination) const
{
    return std::make_unique<ReceiveLibraryProcess> (destination, connection);
}

// This is the only process built from a single program rather than from a library.
Process MidiCommunicationProcessFactory::createTransmitCurrentProgramProcess (const x58064_data::ProgramData& program) const
{
    return std::make_unique<TransmitCurrentProgramProcess> (program, connection);
}
} // namespace x58064_midi
