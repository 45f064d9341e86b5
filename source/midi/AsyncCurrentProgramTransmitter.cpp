#include "midi/AsyncCurrentProgramTransmitter.h"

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
        const auto process = makeProcess (workingProgram);
        process->setThread (this);
        process->execute();
    }
}
} // namespace x58064_midi
