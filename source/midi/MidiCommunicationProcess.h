#pragma once

#include "data/ListenerHolder.h"
#include "midi/MidiCommunicationResult.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace midi
{
// Told on the message thread after one or more changes of a process's progress or texts.
class MidiCommunicationProcessObserver
{
public:
    virtual ~MidiCommunicationProcessObserver() = default;
    virtual void processUpdated() = 0;
};

// One whole transfer with the instrument. `execute` runs on a thread of its own (the
// communication thread of the progress dialog, or the background sender's) and reports its
// progress and two lines of text; observers hear of the changes on the message thread.
//
// Threads: `execute`, `setProgress`, `setStatusText` and `setDetailText` on the process's thread;
// the getters on any thread; observers are added, removed and called on the message thread.
class MidiCommunicationProcess : public ListenerHolder<MidiCommunicationProcessObserver>,
                                 private juce::AsyncUpdater
{
public:
    MidiCommunicationProcess() = default;
    ~MidiCommunicationProcess() override;

    MidiCommunicationProcess (const MidiCommunicationProcess&) = delete;
    MidiCommunicationProcess& operator= (const MidiCommunicationProcess&) = delete;

    // The transfer; returns a MidiCommunicationResult code.
    virtual int execute() = 0;

    // Whether a result of `execute` counts as success: exactly 0 in every process of ours.
    virtual bool isSucceeded (int result) const { return result == MidiCommunicationResult::noError; }

    // The localised title of the progress dialog's window.
    virtual juce::String getTitle() const = 0;

    // Whether the progress dialog offers Cancel.
    virtual bool isCancelable() const = 0;

    // Progress from 0 to 1.
    float getProgress() const noexcept { return progress.load(); }
    void setProgress (float newProgress);

    void setStatusText (const juce::String& text);
    void setDetailText (const juce::String& text);
    juce::String getStatusText() const;
    juce::String getDetailText() const;

    // The thread that runs the process; its stop request is what `threadShouldExit` reports.
    // Set by whoever runs the process, before `execute`.
    void setThread (juce::Thread* newThread) noexcept { thread.store (newThread); }
    juce::Thread* getThread() const noexcept { return thread.load(); }

    // False while no thread is set, else whether that thread was asked to stop.
    bool threadShouldExit() const;

    // Schedules the observers' notice on the message thread.
    void notifyObservers() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override;

    std::atomic<float> progress { 0.0f };
    std::atomic<juce::Thread*> thread { nullptr };

    mutable std::mutex textLock; // guards statusText and detailText
    juce::String statusText;
    juce::String detailText;
};

// The localised title and detail texts of a result code; empty for a code outside 0 to 9.
juce::String getMidiCommunicationResultTitle (int result);
juce::String getMidiCommunicationResultDetail (int result);
} // namespace midi
