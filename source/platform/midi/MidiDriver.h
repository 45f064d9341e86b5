#pragma once

#include "platform/midi/MidiTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::midi
{
// Where a driver delivers the bytes an input receives, in the order they arrived. Called on the
// driver's own thread; the call may wait (for a free buffer) but returns once the receiver has
// been stopped or closed.
class MidiByteSink
{
public:
    virtual ~MidiByteSink() = default;
    virtual void receive (const std::uint8_t* bytes, std::size_t count) = 0;

    // Bytes were lost between the last ones received and the next (the driver fell behind): a
    // message in progress has a hole and is broken. Called on the same thread; never waits.
    virtual void lost() = 0;
};

// A driver's connection to one input device. Destroying it disconnects; once the destructor has
// returned, the sink is no longer called.
class MidiDriverInput
{
public:
    virtual ~MidiDriverInput() = default;
};

// A driver's connection to one output device.
class MidiDriverOutput
{
public:
    virtual ~MidiDriverOutput() = default;

    // Sends the bytes, in order, and returns when they have been handed on. A long message may take
    // a while; the driver gives up early when `cancelled` becomes true. False when not everything
    // could be sent.
    virtual bool write (const std::uint8_t* bytes, std::size_t count, const std::atomic<bool>& cancelled) = 0;
};

// A source of MIDI devices. Both lists keep the order of the framework's lists, so a position in
// one is a device number in the other.
class MidiDriver
{
public:
    virtual ~MidiDriver() = default;

    virtual std::vector<MidiDeviceInfo> getInputDevices() = 0;
    virtual std::vector<MidiDeviceInfo> getOutputDevices() = 0;

    // Null when the device cannot be opened.
    virtual std::unique_ptr<MidiDriverInput> openInput (const MidiDeviceInfo& device, MidiByteSink& sink) = 0;
    virtual std::unique_ptr<MidiDriverOutput> openOutput (const MidiDeviceInfo& device) = 0;
};
} // namespace platform::midi
