#pragma once

#include "platform/midi/Clock.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>

/** The channel through which a second start of the program hands its arguments to the instance
    that runs already, so that only one instance runs per user.

    The running instance holds a lock file in a private folder (mode 0700, owned by the user, not a
    link) and listens on a Unix-domain socket beside it (mode 0600). The lock says who runs: an
    instance that ended or crashed leaves it free, and the next start replaces the socket it left.
    A message is a list of arguments, each strictly well-formed UTF-8, together at most
    maxMessageBytes; only processes of the same user are heard. Each connection has one deadline
    for its whole message, and connections are served side by side (up to maxConnections at once),
    so a client that stalls, or sends a byte now and then, never keeps another from being heard.

    Wire format: the sender writes the length (4 bytes, little-endian), the listener answers one
    byte (1 go on, 0 too long); the sender writes the arguments, each followed by one zero byte,
    and the listener answers 1 when it took them, 0 when they were not well-formed UTF-8. */
namespace platform
{
class InstanceChannel
{
public:
    static constexpr std::size_t maxMessageBytes = 64 * 1024;

    /** How long the listener gives one connection for its whole message. */
    static constexpr int defaultConnectionDeadlineMilliseconds = 3000;

    /** Connections served at once; later ones wait in the socket's queue. */
    static constexpr int maxConnections = 16;

    /** $XDG_RUNTIME_DIR/<name> when that variable names a folder, else <temporary folder>/<name>-<uid>. */
    static juce::File getDefaultFolder (const juce::String& programName);

    static constexpr const char* lockFileName = "instance.lock";
    static constexpr const char* socketFileName = "instance.socket";

    /** Does nothing yet; the folder is made (or checked) by listenOrFindRunning. */
    explicit InstanceChannel (const juce::File& folder,
                              int connectionDeadlineMilliseconds = defaultConnectionDeadlineMilliseconds);

    /** Stops listening (the receiving thread ends before this returns), removes the socket and
        frees the lock. */
    ~InstanceChannel();

    enum class Role
    {
        first,      ///< this process is the running instance and listens now
        other,      ///< another process of the user is the running instance
        unavailable ///< no safe folder, lock or socket could be made: run as if alone
    };

    /** Called on the channel's own thread with every message received, one at a time. */
    using Receiver = std::function<void (const juce::StringArray& arguments)>;

    /** Takes the lock and listens, or finds that another instance holds it. Once only. */
    Role listenOrFindRunning (Receiver receiver);

    const juce::File& getFolder() const noexcept { return folder; }

    enum class SendResult
    {
        delivered, ///< the running instance took the message
        refused,   ///< it refused the message (too long, not UTF-8), or the message is too long to send
        noAnswer   ///< no instance listened or answered within the time given
    };

    /** Sends arguments to the instance listening in the folder. Connecting is tried again until
        the time runs out (the running instance may hold its lock and not yet listen, or its queue
        may be full); the exchange that follows has a few seconds more, in all. */
    static SendResult send (const juce::File& folder, const juce::StringArray& arguments, int timeoutMilliseconds,
                            Clock& clock = Clock::getSystemClock());

    InstanceChannel (const InstanceChannel&) = delete;
    InstanceChannel& operator= (const InstanceChannel&) = delete;

private:
    struct Listener;

    const juce::File folder;
    const int connectionDeadlineMilliseconds;
    int lockFd = -1;
    std::unique_ptr<Listener> listener;
};
} // namespace platform
