#pragma once

#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationTasks.h"

namespace x58064_midi
{
// What every transfer with the instrument shares: the connection its tasks talk through, the
// title and Cancel of its progress dialog, and the steps of the common course (progress 0 and a
// status line, the device inquiry, results and cancels shown in the two lines of text).
//
// Threads: made and deleted by the caller; `execute` runs once on the process's thread.
class InstrumentProcess : public midi::MidiCommunicationProcess
{
public:
    juce::String getTitle() const override;
    bool isCancelable() const override { return cancelable; }

protected:
    // `titleKey` is a string-table key that lives as long as the program (a literal).
    InstrumentProcess (const MidiConnection& connection, const char* titleKey, bool cancelable);

    // Progress 0, the status line the text of `statusKey`, the detail line empty.
    void begin (const char* statusKey);

    // Asks who is on the port; a failure is shown with its texts. The inquiry's channel is then
    // the channel of every later message.
    int inquireAndReport (DeviceInquiry& inquiry);

    // Shows a result's title and detail in the two lines and hands the result back.
    int report (int result);

    // Shows the cancel's title in the status line (the detail line stays) and hands back 1.
    int reportCanceled();

    // The thread's stop request, which the progress dialog's Cancel makes.
    bool isStopRequested() const { return threadShouldExit(); }

    // The fraction done / total as the progress; both counted in steps.
    void setProgressSteps (int done, int total);

    const MidiConnection connection;

private:
    const char* const titleKey;
    const bool cancelable;
};

// A task that talks on the channel the device inquiry found.
template <typename Task>
struct TaskOnChannel : Task
{
    TaskOnChannel (const MidiConnection& connection, const DeviceInquiry& inquiry) : Task (connection)
    {
        this->setChannel (inquiry.getChannel());
    }
};
} // namespace x58064_midi
