#pragma once

#include "data/ListenerHolder.h"
#include "midi/MidiCommunicationProcess.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>

namespace midi
{
class MidiCommunicationThreadListener
{
public:
    virtual ~MidiCommunicationThreadListener() = default;

    // The run has ended; read the result from the thread. On the message thread.
    virtual void threadFinished() = 0;
};

// Runs one process (not owned) on a thread of its own, "MidiCommunicationThread", and tells its
// listeners on the message thread when the run has ended. A stop request (signalThreadShouldExit)
// reaches the process through MidiCommunicationProcess::threadShouldExit.
//
// Threads: made, started, listened to and deleted on the message thread; the process runs on the
// thread. The destructor asks a running process to stop and waits for its end without a time limit:
// the process ends at its next cancel test, each exchange at its own time-outs.
class MidiCommunicationThread : public juce::Thread,
                                public ListenerHolder<MidiCommunicationThreadListener>,
                                private juce::AsyncUpdater
{
public:
    explicit MidiCommunicationThread (MidiCommunicationProcess& process);
    ~MidiCommunicationThread() override;

    using ListenerHolder<MidiCommunicationThreadListener>::addListener;
    using ListenerHolder<MidiCommunicationThreadListener>::removeListener;

    // Starts the run. A thread that cannot be started ends the run at once with result 2, whose
    // texts the process then shows, and the listeners hear of the end as of any other.
    void start();

    // Ends the run at once with result 2, as when the thread cannot be started.
    void endWithoutRunning();

    // The process's result once the listeners have heard of the end; 0 before.
    int getResult() const noexcept { return result.load(); }

    // Test-only: while set, no thread starts, as when the system has none to give.
    static void refuseStartsForTesting (bool shouldRefuse) noexcept { startsRefused = shouldRefuse; }

private:
    void run() override;
    void handleAsyncUpdate() override;

    static inline std::atomic<bool> startsRefused { false };

    MidiCommunicationProcess& process;
    std::atomic<int> result { 0 };

    JUCE_DECLARE_NON_COPYABLE (MidiCommunicationThread)
};
} // namespace midi
