#pragma once

#include "platform/midi/MidiDriver.h"

#include <memory>

namespace platform::midi
{
// The program's MIDI driver: a sequencer client of its own, whose ports are neither readable nor
// writable by others and so appear in no device list, connected to the ports the program opens.
// Lists come from the sequencer in the framework's order and with the framework's names.
// Received system-exclusive events go into the input's buffers as they come, in the sequencer's
// chunks; outgoing long messages go out as small exclusive events at a steady rate. When no
// sequencer is available, the lists are empty and nothing opens.
std::unique_ptr<MidiDriver> createAlsaMidiDriver();
} // namespace platform::midi
