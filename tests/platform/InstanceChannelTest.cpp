#include "platform/InstanceChannel.h"
#include "support/ScratchFolder.h"

#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using platform::InstanceChannel;

// Collects what the channel's thread receives.
struct Inbox
{
    InstanceChannel::Receiver receiver()
    {
        return [this] (const juce::StringArray& arguments) {
            const std::lock_guard<std::mutex> lock (mutex);
            messages.push_back (arguments);
        };
    }

    std::vector<juce::StringArray> taken()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return messages;
    }

    std::mutex mutex;
    std::vector<juce::StringArray> messages;
};

using Messages = std::vector<juce::StringArray>;

mode_t modeOf (const juce::File& file)
{
    struct stat info {};
    EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &info), 0) << file.getFullPathName();
    return info.st_mode;
}

// A connection that speaks the wire format by hand.
struct RawClient
{
    explicit RawClient (const juce::File& folder)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = folder.getChildFile (InstanceChannel::socketFileName).getFullPathName();
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        connected = ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

        // Far beyond any deadline of the channel: only a broken channel ever reaches it.
        const timeval limit { 60, 0 };
        ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
    }
    ~RawClient() { ::close (fd); }

    void sendLength (uint32_t length)
    {
        const unsigned char header[4] = { uint8_t (length), uint8_t (length >> 8), uint8_t (length >> 16), uint8_t (length >> 24) };
        ASSERT_EQ (::send (fd, header, 4, MSG_NOSIGNAL), 4);
    }

    int answer()
    {
        unsigned char byte = 0;
        return ::recv (fd, &byte, 1, 0) == 1 ? byte : -1;
    }

    // True once the listener has closed the connection (after any answers still unread).
    bool closedByListener()
    {
        unsigned char byte = 0;
        ssize_t got = 0;
        while ((got = ::recv (fd, &byte, 1, 0)) == 1)
        {
        }
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

    int fd = -1;
    bool connected = false;
};

struct InstanceChannelTest : ::testing::Test
{
    testsupport::ScratchFolder scratch;
    juce::File folder = scratch / "channel";
    Inbox inbox;
};

TEST_F (InstanceChannelTest, TheFirstListensAndASecondFindsItAndHandsItsMessageOver)
{
    InstanceChannel first (folder);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);

    InstanceChannel second (folder);
    EXPECT_EQ (second.listenOrFindRunning ([] (const juce::StringArray&) { FAIL() << "not the running instance"; }), InstanceChannel::Role::other);

    const juce::StringArray arguments { "-v", "/home/me/Über \"set\".qarnetlib", "", "~x" };
    EXPECT_EQ (InstanceChannel::send (folder, arguments, 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (InstanceChannel::send (folder, {}, 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (inbox.taken(), (Messages { arguments, {} }));
}

TEST_F (InstanceChannelTest, OnlyTheUserMayReachTheSocket)
{
    InstanceChannel first (folder);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);

    EXPECT_EQ (modeOf (folder) & 0777, 0700u);
    const auto socketMode = modeOf (folder.getChildFile (InstanceChannel::socketFileName));
    EXPECT_TRUE (S_ISSOCK (socketMode));
    EXPECT_EQ (socketMode & 0777, 0600u);
    EXPECT_EQ (modeOf (folder.getChildFile (InstanceChannel::lockFileName)) & 0777, 0600u);
}

TEST_F (InstanceChannelTest, AFolderOthersMayEnterIsNarrowedAndALinkedFolderIsNotUsed)
{
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    {
        InstanceChannel channel (folder);
        EXPECT_EQ (channel.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);
        EXPECT_EQ (modeOf (folder) & 0777, 0700u);
    }

    const auto link = scratch / "linked";
    ASSERT_TRUE (folder.createSymbolicLink (link, false));
    InstanceChannel linked (link);
    EXPECT_EQ (linked.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::unavailable);
}

TEST_F (InstanceChannelTest, ASocketLeftByACrashedInstanceIsReplaced)
{
    // A socket file that nobody listens on any more, as a killed instance leaves it.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0700), 0);
    const auto socketPath = folder.getChildFile (InstanceChannel::socketFileName).getFullPathName();
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socketPath.toRawUTF8(), sizeof (address.sun_path) - 1);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }
    EXPECT_EQ (InstanceChannel::send (folder, { "lost" }, 0), InstanceChannel::SendResult::noAnswer);

    InstanceChannel first (folder);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);
    EXPECT_EQ (InstanceChannel::send (folder, { "found" }, 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (inbox.taken(), (Messages { { "found" } }));
}

TEST_F (InstanceChannelTest, WhenTheRunningInstanceEndsTheNextStartTakesOver)
{
    {
        InstanceChannel first (folder);
        ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);
    }
    EXPECT_FALSE (folder.getChildFile (InstanceChannel::socketFileName).exists());

    InstanceChannel next (folder);
    EXPECT_EQ (next.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);
}

TEST_F (InstanceChannelTest, TooLongOrMalformedMessagesAreRefused)
{
    InstanceChannel first (folder);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);

    // The listener refuses a length above the bound before any text is sent.
    {
        RawClient client (folder);
        ASSERT_TRUE (client.connected);
        client.sendLength (InstanceChannel::maxMessageBytes + 1);
        EXPECT_EQ (client.answer(), 0);
    }
    {
        RawClient client (folder);
        ASSERT_TRUE (client.connected);
        client.sendLength (0xffffffffu);
        EXPECT_EQ (client.answer(), 0);
    }

    // Arguments that are not strictly well-formed UTF-8 are refused after they came: overlong
    // forms (which would read as "/" or a NUL), a surrogate, bytes that are no UTF-8 at all, and a
    // message whose last argument has no end.
    for (const std::string& bytes : { std::string ("\xff\xfe", 3), std::string ("\xc0\xaf", 3), std::string ("\xc0\x80", 3),
                                      std::string ("\xe0\x80\xaf", 4), std::string ("\xed\xa0\x80", 4),
                                      std::string ("\xf4\x90\x80\x80", 5), std::string ("a\0b", 3) })
    {
        RawClient client (folder);
        ASSERT_TRUE (client.connected);
        client.sendLength (static_cast<uint32_t> (bytes.size()));
        ASSERT_EQ (client.answer(), 1);
        ASSERT_EQ (::send (client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t> (bytes.size()));
        EXPECT_EQ (client.answer(), 0) << juce::String::toHexString (bytes.data(), int (bytes.size()));
    }
    EXPECT_TRUE (inbox.taken().empty());

    // The sender does not even try with arguments above the bound (each with its zero byte); the
    // longest message goes through.
    const auto longest = juce::String::repeatedString ("x", int (InstanceChannel::maxMessageBytes) - 1);
    EXPECT_EQ (InstanceChannel::send (folder, { longest + "x" }, 1000), InstanceChannel::SendResult::refused);
    EXPECT_EQ (InstanceChannel::send (folder, { longest }, 1000), InstanceChannel::SendResult::delivered);
    ASSERT_EQ (inbox.taken().size(), 1u);
    EXPECT_EQ (inbox.taken()[0], juce::StringArray { longest });
}

// A clock whose pauses take no time.
struct InstantClock final : platform::Clock
{
    void sleep (int milliseconds) override { now += uint32_t (milliseconds); ++pauses; }
    bool wait (juce::WaitableEvent&, int milliseconds) override { now += uint32_t (milliseconds); return false; }
    uint32_t getMillisecondCounter() override { return now; }
    uint32_t now = 0xffffff00u; // wraps around during the wait
    int pauses = 0;
};

TEST_F (InstanceChannelTest, WithoutARunningInstanceTheSenderTriesUntilTheTimeIsUp)
{
    InstantClock clock;
    EXPECT_EQ (InstanceChannel::send (folder, { "x" }, 5000, clock), InstanceChannel::SendResult::noAnswer);
    EXPECT_EQ (clock.pauses, 100);
}
//==============================================================================
// Clients that are slow, on purpose or not, and a running instance that does not accept.

TEST_F (InstanceChannelTest, IdleAndTricklingClientsKeepNoLaterStartFromBeingHeard)
{
    InstanceChannel first (folder); // the usual deadline of seconds per connection
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);

    // One connects and says nothing; another sends half of a length and stops.
    RawClient idle (folder);
    RawClient stalled (folder);
    ASSERT_TRUE (idle.connected && stalled.connected);
    const unsigned char half[2] = { 5, 0 };
    ASSERT_EQ (::send (stalled.fd, half, 2, MSG_NOSIGNAL), 2);

    // A later start is heard at once, while both still hold their connections.
    EXPECT_EQ (InstanceChannel::send (folder, { "later.qarnetlib" }, 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (inbox.taken(), (Messages { { "later.qarnetlib" } }));
}

TEST_F (InstanceChannelTest, AConnectionHasOneDeadlineForItsWholeMessage)
{
    InstanceChannel first (folder, 300);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);

    // Idle: dropped.
    {
        RawClient idle (folder);
        ASSERT_TRUE (idle.connected);
        EXPECT_TRUE (idle.closedByListener());
    }

    // A byte every 20 ms of a message of 10,000 bytes: each byte comes long before any deadline of
    // a single read would end, but the whole message would take minutes. Dropped on the way.
    RawClient trickling (folder);
    ASSERT_TRUE (trickling.connected);
    trickling.sendLength (10000);
    ASSERT_EQ (trickling.answer(), 1);

    bool dropped = false;
    for (int i = 0; i < 10000 && ! dropped; ++i)
    {
        const char byte = 'x';
        pollfd closed { trickling.fd, POLLIN, 0 };
        dropped = ::send (trickling.fd, &byte, 1, MSG_NOSIGNAL) != 1 || ::poll (&closed, 1, 20) > 0;
    }
    EXPECT_TRUE (dropped);
    EXPECT_TRUE (trickling.closedByListener());
    EXPECT_TRUE (inbox.taken().empty());
}

TEST_F (InstanceChannelTest, WhileEveryConnectionIsTakenTheNextWaitsItsTurn)
{
    InstanceChannel first (folder, 300);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);

    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < InstanceChannel::maxConnections + 2; ++i)
        idle.push_back (std::make_unique<RawClient> (folder));

    EXPECT_EQ (InstanceChannel::send (folder, { "waited" }, 5000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (inbox.taken(), (Messages { { "waited" } }));
}

TEST_F (InstanceChannelTest, AFullListeningQueueEndsTheSenderWithinItsTime)
{
    // A running instance that never accepts: its queue fills up, and a connect() that blocked
    // would wait for as long as it stays full.
    ASSERT_TRUE (folder.createDirectory());
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = folder.getChildFile (InstanceChannel::socketFileName).getFullPathName();
    std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
    const int listening = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ (::bind (listening, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (::listen (listening, 0), 0);

    std::vector<int> queued;
    for (int i = 0; i < 64; ++i)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ASSERT_EQ (errno, EAGAIN);
            ::close (fd);
            break;
        }
        queued.push_back (fd);
    }

    auto sending = std::async (std::launch::async, [&] { return InstanceChannel::send (folder, { "x" }, 300); });
    const auto ended = sending.wait_for (std::chrono::seconds (60)) == std::future_status::ready;

    // Whatever happened, the sender is let go before the test ends.
    ::close (listening);
    for (const auto fd : queued)
        ::close (fd);

    ASSERT_TRUE (ended) << "the sender blocked in connect()";
    EXPECT_EQ (sending.get(), InstanceChannel::SendResult::noAnswer);
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (InstanceChannelTest);
