/*
 * Runs every command's transfer the same way: the background current-program sender is stopped and
 * waited for, then a process from a fresh factory runs modally in the progress dialog. A busy flag
 * set around each transfer makes current-program changes be dropped meanwhile. The manager
 * registers itself as the current program's sender when built and unregisters when destroyed.
 */
#include "midi/MidiCommunicationManager.h"

namespace x58064_midi
{
MidiCommunicationManager::MidiCommunicationManager()
    : transmitter ([this] (const x58064_data::ProgramData& program) {
          // Each call builds a new factory, so a device manager set for testing after construction
          // is still used.
          return makeFactory().createTransmitCurrentProgramProcess (program);
      })
{
    x58064_data::CurrentProgramData::getInstance()->setSender (this);
}

MidiCommunicationManager::~MidiCommunicationManager()
{
    // Uses the instance only if it exists, so destruction never creates one.
    if (auto* currentProgram = x58064_data::CurrentProgramData::getInstanceWithoutCreating())
        currentProgram->setSender (nullptr);
    // The transmitter goes first of the members; it waits for a send in progress.
}

midi::MidiDeviceManager& MidiCommunicationManager::getDeviceManager() const
{
    return devices != nullptr ? *devices : *midi::MidiDeviceManager::getInstance();
}

MidiCommunicationProcessFactory MidiCommunicationManager::makeFactory() const
{
    return MidiCommunicationProcessFactory (MidiConnection::of (getDeviceManager()));
}

int MidiCommunicationManager::executeProcess (midi::MidiCommunicationProcess& process)
{
    // Stopping drops what is pending, so the wait covers only a send already under way; the dialog
    // then has the connection to itself.
    transmitter.stop();
    transmitter.waitForEnd();

    if (processDialog == nullptr)
        return 1;
    return processDialog->runModal (process.getTitle(), process);
}

template <typename MakeProcess>
int MidiCommunicationManager::runCommandTransfer (MakeProcess&& makeProcess)
{
    // Set before the process is built, so a current-program change arriving during the transfer is
    // dropped by requestCurrentProgramTransmission instead of reaching the transmitter.
    busy = true;
    const auto process = makeProcess (makeFactory());
    const auto result = executeProcess (*process);
    busy = false;
    return result;
}

int MidiCommunicationManager::transmitSelectedSamples (std::vector<int> sampleNumbers, const x58064_data::LibraryData& library)
{
    return runCommandTransfer ([&] (const MidiCommunicationProcessFactory& factory) {
        // The lambda runs once, inside runCommandTransfer, so capturing the caller's arguments by
        // reference is enough and the vector is moved into the process.
        return factory.createTransmitSelectedSampleProcess (std::move (sampleNumbers), library);
    });
}

int MidiCommunicationManager::receiveSelectedSamples (std::vector<int> sampleNumbers, x58064_data::LibraryData& destination)
{
    return runCommandTransfer ([&] (const MidiCommunicationProcessFactory& factory) {
        return factory.createReceiveSelectedSampleProcess (std::move (sampleNumbers), destination);
    });
}

int MidiCommunicationManager::writeSelectedPrograms (std::vector<int> programNumbers, const x58064_data::LibraryData& library)
{
    return runCommandTransfer ([&] (const MidiCommunicationProcessFactory& factory) {
        return factory.createWriteSelectedProgramProcess (std::move (programNumbers), library);
    });
}

int MidiCommunicationManager::receiveSelectedPrograms (std::vector<int> programNumbers, x58064_data::LibraryData& destination)
{
    return runCommandTransfer ([&] (const MidiCommunicationProcessFactory& factory) {
        return factory.createReceiveSelectedProgramProcess (std::move (programNumbers), destination);
    });
}

int MidiCommunicationManager::writeLibrary (const x58064_data::LibraryData& library)
{
    return runCommandTransfer ([&] (const MidiCommunicationProcessFactory& factory) { return factory.createWriteLibraryProcess (library); });
}

int MidiCommunicationManager::receiveLibrary (x58064_data::LibraryData& destination)
{
    return runCommandTransfer ([&] (const MidiCommunicationProcessFactory& factory) {
        return factory.createReceiveLibraryProcess (destination);
    });
}

void MidiCommunicationManager::requestCurrentProgramTransmission (const x58064_data::ProgramData& program)
{
    if (! busy)
        transmitter.request (program);
}
} // namespace x58064_midi
