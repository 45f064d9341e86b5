#include "platform/InstanceChannel.h"
#include "support/ScratchFolder.h"

#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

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
        return [this] (const juce::String& message) {
            const std::lock_guard<std::mutex> lock (mutex);
            messages.add (message);
        };
    }

    juce::StringArray taken()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return messages;
    }

    std::mutex mutex;
    juce::StringArray messages;
};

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
    EXPECT_EQ (second.listenOrFindRunning ([] (const juce::String&) { FAIL() << "not the running instance"; }), InstanceChannel::Role::other);

    EXPECT_EQ (InstanceChannel::send (folder, "\"/home/me/Über set.qarnetlib\"", 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (InstanceChannel::send (folder, "", 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (inbox.taken(), juce::StringArray ({ "\"/home/me/Über set.qarnetlib\"", "" }));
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
    EXPECT_EQ (InstanceChannel::send (folder, "lost", 0), InstanceChannel::SendResult::noAnswer);

    InstanceChannel first (folder);
    ASSERT_EQ (first.listenOrFindRunning (inbox.receiver()), InstanceChannel::Role::first);
    EXPECT_EQ (InstanceChannel::send (folder, "found", 1000), InstanceChannel::SendResult::delivered);
    EXPECT_EQ (inbox.taken(), juce::StringArray ({ "found" }));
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

    // Bytes that are not UTF-8, or hold a NUL, are refused after they came.
    for (const std::string& bytes : { std::string ("\xff\xfe"), std::string ("a\0b", 3) })
    {
        RawClient client (folder);
        ASSERT_TRUE (client.connected);
        client.sendLength (static_cast<uint32_t> (bytes.size()));
        ASSERT_EQ (client.answer(), 1);
        ASSERT_EQ (::send (client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t> (bytes.size()));
        EXPECT_EQ (client.answer(), 0);
    }

    // The sender does not even try with a text above the bound; the longest one goes through.
    EXPECT_EQ (InstanceChannel::send (folder, juce::String::repeatedString ("x", int (InstanceChannel::maxMessageBytes) + 1), 1000),
               InstanceChannel::SendResult::refused);
    EXPECT_EQ (InstanceChannel::send (folder, juce::String::repeatedString ("x", int (InstanceChannel::maxMessageBytes)), 1000),
               InstanceChannel::SendResult::delivered);
    ASSERT_EQ (inbox.taken().size(), 1);
    EXPECT_EQ (inbox.taken()[0].length(), int (InstanceChannel::maxMessageBytes));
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
    EXPECT_EQ (InstanceChannel::send (folder, "x", 5000, clock), InstanceChannel::SendResult::noAnswer);
    EXPECT_EQ (clock.pauses, 100);
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (InstanceChannelTest);
