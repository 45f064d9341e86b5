/*
 * Holds the steps that every instrument transfer shares. Each helper writes the progress dialog's
 * status and detail lines, using string-table keys or a communication result's title and detail.
 * Where it takes a result, it hands that result back so a subclass's execute can return it
 * directly.
 */
#include "midi/processes/InstrumentProcess.h"

#include "application/CQLXResource.h"

namespace x58064_midi
{
InstrumentProcess::InstrumentProcess (const MidiConnection& connectionToUse, const char* titleKeyToUse, bool isCancelableByUser)
    : connection (connectionToUse), titleKey (titleKeyToUse), cancelable (isCancelableByUser)
{
}

juce::String InstrumentProcess::getTitle() const
{
    return CQLXResource::GetLocalizableString (titleKey);
}

void InstrumentProcess::begin (const char* statusKey)
{
    setProgress (0.0f);
    setStatusText (CQLXResource::GetLocalizableString (statusKey));
    setDetailText ({});
}

int InstrumentProcess::inquireAndReport (DeviceInquiry& inquiry)
{
    const auto result = inquiry.inquire();
    // On success the dialog texts are left alone and noError is returned. Any other result goes
    // through report, so the caller returns the same code either way.
    return result == midi::MidiCommunicationResult::noError ? result : report (result);
}

int InstrumentProcess::report (int result)
{
    setStatusText (midi::getMidiCommunicationResultTitle (result));
    setDetailText (midi::getMidiCommunicationResultDetail (result));
    return result;
}

int InstrumentProcess::reportCanceled()
{
    setStatusText (midi::getMidiCommunicationResultTitle (midi::MidiCommunicationResult::canceled));
    return midi::MidiCommunicationResult::canceled;
}

void InstrumentProcess::setProgressSteps (int done, int total)
{
    // A total of zero or less gives 0 instead of dividing by zero. For example, 3 of 12 steps
    // gives 0.25.
    setProgress (total > 0 ? static_cast<float> (done) / static_cast<float> (total) : 0.0f);
}
} // namespace x58064_midi
