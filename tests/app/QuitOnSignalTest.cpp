// A signal that asks the program to end, sent to the whole program (the emulated-instrument build
// of it, a process of its own under an X server of its own): it ends as after the window's close
// button, with exit code 0, its preferences written and its single-instance socket gone; also
// while a dialog is open, which the signal closes first.
#include "journeys/Journeys.h"
#include "platform/InstanceChannel.h"
#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <iostream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
const juce::File emulatedProgram { LIBRARIAN_BINARY_DIR "/tests/librarian_emulated" };

// The program, started with `home` as its folder on `display` and these further arguments; its
// output goes to `log`.
class RunningProgram
{
public:
    RunningProgram (const juce::File& home, const juce::String& display, const juce::File& log, const juce::StringArray& more = {})
    {
        std::vector<std::string> arguments { emulatedProgram.getFullPathName().toStdString(), "--home",
                                             home.getFullPathName().toStdString() };
        for (const auto& argument : more)
            arguments.push_back (argument.toStdString());
        std::vector<std::string> environment { "DISPLAY=" + display.toStdString(), "LANGUAGE=en", "LC_ALL=C.UTF-8" };
        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (! juce::String (*variable).startsWith ("DISPLAY=") && ! juce::String (*variable).startsWith ("LANGUAGE=")
                && ! juce::String (*variable).startsWith ("LC_ALL="))
                environment.push_back (*variable);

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

INSTANTIATE_TEST_SUITE_P (EverySignalThatAsksToEnd, ProgramEndsOnSignal, ::testing::Values (SIGTERM, SIGHUP, SIGINT),
                          [] (const ::testing::TestParamInfo<int>& info) {
                              return std::string (info.param == SIGTERM ? "Term" : info.param == SIGHUP ? "HangUp" : "Interrupt");
                          });
} // namespace
