// A start without a display, with real processes: the program and its emulated-instrument build
// say in one line that no display could be opened and end with status 1, before they write
// anything (no preferences, no single-instance channel). The framework alone would go on without
// a screen and crash at the first window it places.
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
const juce::String program { LIBRARIAN_PROGRAM };
const juce::String emulatedProgram { LIBRARIAN_BINARY_DIR "/tests/librarian_emulated" };

// A display number with no server behind it on this machine.
juce::String displayNobodyServes()
{
    for (int number = 900;; ++number)
        if (! juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists()
            && ! juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            return ":" + juce::String (number);
}

struct Ending
{
    bool ended = false;
    int exitCode = -1;
    juce::String standardError;
};

// Runs `command` through env(1) with `environment` (its -u arguments, then NAME=VALUE ones) and
// keeps its standard error.
Ending run (const juce::StringArray& environment, const juce::StringArray& command)
{
    juce::StringArray line { "/usr/bin/env" };
    line.addArray (environment);
    line.addArray (command);

    juce::ChildProcess process;
    if (! process.start (line, juce::ChildProcess::wantStdErr))
        return {};
    Ending ending;
    ending.standardError = process.readAllProcessOutput();
    ending.ended = process.waitForProcessToFinish (60000);
    ending.exitCode = static_cast<int> (process.getExitCode());
    return ending;
}

TEST (NoDisplay, TheProgramsSaySoAndEnd)
{
    const auto nobody = displayNobodyServes();
    struct Case
    {
        const char* what;
        juce::String program;
        juce::String display; // empty: DISPLAY is not set
        const char* reason;
    };
    const Case cases[] = {
        { "program, DISPLAY not set", program, {}, "DISPLAY is not set" },
        { "program, display without server", program, nobody, "does not answer" },
        { "emulated, DISPLAY not set", emulatedProgram, {}, "DISPLAY is not set" },
        { "emulated, display without server", emulatedProgram, nobody, "does not answer" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testsupport::ScratchFolder home;
        const auto config = home / "config";
        const auto runtime = home / "runtime";
        const auto emulatedHome = home / "emulated";
        for (const auto& folder : { config, runtime, emulatedHome })
            ASSERT_TRUE (folder.createDirectory().wasOk());

        juce::StringArray environment { "-u", "LIBRARIAN_OWN_DISPLAY", "-u", "DISPLAY", "HOME=" + home.get().getFullPathName(),
                                        "XDG_CONFIG_HOME=" + config.getFullPathName(),
                                        "XDG_RUNTIME_DIR=" + runtime.getFullPathName() };
        if (c.display.isNotEmpty())
            environment.add ("DISPLAY=" + c.display);
        juce::StringArray command { c.program };
        if (c.program == emulatedProgram)
            command.addArray ({ "--home", emulatedHome.getFullPathName() });

        const auto ending = run (environment, command);
        ASSERT_TRUE (ending.ended);
        EXPECT_EQ (ending.exitCode, 1);
        // One line (a debug build of the framework writes its version first, before main).
        auto lines = juce::StringArray::fromLines (ending.standardError.trimEnd());
        lines.removeString (juce::SystemStats::getJUCEVersion());
        ASSERT_EQ (lines.size(), 1) << ending.standardError;
        const auto message = lines[0];
        EXPECT_TRUE (message.startsWith ("No display could be opened")) << message;
        EXPECT_TRUE (message.contains (c.reason)) << message;
        if (c.display.isNotEmpty())
        {
            EXPECT_TRUE (message.contains ("\"" + c.display + "\"")) << message;
        }

        // Nothing was started: no preferences, no single-instance channel.
        EXPECT_EQ (config.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (runtime.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (emulatedHome.getChildFile ("config").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}
} // namespace
