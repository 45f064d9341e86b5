/*
 * Adapts the framework's MIDI inputs and outputs to the callback port interface. Device lists are
 * copied from the framework's available-device arrays in their order. An opened input is started
 * at once and forwards each message the framework delivers to the stored callback. An opened
 * output wraps the framework output and sends each non-empty message at once. Opening returns null
 * when the framework cannot open the device.
 */
#include "platform/midi/CallbackMidiPorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace platform::midi
{
namespace
{
std::vector<MidiDeviceInfo> toDeviceList (const juce::Array<juce::MidiDeviceInfo>& available)
{
    std::vector<MidiDeviceInfo> devices;
    for (const auto& device : available)
        devices.push_back ({ device.name, device.identifier });
    // Equal names are numbered here, as listSequencerPorts numbers them, so this list and the
    // driver's agree position for position.
    numberDuplicateNames (devices);
    return devices;
}

class FrameworkInput final : public CallbackMidiInput, private juce::MidiInputCallback
{
public:
    FrameworkInput (const juce::String& identifier, CallbackMidiPorts::MessageCallback callbackToUse)
        : callback (std::move (callbackToUse)), input (juce::MidiInput::openDevice (identifier, this))
    {
        if (input != nullptr)
            input->start();
    }

    // The framework input is stopped and released here, before the callback member is destroyed,
    // so no message can reach a destroyed callback.
    ~FrameworkInput() override
    {
        if (input != nullptr)
            input->stop();
        input.reset();
    }

    bool isOpen() const { return input != nullptr; }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // Runs on the framework's MIDI thread with one whole message; its raw bytes and size are
        // passed on unchanged.
        callback (message.getRawData(), static_cast<std::size_t> (message.getRawDataSize()));
    }

    CallbackMidiPorts::MessageCallback callback;
    std::unique_ptr<juce::MidiInput> input;
};

class FrameworkOutput final : public CallbackMidiOutput
{
public:
    explicit FrameworkOutput (std::unique_ptr<juce::MidiOutput> outputToUse) : output (std::move (outputToUse)) {}

    void sendMessageNow (const std::uint8_t* bytes, std::size_t count) override
    {
        // An empty message is skipped rather than built into a framework message.
        if (count > 0)
            output->sendMessageNow (juce::MidiMessage (bytes, static_cast<int> (count)));
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class FrameworkMidiPorts final : public CallbackMidiPorts
{
public:
    std::vector<MidiDeviceInfo> getInputDevices() override { return toDeviceList (juce::MidiInput::getAvailableDevices()); }

    std::vector<MidiDeviceInfo> getOutputDevices() override { return toDeviceList (juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<CallbackMidiInput> openMessageInput (const MidiDeviceInfo& device, MessageCallback callback) override
    {
        auto input = std::make_unique<FrameworkInput> (device.identifier, std::move (callback));
        // A device the framework could not open leaves the wrapper without an input; that is
        // reported as null.
        if (! input->isOpen())
            return nullptr;
        return input;
    }

    std::unique_ptr<CallbackMidiOutput> openMessageOutput (const MidiDeviceInfo& device) override
    {
        auto output = juce::MidiOutput::openDevice (device.identifier);
        if (output == nullptr)
            return nullptr;
        return std::make_unique<FrameworkOutput> (std::move (output));
    }
};
} // namespace

std::unique_ptr<CallbackMidiPorts> createFrameworkMidiPorts()
{
    return std::make_unique<FrameworkMidiPorts>();
}
} // namespace platform::midi
