// A signal that asks the program to end, sent to the whole program (the emulated-instrument build
// of it, a process of its own under an X server of its own): it ends as after the window's close
// button, with exit code 0, its preferences written and its single-instance socket gone; also
// while a dialog is open, which the signal closes first, while a transfer without Cancel runs,
// which it waits for (a second signal stops it), and while the desktop's own file chooser, a
// program of its own, is open, which it ends.
#include "journeys/Journeys.h"
#include "platform/InstanceChannel.h"
#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
const juce::File emulatedProgram { LIBRARIAN_BINARY_DIR "/tests/librarian_emulated" };

int occurrences (const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (auto at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
        ++count;
    return count;
}

// The program, started with `home` as its folder on `display` and these further arguments; its
// output goes to `log`.
class RunningProgram
{
public:
    // `environment` changes the test's own: "NAME=value" sets a variable, a bare "NAME" removes it.
    RunningProgram (const juce::File& home, const juce::String& display, const juce::File& log, const juce::StringArray& more = {},
                    const juce::StringArray& environmentChanges = {})
    {
        std::vector<std::string> arguments { emulatedProgram.getFullPathName().toStdString(), "--home",
                                             home.getFullPathName().toStdString() };
        for (const auto& argument : more)
            arguments.push_back (argument.toStdString());
        juce::StringArray changes { "DISPLAY=" + display, "LANGUAGE=en", "LC_ALL=C.UTF-8" };
        changes.addArray (environmentChanges);
        std::vector<std::string> environment;
        for (const auto& change : changes)
            if (change.containsChar ('='))
                environment.push_back (change.toStdString());
        for (auto** variable = environ; *variable != nullptr; ++variable)
        {
            const juce::String name = juce::String (*variable).upToFirstOccurrenceOf ("=", false, false);
            const auto changed = std::any_of (changes.begin(), changes.end(), [&name] (const juce::String& change) {
                return change.upToFirstOccurrenceOf ("=", false, false) == name;
            });
            if (! changed)
                environment.push_back (*variable);
        }

        std::vector<char*> argv, envp;
        for (auto& argument : arguments)
            argv.push_back (argument.data());
        argv.push_back (nullptr);
        for (auto& variable : environment)
            envp.push_back (variable.data());
        envp.push_back (nullptr);

        // The signals' default actions, whatever this test program does with them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        sigset_t defaults, none;
        sigemptyset (&defaults);
        for (const auto signalNumber : { SIGTERM, SIGHUP, SIGINT })
            sigaddset (&defaults, signalNumber);
        sigemptyset (&none);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        posix_spawnattr_setsigmask (&attributes, &none);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        posix_spawn_file_actions_addopen (&files, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2 (&files, 1, 2);

        if (posix_spawn (&processId, argv[0], &files, &attributes, argv.data(), envp.data()) != 0)
            processId = -1;
        posix_spawn_file_actions_destroy (&files);
        posix_spawnattr_destroy (&attributes);
    }

    ~RunningProgram()
    {
        if (processId > 0 && ! ended)
        {
            ::kill (processId, SIGKILL);
            ::waitpid (processId, &status, 0);
        }
    }

    bool isStarted() const { return processId > 0; }
    void send (int signalNumber) const { ::kill (processId, signalNumber); }

    // Waits until the program ends; false when it is still running after a minute.
    bool waitForEnd()
    {
        for (int i = 0; i < 6000 && ! ended; ++i)
        {
            ended = ::waitpid (processId, &status, WNOHANG) == processId;
            if (! ended)
                juce::Thread::sleep (10);
        }
        return ended;
    }

    bool endedWithCodeZero() const { return ended && WIFEXITED (status) && WEXITSTATUS (status) == 0; }
    juce::String howItEnded() const
    {
        if (WIFSIGNALED (status))
            return "killed by signal " + juce::String (WTERMSIG (status));
        return "exit code " + juce::String (WEXITSTATUS (status));
    }

private:
    pid_t processId = -1;
    int status = 0;
    bool ended = false;
};

struct ProgramEndsOnSignal : ::testing::TestWithParam<int>
{
    void SetUp() override
    {
        if (! xServer.isRunning())
            GTEST_SKIP() << "needs Xvfb";
        ASSERT_TRUE (emulatedProgram.existsAsFile());
    }

    // The program with no instrument, made to wait for the signal by a journey, which logs when
    // the moment has come. Ends with exit code 0 once the signal has ended it, its preferences
    // written.
    void endsOnTheSignalOnceReady (const juce::String& journey)
    {
        const auto log = home / "program.log";
        RunningProgram program (home.get(), xServer.getName(), log,
                                { "--no-instrument", "--journey", journey, "--screenshots", (home / "shots").getFullPathName() });
        ASSERT_TRUE (program.isStarted());

        for (int i = 0; i < 12000 && ! log.loadFileAsString().contains (journeys::readyForTheSignal); ++i)
            juce::Thread::sleep (10);
        ASSERT_TRUE (log.loadFileAsString().contains (journeys::readyForTheSignal)) << log.loadFileAsString();
        // What the program writes on its way out, and only then.
        preferences.deleteFile();

        const auto sent = juce::Time::getMillisecondCounterHiRes();
        program.send (GetParam());
        ASSERT_TRUE (program.waitForEnd()) << log.loadFileAsString();
        std::cout << "ended " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - sent) << " ms after the signal\n";
        EXPECT_TRUE (program.endedWithCodeZero()) << program.howItEnded() << "\n" << log.loadFileAsString();
        EXPECT_TRUE (preferences.loadFileAsString().contains ("MainWindowPositionX"));
    }

    testsupport::PrivateXServer xServer;
    testsupport::ScratchFolder home;
    const juce::File preferences = home.get().getChildFile ("config/ZANT/ZANT pindo sample Sound Librarian/PreferencesData.xml");
};

TEST_P (ProgramEndsOnSignal, AsAfterTheCloseButton)
{
    // No search and no receive at the start: no dialog is open when the signal comes.
    ASSERT_TRUE (preferences.create().wasOk());
    ASSERT_TRUE (preferences.replaceWithText ("<PreferencesData><MidiPortAutoScan Value=\"0\"/><AutoReceive Value=\"0\"/>"
                                              "<ShowPresetWindow Value=\"0\"/></PreferencesData>"));
    const auto socket = (home / "instance").getChildFile (platform::InstanceChannel::socketFileName);

    RunningProgram program (home.get(), xServer.getName(), home / "program.log");
    ASSERT_TRUE (program.isStarted());

    // The socket is there once the program listens, after it took the signals over.
    for (int i = 0; i < 6000 && ! socket.exists(); ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (socket.exists()) << (home / "program.log").loadFileAsString();

    program.send (GetParam());
    ASSERT_TRUE (program.waitForEnd());
    EXPECT_TRUE (program.endedWithCodeZero()) << program.howItEnded() << "\n" << (home / "program.log").loadFileAsString();
    EXPECT_FALSE (socket.exists());
    // The main window stored its place on the way out.
    EXPECT_TRUE (preferences.loadFileAsString().contains ("MainWindowPositionX"));
}

// With no instrument the start-up's receive says so and waits for OK: the signal closes that
// dialog as its OK would and the program ends all the same (it used to be refused and lost).
TEST_P (ProgramEndsOnSignal, WithTheNotConnectedDialogOpen)
{
    endsOnTheSignalOnceReady ("not-connected-until-signal");
}

// A search for the instrument is waited for, not a reason to refuse (the search may have ended
// by the time the signal comes on a busy machine: then the receive's dialog is open).
TEST_P (ProgramEndsOnSignal, WhileTheInstrumentSearchRuns)
{
    endsOnTheSignalOnceReady ("search-until-signal");
}

// The program with the emulated instrument answering slowly, made by a journey to wait with a
// transfer that offers no Cancel (Send All Samples) for the test's signals.
struct ProgramEndsAfterATransferWithoutCancel : ::testing::Test
{
    void SetUp() override
    {
        if (! xServer.isRunning())
            GTEST_SKIP() << "needs Xvfb";
        ASSERT_TRUE (emulatedProgram.existsAsFile());
    }

    // Sends one SIGTERM each time the journey says it is ready for it; the program ends with 0 (the
    // journey came true), its preferences written.
    juce::String endsAfterSignals (const juce::String& journey, int signals)
    {
        const auto log = home / "program.log";
        RunningProgram program (home.get(), xServer.getName(), log,
                                { "--journey", journey, "--reply-delay", "20", "--screenshots", (home / "shots").getFullPathName() });
        EXPECT_TRUE (program.isStarted());

        for (int sent = 0; sent < signals; ++sent)
        {
            for (int i = 0; i < 12000 && occurrences (log.loadFileAsString(), journeys::readyForTheSignal) <= sent; ++i)
                juce::Thread::sleep (10);
            if (occurrences (log.loadFileAsString(), journeys::readyForTheSignal) <= sent)
            {
                ADD_FAILURE() << "the journey was not ready for signal " << sent + 1 << "\n" << log.loadFileAsString();
                return {};
            }
            if (sent == 0)
                preferences.deleteFile(); // what the program writes on its way out, and only then
            program.send (SIGTERM);
        }

        EXPECT_TRUE (program.waitForEnd()) << log.loadFileAsString();
        EXPECT_TRUE (program.endedWithCodeZero()) << program.howItEnded() << "\n" << log.loadFileAsString();
        EXPECT_TRUE (preferences.loadFileAsString().contains ("MainWindowPositionX"));
        return log.loadFileAsString();
    }

    testsupport::PrivateXServer xServer { "1280x1024x24" }; // the journey clicks in the windows
    testsupport::ScratchFolder home;
    const juce::File preferences = home.get().getChildFile ("config/ZANT/ZANT pindo sample Sound Librarian/PreferencesData.xml");
};

// The signal is never forgotten: the program says once that it ends when the transfer has ended,
// and does, through the question about the received library (the journey checks that the whole
// send reached the instrument first).
TEST_F (ProgramEndsAfterATransferWithoutCancel, OnceTheTransferHasEnded)
{
    const auto log = endsAfterSignals ("send-without-cancel-until-signal", 1);
    EXPECT_EQ (occurrences (log, "the program ends when it has ended"), 1) << log;
    EXPECT_FALSE (log.contains ("runs on")) << log;
}

// A second signal stops the transfer as a Cancel would, and the quit goes on (the journey checks
// that the send stopped at its next sample and the library and its undo history are as before).
TEST_F (ProgramEndsAfterATransferWithoutCancel, SoonerWhenTheSignalComesAgain)
{
    const auto log = endsAfterSignals ("send-without-cancel-until-two-signals", 2);
    EXPECT_EQ (occurrences (log, "the program ends when it has ended"), 1) << log;
}

// A stand-in for the desktop's file chooser on the PATH, found by the framework as the real one
// would be: it writes its process number and waits. The signal ends it as its Cancel would and
// the program ends with 0.
struct ProgramEndsWithTheDesktopChooserOpen : ::testing::TestWithParam<const char*>
{
};

TEST_P (ProgramEndsWithTheDesktopChooserOpen, WhichItEnds)
{
    testsupport::PrivateXServer xServer { "1280x1024x24" }; // the journey clicks in the windows
    if (! xServer.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_TRUE (emulatedProgram.existsAsFile());
    testsupport::ScratchFolder home;

    const juce::String chooser (GetParam());
    const auto bin = home / "bin";
    const auto processNumber = home / "chooser.pid";
    ASSERT_TRUE (bin.createDirectory());
    const auto standIn = bin.getChildFile (chooser);
    ASSERT_TRUE (standIn.replaceWithText ("#!/bin/sh\necho $$ > '" + processNumber.getFullPathName() + "'\nexec sleep 600\n", false, false, "\n"));
    ASSERT_TRUE (standIn.setExecutePermission (true));

    const auto log = home / "program.log";
    // kdialog is taken in a KDE session, zenity elsewhere.
    RunningProgram program (home.get(), xServer.getName(), log,
                            { "--no-instrument", "--journey", "desktop-chooser-until-signal", "--screenshots", (home / "shots").getFullPathName() },
                            { "PATH=" + bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"),
                              chooser == "kdialog" ? "KDE_FULL_SESSION=true" : "KDE_FULL_SESSION" });
    ASSERT_TRUE (program.isStarted());

    for (int i = 0; i < 12000 && ! log.loadFileAsString().contains (journeys::readyForTheSignal); ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (log.loadFileAsString().contains (journeys::readyForTheSignal)) << log.loadFileAsString();
    for (int i = 0; i < 6000 && processNumber.loadFileAsString().getIntValue() <= 0; ++i)
        juce::Thread::sleep (10);
    const auto standInProcess = processNumber.loadFileAsString().getIntValue();
    ASSERT_GT (standInProcess, 0) << "the stand-in " << chooser << " was started";

    program.send (SIGTERM);
    ASSERT_TRUE (program.waitForEnd()) << log.loadFileAsString();
    EXPECT_TRUE (program.endedWithCodeZero()) << program.howItEnded() << "\n" << log.loadFileAsString();

    // Ended, and not left behind: gone, or a zombie that nobody collected.
    const auto state = juce::File ("/proc/" + juce::String (standInProcess) + "/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false).trim();
    EXPECT_TRUE (state.isEmpty() || state.startsWith ("Z")) << "the stand-in " << chooser << " still runs: " << state;
    if (state.isNotEmpty() && ! state.startsWith ("Z"))
        ::kill (standInProcess, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P (EveryDesktopChooser, ProgramEndsWithTheDesktopChooserOpen, ::testing::Values ("zenity", "kdialog"),
                          [] (const ::testing::TestParamInfo<const char*>& info) { return std::string (info.param); });

INSTANTIATE_TEST_SUITE_P (EverySignalThatAsksToEnd, ProgramEndsOnSignal, ::testing::Values (SIGTERM, SIGHUP, SIGINT),
                          [] (const ::testing::TestParamInfo<int>& info) {
                              return std::string (info.param == SIGTERM ? "Term" : info.param == SIGHUP ? "HangUp" : "Interrupt");
                          });
} // namespace
