#pragma once

#include "platform/midi/CallbackMidiPorts.h"
#include "platform/midi/Clock.h"
#include "platform/midi/MidiDriver.h"

namespace platform::midi
{
// Everything the MIDI code needs from the machine: the driver the port layer opens devices with,
// the framework-style ports of the instrument search (the same devices in the same order), and
// the clock of its pauses and time-outs. None of them is owned; they outlive their users.
struct MidiEnvironment
{
    MidiDriver& driver;
    CallbackMidiPorts& ports;
    Clock& clock;
};

// The program's: ALSA, the framework's ports and the real clock. Created on first use and kept
// until the process ends.
MidiEnvironment& getSystemMidiEnvironment();
} // namespace platform::midi
