/*
 * Tests MidiCommunicationThread, which runs one communication process on a thread of its own,
 * keeps the process's result and tells its listeners of the end on the message thread.
 * ScriptedProcess supplies the body of each run and records how often it ran and under which
 * thread. EndListener counts the end notices and notes where they arrived.
 */
#include "support/MidiTestSupport.h"

#include "midi/MidiCommunicationThread.h"
#include "support/ScriptedProcess.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::ScriptedProcess;
namespace Result = midi::MidiCommunicationResult;

struct EndListener final : midi::MidiCommunicationThreadListener
{
    void threadFinished() override
    {
        ++calls;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int calls = 0;
    bool onMessageThread = false;
};

TEST (MidiCommunicationThread, RunsTheProcessAndTellsItsEndOnTheMessageThread)
{
    ScriptedProcess process ([] (ScriptedProcess& self) {
        self.setStatusText ("working");
        return Result::refusedWhileWriting;
    });
    midi::MidiCommunicationThread thread (process);
    EndListener listener;
    thread.addListener (&listener);

    thread.start();
    // The test waits for the end notice rather than the thread, then expects exactly one.
    ASSERT_TRUE (miditest::waitUntil ([&] { return listener.calls > 0; }));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (thread.getResult(), Result::refusedWhileWriting);
    EXPECT_EQ (process.runs.load(), 1);
    EXPECT_EQ (process.threadDuringRun.load(), &thread) << "the process's stop request is the thread's";
    EXPECT_EQ (process.getThread(), nullptr) << "no pointer to the thread outlives the run";
    EXPECT_EQ (thread.getThreadName(), "MidiCommunicationThread");
    thread.removeListener (&listener);
}

TEST (MidiCommunicationThread, AThreadThatCannotStartEndsTheRunWithResultTwo)
{
    ScriptedProcess process ([] (ScriptedProcess&) { return Result::noError; });
    midi::MidiCommunicationThread thread (process);
    EndListener listener;
    thread.addListener (&listener);

    // With starts refused, the process never runs. Listeners are still told of the end, and the
    // process carries a failure status and detail text.
    midi::MidiCommunicationThread::refuseStartsForTesting (true);
    thread.start();
    midi::MidiCommunicationThread::refuseStartsForTesting (false);

    ASSERT_TRUE (miditest::waitUntil ([&] { return listener.calls > 0; }));
    EXPECT_EQ (thread.getResult(), Result::failedToOpenDialog);
    EXPECT_EQ (process.runs.load(), 0);
    EXPECT_EQ (process.getStatusText(), "Failed to start MIDI communication.");
    EXPECT_EQ (process.getDetailText(), "Please try again.");
    thread.removeListener (&listener);
}

// The destructor of a thread whose process still runs asks it to stop and waits for its end.
TEST (MidiCommunicationThread, DestroyingARunningThreadWaitsForTheProcess)
{
    std::atomic<bool> running { false }, ended { false };
    ScriptedProcess process ([&] (ScriptedProcess& self) {
        running = true;
        const auto result = self.runUntilStopped();
        // Sleeping after the stop request shows that the destructor waits for the whole process,
        // not just for the stop to be noticed.
        juce::Thread::sleep (20); // a last exchange that takes its time
        ended = true;
        return result;
    });

    {
        // Leaving this block destroys the thread while its process is still inside
        // runUntilStopped.
        midi::MidiCommunicationThread thread (process);
        thread.start();
        ASSERT_TRUE (miditest::waitUntil ([&] { return running.load(); }));
    }
    EXPECT_TRUE (ended.load());
    testsupport::pumpMessages (5); // a notice still posted finds nothing
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiCommunicationThread);
