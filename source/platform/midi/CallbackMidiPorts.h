#pragma once

#include "platform/midi/MidiTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::midi
{
// MIDI ports as the framework offers them: an input hands every complete message to a callback,
// an output sends a message at once on the caller's thread. The instrument search works with
// these; the lists are the same, in the same order, as those of the MIDI driver.
class CallbackMidiInput
{
public:
    // Once the destructor has returned, the callback is no longer called.
    virtual ~CallbackMidiInput() = default;
};

class CallbackMidiOutput
{
public:
    virtual ~CallbackMidiOutput() = default;
    virtual void sendMessageNow (const std::uint8_t* bytes, std::size_t count) = 0;
};

class CallbackMidiPorts
{
public:
    // Called on a thread of the driver with one complete message.
    using MessageCallback = std::function<void (const std::uint8_t* bytes, std::size_t count)>;

    virtual ~CallbackMidiPorts() = default;

    virtual std::vector<MidiDeviceInfo> getInputDevices() = 0;
    virtual std::vector<MidiDeviceInfo> getOutputDevices() = 0;

    // An input that calls `callback` from now on; null when it cannot be opened.
    virtual std::unique_ptr<CallbackMidiInput> openMessageInput (const MidiDeviceInfo& device, MessageCallback callback) = 0;
    virtual std::unique_ptr<CallbackMidiOutput> openMessageOutput (const MidiDeviceInfo& device) = 0;
};

// The framework's own ports (ALSA sequencer ports on Linux).
std::unique_ptr<CallbackMidiPorts> createFrameworkMidiPorts();
} // namespace platform::midi
