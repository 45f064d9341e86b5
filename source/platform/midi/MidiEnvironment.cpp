#include "platform/midi/MidiEnvironment.h"

#include "platform/midi/AlsaMidiDriver.h"

namespace platform::midi
{
MidiEnvironment& getSystemMidiEnvironment()
{
    // Kept to the very end: MIDI ports may still be closed while static objects are destroyed.
    static auto* driver = createAlsaMidiDriver().release();
    static auto* ports = createFrameworkMidiPorts().release();
    static MidiEnvironment environment { *driver, *ports, Clock::getSystemClock() };
    return environment;
}
} // namespace platform::midi
