#pragma once

#include "support/ThisTestProgram.h"

#include <juce_core/juce_core.h>

#include <signal.h>

namespace testsupport
{
// An X server of the test's own (Xvfb on a free display), for tests of what is global to one
// server, such as the clipboard selection, so that tests running side by side do not meet.
class PrivateXServer
{
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit PrivateXServer (const juce::String& screen = "64x64x24")
    {
        // The shell names its process (which becomes Xvfb), then Xvfb picks a free display and
        // writes its number once it is ready.
        if (! server.start (juce::StringArray { "/bin/sh", "-c", "echo $$; exec Xvfb -displayfd 1 -nolisten tcp -screen 0 " + screen },
                            juce::ChildProcess::wantStdOut))
            return;

        processId = readLine().getIntValue();
        const auto number = readLine();
        if (number.isNotEmpty() && number.containsOnly ("0123456789"))
            name = ":" + number;
    }

    // Ends the server politely, so that it removes its lock file and socket.
    ~PrivateXServer()
    {
        if (processId > 0)
            ::kill (processId, SIGTERM);
        if (! server.waitForProcessToFinish (10000))
            server.kill();
    }

    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;

    bool isRunning() const { return name.isNotEmpty(); }

    // The display name, such as ":5"; empty when the server did not start.
    const juce::String& getName() const { return name; }

    // Starts this test program again on this server (see testsupport::startThisTestProgram).
    bool startThisTestProgram (juce::ChildProcess& process, const juce::String& filter, const juce::File& log,
                               juce::StringPairArray environment = {}) const
    {
        environment.set ("DISPLAY", name);
        return testsupport::startThisTestProgram (process, filter, log, environment);
    }

private:
    juce::String readLine()
    {
        juce::String line;
        char character = 0;
        while (server.readProcessOutput (&character, 1) == 1 && character != '\n')
            line += juce::String::charToString (character);
        return line;
    }

    juce::ChildProcess server;
    int processId = 0;
    juce::String name;
};
} // namespace testsupport
