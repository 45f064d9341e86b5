// The hand-over between two real processes: this test process is the running instance, a second
// process starts in another working folder, hands over its command line and ends.
#include "app/CommandLineProcessor.h"
#include "app/FileCommandFixture.h"
#include "app/InstanceHandOver.h"
#include "application/CommandLine.h"

#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

namespace
{
using x58064_application::InstanceHandOver;

struct InstanceHandOverTest : testsupport::FileCommandFixture
{
    // Runs the second instance in the working folder; its exit code.
    int startSecondInstance (const juce::File& workingFolder, const juce::String& commandLine)
    {
        juce::ChildProcess process;
        const juce::StringArray command { "/bin/sh", "-c", "cd \"$1\" && exec \"$2\" \"$3\" \"$4\"", "sh",
                                          workingFolder.getFullPathName(), LIBRARIAN_SECOND_INSTANCE,
                                          channelFolder.getFullPathName(), commandLine };
        if (! process.start (command))
            return -1;
        if (! process.waitForProcessToFinish (60000))
            return -2;
        return static_cast<int> (process.getExitCode());
    }

    // Delivers messages until something was received (or a generous bound passes).
    void pumpUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 500 && ! done(); ++i)
            testsupport::pumpMessages (10);
    }

    juce::File channelFolder = scratch / "channel";
};

TEST_F (InstanceHandOverTest, ASecondStartHandsItsFileToTheRunningInstanceAndEnds)
{
    ASSERT_TRUE ((scratch / "work").createDirectory());
    const auto library = writeLibraryFile ("work/handed over.qarnetlib", "Handed Over");

    juce::StringArray received;
    InstanceHandOver running (channelFolder);
    ASSERT_FALSE (running.handOverOrListen ("", [&] (const juce::String& commandLine) {
        received.add (commandLine);
        x58064_application::CommandLineProcessor().process (commandLine);
    }));

    // As the framework passes it: an argument with a blank in quotes, the path relative.
    EXPECT_EQ (startSecondInstance (scratch / "work", "-v \"handed over.qarnetlib\""), 0);

    pumpUntil ([&] { return ! received.isEmpty(); });
    ASSERT_EQ (received.size(), 1);
    const auto paths = x58064_application::commandline::getPathArguments (x58064_application::commandline::tokenise (received[0]));
    EXPECT_EQ (paths, juce::StringArray ({ library.getFullPathName() }));
    EXPECT_EQ (programName (0), "Handed Over");
    EXPECT_EQ (savedPath(), library.getFullPathName());
}

TEST_F (InstanceHandOverTest, AHandedOverCommandLineIsIgnoredWhileAModalDialogIsOpen)
{
    writeLibraryFile ("set.qarnetlib", "Set");

    int received = 0;
    InstanceHandOver running (channelFolder);
    ASSERT_FALSE (running.handOverOrListen ("", [&] (const juce::String& commandLine) {
        ++received;
        x58064_application::CommandLineProcessor().process (commandLine);
    }));

    ui::ModalDialogScope transfer;
    EXPECT_EQ (startSecondInstance (scratch.get(), "set.qarnetlib"), 0);
    pumpUntil ([&] { return received > 0; });
    EXPECT_EQ (received, 1);
    EXPECT_EQ (programName (0), "Init");
}

TEST_F (InstanceHandOverTest, WithoutARunningInstanceTheStartRunsOn)
{
    EXPECT_EQ (startSecondInstance (scratch.get(), "set.qarnetlib"), 3);
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (InstanceHandOverTest);
