#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{

/** Runs a command (waiting at most a minute) and returns its exit code, or -1 when it could not
    be started; its output goes into the text. */
inline int runCommand (const juce::StringArray& command, juce::String& output)
{
    juce::ChildProcess process;

    if (! process.start (command))
        return -1;

    output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return static_cast<int> (process.getExitCode());
}

} // namespace testsupport
