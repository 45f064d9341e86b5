#include "platform/InstanceChannel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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
// How long one connection may stall before it is dropped, on either side.
constexpr int ioTimeoutSeconds = 3;
constexpr int connectRetryMilliseconds = 50;

constexpr unsigned char answerRefused = 0;
constexpr unsigned char answerTaken = 1;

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

void setTimeouts (int fd, int seconds)
{
    const timeval limit { seconds, 0 };
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));
}

bool readExactly (int fd, void* destination, size_t size)
{
    auto* bytes = static_cast<char*> (destination);
    while (size > 0)
    {
        const auto got = ::recv (fd, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t> (got);
    }
    return true;
}

bool writeExactly (int fd, const void* source, size_t size)
{
    const auto* bytes = static_cast<const char*> (source);
    while (size > 0)
    {
        const auto sent = ::send (fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<size_t> (sent);
    }
    return true;
}

bool writeByte (int fd, unsigned char byte)
{
    return writeExactly (fd, &byte, 1);
}

// The answer byte, or -1 when none came.
int readByte (int fd)
{
    unsigned char byte = 0;
    return readExactly (fd, &byte, 1) ? byte : -1;
}

bool isSameUser (int connection)
{
    ucred peer {};
    socklen_t size = sizeof (peer);
    return ::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool isAcceptableText (const std::string& bytes)
{
    return bytes.find ('\0') == std::string::npos
        && juce::CharPointer_UTF8::isValidString (bytes.data(), static_cast<int> (bytes.size()));
}
} // namespace

//==============================================================================
// The listening socket and the thread that serves it, one connection at a time.
struct InstanceChannel::Listener
{
    Listener (int listeningSocket, int wakeReadEnd, int wakeWriteEnd, std::string path, Receiver receiverToCall)
        : socketFd (listeningSocket), wakeRead (wakeReadEnd), wakeWrite (wakeWriteEnd),
          socketPath (std::move (path)), receiver (std::move (receiverToCall)),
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

    void run()
    {
        pollfd watched[2] = { { socketFd, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };

        for (;;)
        {
            if (::poll (watched, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (watched[1].revents != 0)
                return;

            const int connection = ::accept4 (socketFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
            {
                serve (connection);
                ::close (connection);
            }
        }
    }

    void serve (int connection)
    {
        if (! isSameUser (connection))
            return;
        setTimeouts (connection, ioTimeoutSeconds);

        unsigned char header[4] {};
        if (! readExactly (connection, header, sizeof (header)))
            return;

        const auto length = static_cast<uint32_t> (header[0]) | static_cast<uint32_t> (header[1]) << 8
                          | static_cast<uint32_t> (header[2]) << 16 | static_cast<uint32_t> (header[3]) << 24;
        if (length > maxMessageBytes)
        {
            writeByte (connection, answerRefused);
            return;
        }
        if (! writeByte (connection, answerTaken))
            return;

        std::string bytes (length, '\0');
        if (! readExactly (connection, bytes.data(), bytes.size()))
            return;

        if (! isAcceptableText (bytes))
        {
            writeByte (connection, answerRefused);
            return;
        }

        receiver (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())));
        writeByte (connection, answerTaken);
    }

    const int socketFd, wakeRead, wakeWrite;
    const std::string socketPath;
    const Receiver receiver;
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

InstanceChannel::InstanceChannel (const juce::File& channelFolder)
    : folder (channelFolder)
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
                        && ::listen (socketFd, 8) == 0
                        && ::pipe2 (wake, O_CLOEXEC) == 0;
    if (! listening)
    {
        if (socketFd >= 0)
            ::close (socketFd);
        ::close (lockFd);
        lockFd = -1;
        return Role::unavailable;
    }

    listener = std::make_unique<Listener> (socketFd, wake[0], wake[1], path, std::move (receiver));
    return Role::first;
}

InstanceChannel::SendResult InstanceChannel::send (const juce::File& folder, const juce::String& message, int timeoutMilliseconds,
                                                   Clock& clock)
{
    const std::string bytes (message.toRawUTF8());
    if (bytes.size() > maxMessageBytes)
        return SendResult::refused;

    sockaddr_un address {};
    if (! makeAddress (folder.getChildFile (socketFileName), address))
        return SendResult::noAnswer;

    const auto start = clock.getMillisecondCounter();
    int fd = -1;
    for (;;)
    {
        fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return SendResult::noAnswer;
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
            break;

        ::close (fd);
        if (static_cast<int64_t> (clock.getMillisecondCounter() - start) >= timeoutMilliseconds)
            return SendResult::noAnswer;
        clock.sleep (connectRetryMilliseconds);
    }

    setTimeouts (fd, ioTimeoutSeconds);
    const auto length = static_cast<uint32_t> (bytes.size());
    const unsigned char header[4] = { static_cast<unsigned char> (length), static_cast<unsigned char> (length >> 8),
                                      static_cast<unsigned char> (length >> 16), static_cast<unsigned char> (length >> 24) };

    auto result = SendResult::noAnswer;
    if (writeExactly (fd, header, sizeof (header)))
    {
        const auto goOn = readByte (fd);
        if (goOn == answerRefused)
            result = SendResult::refused;
        else if (goOn == answerTaken && writeExactly (fd, bytes.data(), bytes.size()))
        {
            const auto taken = readByte (fd);
            result = taken == answerTaken ? SendResult::delivered : taken == answerRefused ? SendResult::refused : SendResult::noAnswer;
        }
    }

    ::close (fd);
    return result;
}
} // namespace platform
