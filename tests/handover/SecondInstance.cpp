// A second start of the program as far as the hand-over goes: given the channel's folder and a
// command line (as the framework passes it to the application), it runs the application's
// hand-over in its own working folder and ends. Exit code 0 when it handed the command line over,
// 3 when it found no running instance (it would then have become the running one).
#include "app/InstanceHandOver.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    x58064_application::InstanceHandOver handOver { juce::File (juce::CharPointer_UTF8 (argv[1])) };
    return handOver.handOverOrListen (juce::CharPointer_UTF8 (argv[2]), [] (const juce::String&) {}) ? 0 : 3;
}
