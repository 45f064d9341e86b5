#pragma once

#include "application/CurrentData.h"
#include "data/LibraryData.h"
#include "data/Singleton.h"
#include "midi/AsyncCurrentProgramTransmitter.h"
#include "midi/MidiCommunicationProcessFactory.h"
#include "midi/MidiDeviceManager.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace x58064_midi
{
// Shows a process in the modal progress dialog and returns 0 when it succeeded, 1 otherwise. The
// application hands the manager the progress dialog; tests hand in their own.
class ProcessDialog
{
public:
    virtual ~ProcessDialog() = default;
    virtual int runModal (const juce::String& title, midi::MidiCommunicationProcess& process) = 0;
};

// The one way the commands run a transfer: the background sender is brought to rest, then the
// process runs in the progress dialog. Owns the busy flag that marks a command's transfer, and the
// background sender of the current program.
//
// Threads: message thread only; the background sender has a thread of its own.
class MidiCommunicationManager final : public Singleton<MidiCommunicationManager>,
                                       public juce::DeletedAtShutdown,
                                       public x58064_data::CurrentProgramSender
{
public:
    ~MidiCommunicationManager() override;

    // Where the progress dialog comes from (not owned; null: none, every transfer fails).
    void setProcessDialog (ProcessDialog* dialog) noexcept { processDialog = dialog; }

    // Waits for a background send in progress to end (dropping what is pending), then runs the
    // process (owned by the caller) in the progress dialog: 0 when it succeeded, 1 otherwise.
    int executeProcess (midi::MidiCommunicationProcess& process);

    // Each sets the busy flag, runs the transfer's process through executeProcess and clears the
    // flag; 0 when it succeeded, 1 otherwise. A receive fills `destination` in place: the caller
    // applies it only on success.
    int transmitSelectedSamples (std::vector<int> sampleNumbers, const x58064_data::LibraryData& library);
    int receiveSelectedSamples (std::vector<int> sampleNumbers, x58064_data::LibraryData& destination);
    int writeSelectedPrograms (std::vector<int> programNumbers, const x58064_data::LibraryData& library);
    int receiveSelectedPrograms (std::vector<int> programNumbers, x58064_data::LibraryData& destination);
    int writeLibrary (const x58064_data::LibraryData& library);
    int receiveLibrary (x58064_data::LibraryData& destination);

    // True while a command's transfer runs; commands that run one themselves set it around it.
    bool isBusy() const override { return busy; }
    void setBusy (bool isBusyNow) noexcept { busy = isBusyNow; }

    // Hands the program to the background sender, unless a command's transfer runs: then it is
    // dropped, and the next change of the current program is sent.
    void requestCurrentProgramTransmission (const x58064_data::ProgramData& program) override;

    // The processes of the transfers, over the device manager's connection.
    MidiCommunicationProcessFactory makeFactory() const;

    AsyncCurrentProgramTransmitter& getTransmitter() noexcept { return transmitter; }

    // Test-only: the device manager whose connection the processes use (else the application's).
    // Set before the first transfer.
    void useDeviceManagerForTesting (midi::MidiDeviceManager& manager) noexcept { devices = &manager; }

private:
    friend class Singleton<MidiCommunicationManager>;
    MidiCommunicationManager();

    template <typename MakeProcess>
    int runCommandTransfer (MakeProcess&& makeProcess);

    midi::MidiDeviceManager& getDeviceManager() const;

    midi::MidiDeviceManager* devices = nullptr; // null: the application's
    ProcessDialog* processDialog = nullptr;
    bool busy = false;
    AsyncCurrentProgramTransmitter transmitter;

    JUCE_DECLARE_NON_COPYABLE (MidiCommunicationManager)
};
} // namespace x58064_midi
