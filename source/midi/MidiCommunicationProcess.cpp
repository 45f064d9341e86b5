/*
 * Keeps a transfer's progress in an atomic and its two texts under a lock, so the process's thread
 * can write them while other threads read them. Each change queues an asynchronous update, and
 * queued updates collapse into one processUpdated call to every observer on the message thread.
 * Result codes map to localised title and detail texts through a table indexed by code.
 */
#include "midi/MidiCommunicationProcess.h"

#include "application/CQLXResource.h"

#include <array>

namespace midi
{
MidiCommunicationProcess::~MidiCommunicationProcess()
{
    // Drops an update still queued, so no observer is called for a process being destroyed.
    cancelPendingUpdate();
}

void MidiCommunicationProcess::setProgress (float newProgress)
{
    progress.store (newProgress);
    notifyObservers();
}

void MidiCommunicationProcess::setStatusText (const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> lock (textLock);
        statusText = text;
    }
    notifyObservers();
}

void MidiCommunicationProcess::setDetailText (const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> lock (textLock);
        detailText = text;
    }
    notifyObservers();
}

juce::String MidiCommunicationProcess::getStatusText() const
{
    const std::lock_guard<std::mutex> lock (textLock);
    return statusText;
}

juce::String MidiCommunicationProcess::getDetailText() const
{
    const std::lock_guard<std::mutex> lock (textLock);
    return detailText;
}

bool MidiCommunicationProcess::threadShouldExit() const
{
    // Reads the pointer once, so a setThread between the null check and the call cannot swap it;
    // with no thread set, the process is never told to stop.
    const auto* runner = thread.load();
    return runner != nullptr && runner->threadShouldExit();
}

void MidiCommunicationProcess::handleAsyncUpdate()
{
    // Runs on the message thread; however many changes were queued since the last call, observers
    // hear once and read the current values through the getters.
    callListeners ([] (MidiCommunicationProcessObserver& observer) { observer.processUpdated(); });
}

namespace
{
struct ResultKeys
{
    const char* title;
    const char* detail;
};

// By result code. The cancel's detail is its title's key again.
constexpr std::array<ResultKeys, 10> resultKeys { {
    { localisedTextKey ("MidiCommunicationNoError"), localisedTextKey ("MidiCommunicationNoErrorDetail") },
    { localisedTextKey ("MidiCommunicationCanceled"), localisedTextKey ("MidiCommunicationCanceled") },
    { localisedTextKey ("MidiCommunicationErrorFailedToOpenDialog"), localisedTextKey ("MidiCommunicationErrorFailedToOpenDialogDetail") },
    { localisedTextKey ("MidiCommunicationErrorTimeout"), localisedTextKey ("MidiCommunicationErrorTimeoutDetail") },
    { localisedTextKey ("MidiCommunicationErrorTargetDevice"), localisedTextKey ("MidiCommunicationErrorTargetDeviceDetail") },
    { localisedTextKey ("MidiCommunicationErrorReceiveNakOnReceive"), localisedTextKey ("MidiCommunicationErrorReceiveNakOnReceiveDetail") },
    { localisedTextKey ("MidiCommunicationErrorReceiveNakOnWrite"), localisedTextKey ("MidiCommunicationErrorReceiveNakOnWriteDetail") },
    { localisedTextKey ("MidiCommunicationErrorReceiveWriteError"), localisedTextKey ("MidiCommunicationErrorReceiveWriteErrorDetail") },
    { localisedTextKey ("MidiCommunicationErrorReceiveMemoryFull"), localisedTextKey ("MidiCommunicationErrorReceiveMemoryFullDetail") },
    { localisedTextKey ("MidiCommunicationErrorMessageBroken"), localisedTextKey ("MidiCommunicationErrorMessageBrokenDetail") },
} };

bool isKnownResult (int result) noexcept
{
    // Codes 0 to 9 have entries; -1 or 10 give false, so the getters return an empty string
    // instead of reading past the table.
    return result >= 0 && result < static_cast<int> (resultKeys.size());
}
} // namespace

juce::String getMidiCommunicationResultTitle (int result)
{
    // Result 3 reads entry 3, the timeout's title key; the index is cast only after the range
    // check.
    return isKnownResult (result) ? CQLXResource::GetLocalizableString (resultKeys[(size_t) result].title) : juce::String();
}

juce::String getMidiCommunicationResultDetail (int result)
{
    return isKnownResult (result) ? CQLXResource::GetLocalizableString (resultKeys[(size_t) result].detail) : juce::String();
}
} // namespace midi
