#include "platform/InstanceChannel.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
namespace
{
// How long a sender gives the exchange once it is connected, all of it together.
constexpr int senderExchangeMilliseconds = 3000;
constexpr int connectRetryMilliseconds = 50;

constexpr unsigned char answerRefused = 0;
constexpr unsigned char answerTaken = 1;

using SteadyClock = std::chrono::steady_clock;

std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// The folder exists, is a folder (not a link to one), belongs to this user and only this user may
// enter it. A folder of the user's with wider permissions is narrowed.
bool makePrivateFolder (const juce::File& folder)
{
    const auto path = pathOf (folder);
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod (path.c_str(), 0700) == 0;
}

bool makeAddress (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = pathOf (socketFile);
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;

    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Milliseconds until the deadline, at least 0, for poll().
int millisecondsUntil (SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - SteadyClock::now()).count();
    return static_cast<int> (std::clamp<long long> (left, 0, std::numeric_limits<int>::max()));
}

// Waits until the descriptor is ready for the events or the deadline passes.
bool waitFor (int fd, short events, SteadyClock::time_point deadline)
{
    for (;;)
    {
        pollfd watched { fd, events, 0 };
        const auto ready = ::poll (&watched, 1, millisecondsUntil (deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// On a non-blocking socket, with one deadline for all of it.
bool writeAllBy (int fd, const void* source, size_t size, SteadyClock::time_point deadline)
{
    const auto* bytes = static_cast<const char*> (source);
    while (size > 0)
    {
        const auto sent = ::send (fd, bytes, size, MSG_NOSIGNAL);
        if (sent > 0)
        {
            bytes += sent;
            size -= static_cast<size_t> (sent);
        }
        else if (! (sent < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor (fd, POLLOUT, deadline)))))
        {
            return false;
        }
    }
    return true;
}

// The answer byte, or -1 when none came by the deadline.
int readByteBy (int fd, SteadyClock::time_point deadline)
{
    for (;;)
    {
        unsigned char byte = 0;
        const auto got = ::recv (fd, &byte, 1, 0);
        if (got == 1)
            return byte;
        if (! (got < 0 && (errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor (fd, POLLIN, deadline)))))
            return -1;
    }
}

bool isSameUser (int connection)
{
    ucred peer {};
    socklen_t size = sizeof (peer);
    return ::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Each argument's UTF-8 followed by one zero byte.
std::string encodeArguments (const juce::StringArray& arguments)
{
    std::string bytes;
    for (const auto& argument : arguments)
    {
        bytes += argument.toRawUTF8();
        bytes += '\0';
    }
    return bytes;
}

// The arguments of a message, or nothing when it is not a list of well-formed UTF-8 texts.
std::optional<juce::StringArray> decodeArguments (const std::string& bytes)
{
    if (! bytes.empty() && bytes.back() != '\0')
        return std::nullopt;

    juce::StringArray arguments;
    for (size_t start = 0; start < bytes.size();)
    {
        const auto end = bytes.find ('\0', start);
        const auto* text = reinterpret_cast<const uint8_t*> (bytes.data() + start);
        if (! isWellFormedUtf8 (text, end - start))
            return std::nullopt;

        arguments.add (juce::String::fromUTF8 (bytes.data() + start, static_cast<int> (end - start)));
        start = end + 1;
    }
    return arguments;
}

// Connects without blocking: a listener whose queue is full makes connect() wait for as long as
// it stays full, so a full queue counts as one more failed attempt.
int connectOnce (const sockaddr_un& address)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        return fd;

    if (fd >= 0)
        ::close (fd);
    return -1;
}
} // namespace

//==============================================================================
// The listening socket and the thread that serves it: every connection is read as its bytes come,
// side by side with the others, and dropped when its deadline passes.
struct InstanceChannel::Listener
{
    Listener (int listeningSocket, int wakeReadEnd, int wakeWriteEnd, std::string path, Receiver receiverToCall,
              int connectionDeadlineMilliseconds)
        : socketFd (listeningSocket), wakeRead (wakeReadEnd), wakeWrite (wakeWriteEnd),
          socketPath (std::move (path)), receiver (std::move (receiverToCall)),
          connectionDeadline (connectionDeadlineMilliseconds),
          thread ([this] { run(); })
    {
    }

    ~Listener()
    {
        const char wake = 1;
        while (::write (wakeWrite, &wake, 1) < 0 && errno == EINTR)
        {
        }
        thread.join();
        ::unlink (socketPath.c_str());
        ::close (socketFd);
        ::close (wakeRead);
        ::close (wakeWrite);
    }

    // One connection on its way through the message.
    struct Connection
    {
        int fd = -1;
        SteadyClock::time_point deadline;
        unsigned char header[4] {};
        size_t headerFilled = 0;
        bool lengthTaken = false;
        std::string body;
        size_t bodyFilled = 0;
    };

    void run()
    {
        std::vector<Connection> connections;
        std::vector<pollfd> watched;

        for (;;)
        {
            // The wake pipe, then the socket while there is room for one more connection, then the
            // connections in their order.
            watched.assign ({ { wakeRead, POLLIN, 0 } });
            const bool acceptMore = connections.size() < static_cast<size_t> (maxConnections);
            if (acceptMore)
                watched.push_back ({ socketFd, POLLIN, 0 });
            for (const auto& connection : connections)
                watched.push_back ({ connection.fd, POLLIN, 0 });

            // Until the next deadline, or for as long as it takes when no connection is open.
            auto timeout = -1;
            for (const auto& connection : connections)
                if (const auto left = millisecondsUntil (connection.deadline); timeout < 0 || left < timeout)
                    timeout = left;

            if (::poll (watched.data(), watched.size(), timeout) < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (watched[0].revents != 0)
                break;

            const auto firstConnection = acceptMore ? 2u : 1u;
            const auto now = SteadyClock::now();
            std::vector<Connection> stillOpen;

            for (size_t i = 0; i < connections.size(); ++i)
            {
                auto& connection = connections[i];
                const bool goesOn = watched[firstConnection + i].revents != 0 ? serveSome (connection) : now < connection.deadline;
                if (goesOn && now < connection.deadline)
                    stillOpen.push_back (std::move (connection));
                else
                    ::close (connection.fd);
            }
            connections = std::move (stillOpen);

            if (acceptMore && watched[1].revents != 0)
                if (const int fd = ::accept4 (socketFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); fd >= 0)
                {
                    if (isSameUser (fd))
                    {
                        Connection connection;
                        connection.fd = fd;
                        connection.deadline = SteadyClock::now() + std::chrono::milliseconds (connectionDeadline);
                        connections.push_back (std::move (connection));
                    }
                    else
                        ::close (fd);
                }
        }

        for (const auto& connection : connections)
            ::close (connection.fd);
    }

    // Reads what has come; false once the connection is done with (answered, refused or broken).
    bool serveSome (Connection& connection)
    {
        if (! connection.lengthTaken)
        {
            if (! receiveSome (connection.fd, connection.header, sizeof (connection.header), connection.headerFilled))
                return false;
            if (connection.headerFilled < sizeof (connection.header))
                return true;

            const auto* h = connection.header;
            const auto length = static_cast<uint32_t> (h[0]) | static_cast<uint32_t> (h[1]) << 8
                              | static_cast<uint32_t> (h[2]) << 16 | static_cast<uint32_t> (h[3]) << 24;
            if (length > maxMessageBytes)
            {
                answer (connection.fd, answerRefused);
                return false;
            }
            if (! answer (connection.fd, answerTaken))
                return false;

            connection.lengthTaken = true;
            connection.body.resize (length);
        }
        else if (! receiveSome (connection.fd, connection.body.data(), connection.body.size(), connection.bodyFilled))
        {
            return false;
        }

        if (connection.bodyFilled < connection.body.size())
            return true;

        const auto arguments = decodeArguments (connection.body);
        if (arguments.has_value())
            receiver (*arguments);
        answer (connection.fd, arguments.has_value() ? answerTaken : answerRefused);
        return false;
    }

    // One read of what is there; false when the peer closed or the connection broke.
    static bool receiveSome (int fd, void* destination, size_t size, size_t& filled)
    {
        if (filled == size)
            return true;

        const auto got = ::recv (fd, static_cast<char*> (destination) + filled, size - filled, 0);
        if (got > 0)
            filled += static_cast<size_t> (got);
        return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK));
    }

    // One byte into a socket that has sent nothing else: there is always room for it.
    static bool answer (int fd, unsigned char byte)
    {
        return ::send (fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
    }

    const int socketFd, wakeRead, wakeWrite;
    const std::string socketPath;
    const Receiver receiver;
    const int connectionDeadline;
    std::thread thread; // last: it starts once everything above is there
};

//==============================================================================
juce::File InstanceChannel::getDefaultFolder (const juce::String& programName)
{
    if (const auto* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && juce::File::isAbsolutePath (runtime))
        if (const juce::File runtimeFolder (runtime); runtimeFolder.isDirectory())
            return runtimeFolder.getChildFile (programName);

    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (programName + "-" + juce::String (static_cast<juce::int64> (::geteuid())));
}

InstanceChannel::InstanceChannel (const juce::File& channelFolder, int deadlineMilliseconds)
    : folder (channelFolder), connectionDeadlineMilliseconds (deadlineMilliseconds)
{
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes before the lock is freed, so that it never removes the next instance's.
    listener.reset();
    if (lockFd >= 0)
        ::close (lockFd);
}

InstanceChannel::Role InstanceChannel::listenOrFindRunning (Receiver receiver)
{
    jassert (lockFd < 0 && listener == nullptr);
    if (! makePrivateFolder (folder))
        return Role::unavailable;

    const auto lockPath = pathOf (folder.getChildFile (lockFileName));
    lockFd = ::open (lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return Role::unavailable;

    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        const auto running = errno == EWOULDBLOCK;
        ::close (lockFd);
        lockFd = -1;
        return running ? Role::other : Role::unavailable;
    }

    // This process holds the lock: whatever socket is there was left by an instance that ended.
    const auto socketFile = folder.getChildFile (socketFileName);
    sockaddr_un address {};
    const int socketFd = makeAddress (socketFile, address) ? ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    int wake[2] = { -1, -1 };

    const auto path = pathOf (socketFile);
    const bool listening = socketFd >= 0
                        && (::unlink (path.c_str()) == 0 || errno == ENOENT)
                        && ::bind (socketFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0
                        && ::chmod (path.c_str(), 0600) == 0
                        && ::listen (socketFd, maxConnections) == 0
                        && ::pipe2 (wake, O_CLOEXEC) == 0;
    if (! listening)
    {
        if (socketFd >= 0)
            ::close (socketFd);
        ::close (lockFd);
        lockFd = -1;
        return Role::unavailable;
    }

    listener = std::make_unique<Listener> (socketFd, wake[0], wake[1], path, std::move (receiver), connectionDeadlineMilliseconds);
    return Role::first;
}

InstanceChannel::SendResult InstanceChannel::send (const juce::File& folder, const juce::StringArray& arguments,
                                                   int timeoutMilliseconds, Clock& clock)
{
    const auto bytes = encodeArguments (arguments);
    if (bytes.size() > maxMessageBytes)
        return SendResult::refused;

    sockaddr_un address {};
    if (! makeAddress (folder.getChildFile (socketFileName), address))
        return SendResult::noAnswer;

    const auto start = clock.getMillisecondCounter();
    int fd = -1;
    while ((fd = connectOnce (address)) < 0)
    {
        if (static_cast<int64_t> (clock.getMillisecondCounter() - start) >= timeoutMilliseconds)
            return SendResult::noAnswer;
        clock.sleep (connectRetryMilliseconds);
    }

    const auto deadline = SteadyClock::now() + std::chrono::milliseconds (senderExchangeMilliseconds);
    const auto length = static_cast<uint32_t> (bytes.size());
    const unsigned char header[4] = { static_cast<unsigned char> (length), static_cast<unsigned char> (length >> 8),
                                      static_cast<unsigned char> (length >> 16), static_cast<unsigned char> (length >> 24) };

    auto result = SendResult::noAnswer;
    if (writeAllBy (fd, header, sizeof (header), deadline))
    {
        const auto goOn = readByteBy (fd, deadline);
        if (goOn == answerRefused)
            result = SendResult::refused;
        else if (goOn == answerTaken && writeAllBy (fd, bytes.data(), bytes.size(), deadline))
        {
            const auto taken = readByteBy (fd, deadline);
            result = taken == answerTaken ? SendResult::delivered : taken == answerRefused ? SendResult::refused : SendResult::noAnswer;
        }
    }

    ::close (fd);
    return result;
}
} // namespace platform
