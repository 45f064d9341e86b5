#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
// Starts this test program again, running only the tests that `filter` names (disabled ones among
// them), with the variables of `environment` set and its output in `log`: for a test that needs a
// process of its own (its own X server, its own ALSA configuration).
inline bool startThisTestProgram (juce::ChildProcess& process, const juce::String& filter, const juce::File& log,
                                  const juce::StringPairArray& environment = {})
{
    juce::String variables;
    for (const auto& key : environment.getAllKeys())
        variables << key << "='" << environment[key] << "' ";
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    return process.start (juce::StringArray { "/bin/sh", "-c",
                                              variables + "exec '" + program.getFullPathName() + "' --gtest_also_run_disabled_tests"
                                                  + " --gtest_filter=" + filter + " > '" + log.getFullPathName() + "' 2>&1" },
                          0);
}
} // namespace testsupport
