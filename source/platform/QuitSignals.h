#pragma once

#include <functional>

/** The signals that ask a program to end: SIGTERM (a session's logout, a service manager),
    SIGHUP (the terminal went away) and SIGINT (Ctrl-C in the terminal). While a QuitSignals
    exists they no longer end the process on the spot: each is handed to the message thread, where
    the program decides, as it does for the window's close button.

    The signal handler only writes one byte to a pipe of its own (the self-pipe); the framework's
    event loop watches the other end and calls the callback on the message thread. Signals that
    arrive before it gets there are taken together, with one call. A signal that was ignored when
    the program started (nohup) stays ignored. When the QuitSignals goes, the handlers that were
    in place before come back (the framework's own for SIGINT among them).

    One instance at a time. Made and deleted on the message thread; the handler runs on whichever
    thread the signal reaches and touches only the pipe. */
namespace platform
{
class QuitSignals
{
public:
    /** Called on the message thread with the number of the last signal received. */
    using Callback = std::function<void (int signalNumber)>;

    explicit QuitSignals (Callback onSignal);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

    /** False when the pipe could not be made: the signals then keep their old handlers. */
    bool isWatching() const noexcept { return readEnd >= 0; }

private:
    void takeSignals();

    Callback callback;
    int readEnd = -1;
    int writeEnd = -1;
};
} // namespace platform
