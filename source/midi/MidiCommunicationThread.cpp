/*
 * Runs one process on a juce thread of its own and reports its end through an AsyncUpdater, so
 * listeners are called on the message thread and can then read the stored result.
 */
#include "midi/MidiCommunicationThread.h"

namespace midi
{
MidiCommunicationThread::MidiCommunicationThread (MidiCommunicationProcess& processToRun)
    : juce::Thread ("MidiCommunicationThread"), process (processToRun)
{
}

MidiCommunicationThread::~MidiCommunicationThread()
{
    // The order matters: the run is asked to stop, its end is awaited without a limit, and only
    // then is any pending update cancelled, so no listener call can come after deletion.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    cancelPendingUpdate();
}

void MidiCommunicationThread::start()
{
    // A refused start and a failed start both end the run through the same path.
    if (startsRefused.load() || ! startThread())
        endWithoutRunning();
}

void MidiCommunicationThread::endWithoutRunning()
{
    result = MidiCommunicationResult::failedToOpenDialog;
    process.setStatusText (getMidiCommunicationResultTitle (result));
    process.setDetailText (getMidiCommunicationResultDetail (result));
    triggerAsyncUpdate();
}

void MidiCommunicationThread::run()
{
    process.setThread (this);
    const auto processResult = process.execute();
    // The process may outlive this thread; a later cancel test must not reach a deleted one.
    process.setThread (nullptr);
    // The result is stored before the update is triggered, so listeners always read the final
    // value.
    result = processResult;
    triggerAsyncUpdate();
}

void MidiCommunicationThread::handleAsyncUpdate()
{
    callListeners ([] (MidiCommunicationThreadListener& listener) { listener.threadFinished(); });
}
} // namespace midi
