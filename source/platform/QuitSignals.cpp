#include "platform/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr std::array<int, 3> quitSignals { SIGTERM, SIGHUP, SIGINT };

// What the handler may touch: the pipe's write end (lock-free, so safe in a handler).
std::atomic<int> signalPipe { -1 };
static_assert (std::atomic<int>::is_always_lock_free);

// The handlers that were in place before, restored at the end; set only for the signals taken.
struct PreviousHandler
{
    bool taken = false;
    struct sigaction action {};
};
std::array<PreviousHandler, quitSignals.size()> previousHandlers;

extern "C" void writeSignalToPipe (int signalNumber)
{
    const auto savedErrno = errno;
    const auto byte = static_cast<unsigned char> (signalNumber);
    // A full pipe already holds a byte that wakes the message thread: nothing is lost by dropping
    // this one.
    [[maybe_unused]] const auto written = ::write (signalPipe.load(), &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (Callback onSignal) : callback (std::move (onSignal))
{
    jassert (signalPipe.load() < 0); // one at a time

    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe = writeEnd;
    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { takeSignals(); });

    for (size_t i = 0; i < quitSignals.size(); ++i)
    {
        auto& previous = previousHandlers[i];
        struct sigaction current {};
        if (::sigaction (quitSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;

        struct sigaction action {};
        action.sa_handler = writeSignalToPipe;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        previous.taken = ::sigaction (quitSignals[i], &action, &previous.action) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    if (! isWatching())
        return;

    for (size_t i = 0; i < quitSignals.size(); ++i)
    {
        if (previousHandlers[i].taken)
            ::sigaction (quitSignals[i], &previousHandlers[i].action, nullptr);
        previousHandlers[i] = {};
    }

    signalPipe = -1;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void QuitSignals::takeSignals()
{
    // Everything that came so far, taken before the callback runs: it may open a dialog whose
    // loop watches the pipe too.
    int lastSignal = 0;
    unsigned char byte = 0;
    while (::read (readEnd, &byte, 1) == 1)
        lastSignal = byte;

    if (lastSignal != 0 && callback != nullptr)
        callback (lastSignal);
}
} // namespace platform
