// A second start of the program as far as the hand-over goes: given the channel's folder and the
// arguments (as the system passes them to the program), it runs the application's hand-over in
// its own working folder and ends. Exit code 0 when it handed the arguments over, 1 when the
// running instance did not take them (the reason is on the standard error), 3 when it found no
// running instance (it would then have become the running one).
#include "app/InstanceHandOver.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;

    juce::StringArray arguments;
    for (int i = 2; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    juce::ScopedJuceInitialiser_GUI juce;
    x58064_application::InstanceHandOver handOver { juce::File (juce::CharPointer_UTF8 (argv[1])) };

    using Start = x58064_application::InstanceHandOver::Start;
    switch (handOver.handOverOrListen (arguments, [] (const juce::StringArray&) {}))
    {
        case Start::handedOver:     return 0;
        case Start::handOverFailed: return 1;
        case Start::runsHere:       break;
    }
    return 3;
}
