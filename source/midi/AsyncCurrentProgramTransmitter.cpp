#include "midi/AsyncCurrentProgramTransmitter.h"

#include <juce_events/juce_events.h>

namespace x58064_midi
{
AsyncCurrentProgramTransmitter::AsyncCurrentProgramTransmitter (ProcessMaker maker)
    : juce::Thread ("AsyncCurrentProgramTransmitter"), makeProcess (std::move (maker))
{
}

AsyncCurrentProgramTransmitter::~AsyncCurrentProgramTransmitter()
{
    stop();
    waitForEnd();
}

void AsyncCurrentProgramTransmitter::request (const x58064_data::ProgramData& program)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        pendingProgram = program;
        pending = true;
        // A thread still in its loop takes the program; one that was told to stop would not.
        if (active && ! threadShouldExit())
            return;
    }

    // The thread has left its loop (or was told to): once it has ended, a new one starts.
    waitForEnd();
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! pending)
            return;
        active = true;
    }
    if (! startThread())
    {
        const std::lock_guard<std::mutex> guard (lock);
        active = false;
        pending = false; // dropped like a failed send
    }
}

void AsyncCurrentProgramTransmitter::stop()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        pending = false;
    }
    signalThreadShouldExit();
}

void AsyncCurrentProgramTransmitter::waitForEnd()
{
    waitForThreadToExit (-1);
}

void AsyncCurrentProgramTransmitter::run()
{
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (! pending || threadShouldExit())
            {
                active = false;
                return;
            }
            pending = false;
            workingProgram = pendingProgram;
        }

        // A failed send is dropped: the next change of the current program is sent as usual.
        auto process = makeProcess (workingProgram);
        process->setThread (this);
        process->execute();
        process->setThread (nullptr);
        deleteOnMessageThread (std::move (process));
    }
}

void AsyncCurrentProgramTransmitter::deleteOnMessageThread (std::unique_ptr<midi::MidiCommunicationProcess> process)
{
    // The message thread delivers the process's notices, one of which may be under way; it deletes
    // the process after them. Without a message loop the process goes here and now.
    std::shared_ptr<midi::MidiCommunicationProcess> finished (std::move (process));
    juce::MessageManager::callAsync ([finished = std::move (finished)] {});
}
} // namespace x58064_midi
