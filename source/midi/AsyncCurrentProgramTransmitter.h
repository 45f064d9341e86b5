#pragma once

#include "data/ProgramData.h"
#include "midi/MidiCommunicationProcess.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>

namespace x58064_midi
{
// Sends the program the user selects or edits to the instrument's current program, on a thread of
// its own ("AsyncCurrentProgramTransmitter"), without a dialog and without telling anyone whether
// it worked. Programs requested while a send runs replace each other: the newest is sent next, and
// none is left waiting when the thread ends.
//
// Threads: request, stop and waitForEnd on the message thread; the sends on the thread, through
// the ports the device manager holds open; each finished process is deleted on the message thread,
// after the notices it posted there. The sender lock guards the pending program and flags.
class AsyncCurrentProgramTransmitter : private juce::Thread
{
public:
    // Makes the process that sends one program; it runs on this sender's thread.
    using ProcessMaker = std::function<std::unique_ptr<midi::MidiCommunicationProcess> (const x58064_data::ProgramData&)>;

    explicit AsyncCurrentProgramTransmitter (ProcessMaker makeProcess);

    // Drops what is pending and waits for the send in progress to end.
    ~AsyncCurrentProgramTransmitter() override;

    // Keeps a copy of the program to send next, and starts the thread when it is idle.
    void request (const x58064_data::ProgramData& program);

    // Drops what is pending and asks the thread to end after the send in progress; no wait.
    void stop();

    // Blocks until the thread has ended (at most the time-outs of the send in progress).
    void waitForEnd();

    bool isRunning() const { return isThreadRunning(); }

private:
    void run() override;
    static void deleteOnMessageThread (std::unique_ptr<midi::MidiCommunicationProcess> process);

    const ProcessMaker makeProcess;

    std::mutex lock; // guards the three members below
    bool pending = false;
    bool active = false; // the thread runs its loop, or is about to
    x58064_data::ProgramData pendingProgram;

    x58064_data::ProgramData workingProgram; // the thread's own

    JUCE_DECLARE_NON_COPYABLE (AsyncCurrentProgramTransmitter)
};
} // namespace x58064_midi
