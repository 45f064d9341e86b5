#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include <unistd.h>

namespace journeys
{
// What this process has used so far, as the kernel counts it: processor time and, for each of
// its threads, how often it went to sleep (voluntary context switches, one per wake-up) and how
// often it was put off the processor.
struct ProcessUsage
{
    double cpuSeconds = 0.0;
    struct Thread
    {
        juce::String name;
        juce::int64 wakeUps = 0;
        juce::int64 preempted = 0;
    };
    std::map<juce::String, Thread> threads; // by thread id

    static ProcessUsage now()
    {
        ProcessUsage usage;

        // /proc/self/stat: the fields after the command name in brackets; utime and stime are
        // the 12th and 13th of them, in clock ticks.
        const auto stat = juce::File ("/proc/self/stat").loadFileAsString().fromLastOccurrenceOf (")", false, false);
        const auto fields = juce::StringArray::fromTokens (stat, " ", {});
        if (fields.size() > 13)
            usage.cpuSeconds = (double) (fields[12].getLargeIntValue() + fields[13].getLargeIntValue()) / (double) sysconf (_SC_CLK_TCK);

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            Thread thread;
            thread.name = task.getChildFile ("comm").loadFileAsString().trim();
            juce::StringArray lines;
            task.getChildFile ("status").readLines (lines);
            for (const auto& line : lines)
            {
                if (line.startsWith ("voluntary_ctxt_switches:"))
                    thread.wakeUps = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
                else if (line.startsWith ("nonvoluntary_ctxt_switches:"))
                    thread.preempted = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
            }
            usage.threads[task.getFileName()] = thread;
        }
        return usage;
    }

    // What was used from `before` to this one, over `seconds`: a line for the whole process and
    // one for each thread that woke up.
    juce::StringArray describeSince (const ProcessUsage& before, double seconds) const
    {
        juce::StringArray lines;
        juce::int64 wakeUps = 0;
        for (const auto& [id, thread] : threads)
        {
            const auto earlier = before.threads.find (id);
            const auto woke = thread.wakeUps - (earlier != before.threads.end() ? earlier->second.wakeUps : 0);
            const auto putOff = thread.preempted - (earlier != before.threads.end() ? earlier->second.preempted : 0);
            wakeUps += woke;
            if (woke + putOff > 0)
                lines.add ("  thread " + id + " \"" + thread.name + "\": " + juce::String ((double) woke / seconds, 1)
                           + " wake-ups a second, " + juce::String ((double) putOff / seconds, 1) + " times put off");
        }
        lines.insert (0, "idle for " + juce::String (seconds, 1) + " s: " + juce::String (100.0 * (cpuSeconds - before.cpuSeconds) / seconds, 2)
                             + " % of a core, " + juce::String ((double) wakeUps / seconds, 1) + " wake-ups a second");
        return lines;
    }
};
} // namespace journeys
