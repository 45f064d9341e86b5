// The hand-over between two real processes: this test process is the running instance, a second
// process starts in another working folder, hands over its arguments and ends.
#include "app/CommandLineProcessor.h"
#include "app/FileCommandFixture.h"
#include "app/InstanceHandOver.h"

#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using x58064_application::InstanceHandOver;

// The outcome of one run of the second process, as startSecondInstance fills it.
struct SecondStart
{
    // Stays -1 when the child process cannot be started, because startSecondInstance then returns
    // a default SecondStart; -2 marks a run that did not finish within the 60-second wait.
    int exitCode = -1;
    juce::String output; // standard output and error
};

struct InstanceHandOverTest : testsupport::FileCommandFixture
{
    // Runs the second instance in the working folder with these arguments, as the system passes
    // them to the program.
    SecondStart startSecondInstance (const juce::File& workingFolder, const juce::StringArray& arguments)
    {
        // The shell gets the working folder as $1, changes into it, drops it with shift and execs
        // the rest; "sh" fills $0. With folder /s/work and arguments { "-v" }, it runs the
        // LIBRARIAN_SECOND_INSTANCE program with the channel folder and then -v from inside
        // /s/work, so relative names resolve there.
        juce::StringArray command { "/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
                                    workingFolder.getFullPathName(), LIBRARIAN_SECOND_INSTANCE, channelFolder.getFullPathName() };
        command.addArray (arguments);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};
        SecondStart start;
        // The output is read to its end before the wait, so the wait only collects the exit
        // status.
        start.output = process.readAllProcessOutput();
        start.exitCode = process.waitForProcessToFinish (60000) ? static_cast<int> (process.getExitCode()) : -2;
        return start;
    }

    // Delivers messages until the condition holds (or a generous bound passes).
    void pumpUntil (const std::function<bool()>& done)
    {
        // The condition is checked before each round, so a condition that already holds costs no
        // pumping; 500 rounds of pumpMessages (10) bound the wait when it never holds.
        for (int i = 0; i < 500 && ! done(); ++i)
            testsupport::pumpMessages (10);
    }

    // The running InstanceHandOver and the second process both get this folder, so both meet on
    // the same lock and socket files inside it.
    juce::File channelFolder = scratch / "channel";
};

TEST_F (InstanceHandOverTest, ASecondStartHandsWhatTheRunningInstanceUsesOverAndEnds)
{
    ASSERT_TRUE ((scratch / "work").createDirectory());
    // Kept because the expected arguments hold their full paths.
    const auto quoted = writeLibraryFile ("work/say \"hi\".qarnetlib", "Quoted");
    const auto tilde = writeLibraryFile ("work/~draft.qarnetlib", "Tilde");
    writeLibraryFile ("work/second.qarnetlib", "Second");
    writeLibraryFile ("work/handed over.qarnetlib", "Handed Over");

    // Far more arguments than one message holds, all after the file that is opened.
    juce::StringArray many { "handed over.qarnetlib" };
    // Per the expected values below, options are kept, the first library file arrives as a full
    // path resolved in the working folder, and later files are not handed over.
    for (int i = 0; i < 20000; ++i)
        many.add ("later-file-" + juce::String (i) + ".qarnetlib");

    const struct
    {
        const char* what;
        juce::StringArray arguments;
        juce::StringArray received;
        // The name of program 0 after the running instance processed the handed-over arguments;
        // "Init" where nothing was loaded.
        const char* program0;
    } cases[] = {
        { "a double quote in the name", { "-v", "say \"hi\".qarnetlib", "second.qarnetlib" },
          { "-v", quoted.getFullPathName() }, "Quoted" },
        { "a relative name that begins with ~", { "~draft.qarnetlib" }, { tilde.getFullPathName() }, "Tilde" },
        { "many arguments after the file", many, { (scratch / "work/handed over.qarnetlib").getFullPathName() }, "Handed Over" },
        { "nothing of a known kind", { "notes.txt" }, {}, "Init" },
    };

    std::vector<juce::StringArray> received;
    InstanceHandOver running (channelFolder);
    // The test process takes the running role; the callback records each list it is handed and
    // processes it as a command line.
    ASSERT_EQ (running.handOverOrListen ({}, [&] (const juce::StringArray& arguments) {
        received.push_back (arguments);
        x58064_application::CommandLineProcessor().process (arguments);
    }),
               InstanceHandOver::Start::runsHere);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Resets the library so each case's program name can only come from its own hand-over.
        resetLibraryState();
        received.clear();

        const auto start = startSecondInstance (scratch / "work", c.arguments);
        EXPECT_EQ (start.exitCode, 0) << start.output;

        // Handed-over arguments arrive through the message loop, so messages are pumped until the
        // callback has run; the size check then requires exactly one delivery per start.
        pumpUntil ([&] { return ! received.empty(); });
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0], c.received);
        EXPECT_EQ (programName (0), c.program0);
    }
}

TEST_F (InstanceHandOverTest, AHandedOverCommandLineIsIgnoredWhileAModalDialogIsOpen)
{
    writeLibraryFile ("set.qarnetlib", "Set");

    int received = 0;
    InstanceHandOver running (channelFolder);
    ASSERT_EQ (running.handOverOrListen ({}, [&] (const juce::StringArray& arguments) {
        ++received;
        x58064_application::CommandLineProcessor().process (arguments);
    }),
               InstanceHandOver::Start::runsHere);

    // The dialog stays open for the rest of the test: the arguments still reach the callback once,
    // but program 0 stays "Init".
    ui::ModalDialogScope transfer;
    EXPECT_EQ (startSecondInstance (scratch.get(), { "set.qarnetlib" }).exitCode, 0);
    pumpUntil ([&] { return received > 0; });
    EXPECT_EQ (received, 1);
    EXPECT_EQ (programName (0), "Init");
}

TEST_F (InstanceHandOverTest, WithoutARunningInstanceTheStartRunsOn)
{
    // With nothing holding the channel folder, the second start does not hand over and reports
    // that with exit status 3.
    EXPECT_EQ (startSecondInstance (scratch.get(), { "set.qarnetlib" }).exitCode, 3);
}

TEST_F (InstanceHandOverTest, AHandOverThatFailsEndsTheStartWithAReasonAndAFailingStatus)
{
    // A running instance that holds the lock and listens, but is stuck: it never answers.
    ASSERT_TRUE (channelFolder.createDirectory());
    ASSERT_EQ (::chmod (channelFolder.getFullPathName().toRawUTF8(), 0700), 0);
    const int lock = ::open (channelFolder.getChildFile (platform::InstanceChannel::lockFileName).getFullPathName().toRawUTF8(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Holding the exclusive lock as a running instance would makes the second start take the
    // hand-over path.
    ASSERT_EQ (::flock (lock, LOCK_EX | LOCK_NB), 0);

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = channelFolder.getChildFile (platform::InstanceChannel::socketFileName).getFullPathName();
    // Copying at most size - 1 bytes leaves the zeroed last byte in place, so the path stays
    // terminated.
    std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
    const int stuck = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ (::bind (stuck, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    // The socket listens but never accepts or reads, so the second start connects and gets no
    // answer; it must end on its own with status 1 and a message naming the running instance.
    ASSERT_EQ (::listen (stuck, 4), 0);

    writeLibraryFile ("set.qarnetlib", "Set");
    const auto start = startSecondInstance (scratch.get(), { "set.qarnetlib" });
    EXPECT_EQ (start.exitCode, 1);
    EXPECT_TRUE (start.output.contains ("runs already")) << start.output;

    ::close (stuck);
    ::close (lock);
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (InstanceHandOverTest);
