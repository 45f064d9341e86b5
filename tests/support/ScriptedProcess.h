#pragma once

#include "midi/MidiCommunicationProcess.h"

#include <atomic>
#include <functional>

namespace testsupport
{
// A process whose run is a script of the test's own: it gets the process to set progress and
// texts and to look at the stop request, and returns the result.
class ScriptedProcess final : public midi::MidiCommunicationProcess
{
public:
    using Script = std::function<int (ScriptedProcess&)>;

    explicit ScriptedProcess (Script scriptToRun, bool cancelable = true)
        : script (std::move (scriptToRun)), cancelable (cancelable)
    {
    }

    int execute() override
    {
        ++runs;
        threadDuringRun = getThread();
        return script (*this);
    }

    juce::String getTitle() const override { return "Scripted"; }
    bool isCancelable() const override { return cancelable; }

    // Ends as a cancelled process does: with the cancel's texts and result 1.
    int endCanceled()
    {
        setStatusText (midi::getMidiCommunicationResultTitle (midi::MidiCommunicationResult::canceled));
        setDetailText (midi::getMidiCommunicationResultDetail (midi::MidiCommunicationResult::canceled));
        return midi::MidiCommunicationResult::canceled;
    }

    // Waits, a millisecond at a time, until asked to stop; then ends as cancelled.
    int runUntilStopped()
    {
        while (! threadShouldExit())
            juce::Thread::sleep (1);
        return endCanceled();
    }

    std::atomic<int> runs { 0 };
    std::atomic<juce::Thread*> threadDuringRun { nullptr };

private:
    Script script;
    const bool cancelable;
};
} // namespace testsupport
