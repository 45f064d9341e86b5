#pragma once

#include "platform/midi/CallbackMidiPorts.h"
#include "platform/midi/MidiDriver.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::midi
{
// MIDI devices that live inside the process, for tests: the test plugs in input devices (which
// send to the program) and output devices (which receive what the program sends), and the bus
// serves both views of them, the driver's and the framework's, with the same lists in the same
// order. Everything an input device sends reaches every connection open on it; everything sent
// to an output device goes to its receiver, on the sending thread.
class VirtualMidiBus final : public MidiDriver, public CallbackMidiPorts
{
public:
    // A device that sends to the program.
    class InputDevice
    {
    public:
        const juce::String& getName() const noexcept { return name; }

        // Delivers the bytes to every connection open on this device and returns when they have
        // been taken (an input of the driver may make it wait for a free buffer). A framework-style
        // input gets each call as one message, so send whole messages to those.
        void send (const std::uint8_t* bytes, std::size_t count);
        void send (const std::vector<std::uint8_t>& bytes) { send (bytes.data(), bytes.size()); }

        // Tells every driver-style connection that bytes were lost here, as a driver that fell
        // behind does.
        void loseBytes();

        int getNumConnections() const;

        // Makes the next openings of this device fail (or succeed again).
        void setOpenFails (bool shouldFail);

    private:
        friend class VirtualMidiBus;
        InputDevice (const juce::String& nameToUse, const juce::String& identifierToUse)
            : name (nameToUse), identifier (identifierToUse) {}

        struct Connection
        {
            MidiByteSink* sink = nullptr;
            MessageCallback callback;
        };

        const juce::String name, identifier;
        mutable std::mutex lock; // held while delivering, so a connection is never removed mid-delivery
        std::vector<std::shared_ptr<Connection>> connections;
        bool openFails = false;
    };

    // A device that receives what the program sends.
    class OutputDevice
    {
    public:
        using Receiver = std::function<void (const std::uint8_t* bytes, std::size_t count)>;

        const juce::String& getName() const noexcept { return name; }

        // Called with everything sent to this device, on the sending thread. Without a receiver
        // the bytes are kept and can be taken with takeReceivedBytes().
        void setReceiver (Receiver receiverToUse);
        std::vector<std::uint8_t> takeReceivedBytes();

        int getNumConnections() const;
        void setOpenFails (bool shouldFail);

    private:
        friend class VirtualMidiBus;
        OutputDevice (const juce::String& nameToUse, const juce::String& identifierToUse)
            : name (nameToUse), identifier (identifierToUse) {}

        void deliver (const std::uint8_t* bytes, std::size_t count);

        const juce::String name, identifier;
        mutable std::mutex lock;
        Receiver receiver;
        std::vector<std::uint8_t> received;
        int connections = 0;
        bool openFails = false;
    };

    VirtualMidiBus();
    ~VirtualMidiBus() override;

    // Plugs in a device at a position of its list (at the end when the position is out of range).
    InputDevice& addInputDevice (const juce::String& name, int position = -1);
    OutputDevice& addOutputDevice (const juce::String& name, int position = -1);

    // Unplugs a device: it leaves the lists; connections already open stay usable.
    void removeInputDevice (InputDevice& device);
    void removeOutputDevice (OutputDevice& device);

    // MidiDriver and CallbackMidiPorts
    std::vector<MidiDeviceInfo> getInputDevices() override;
    std::vector<MidiDeviceInfo> getOutputDevices() override;
    std::unique_ptr<MidiDriverInput> openInput (const MidiDeviceInfo& device, MidiByteSink& sink) override;
    std::unique_ptr<MidiDriverOutput> openOutput (const MidiDeviceInfo& device) override;
    std::unique_ptr<CallbackMidiInput> openMessageInput (const MidiDeviceInfo& device, MessageCallback callback) override;
    std::unique_ptr<CallbackMidiOutput> openMessageOutput (const MidiDeviceInfo& device) override;

private:
    class InputConnection;
    class OutputConnection;

    InputDevice* findInput (const MidiDeviceInfo& device);
    OutputDevice* findOutput (const MidiDeviceInfo& device);
    std::unique_ptr<InputConnection> connectInput (const MidiDeviceInfo& device, MidiByteSink* sink, MessageCallback callback);
    std::unique_ptr<OutputConnection> connectOutput (const MidiDeviceInfo& device);
    template <typename Device>
    static std::vector<MidiDeviceInfo> listDevices (const std::vector<Device*>& list);

    std::mutex lock;
    std::vector<std::unique_ptr<InputDevice>> inputDevices;   // every device ever plugged in
    std::vector<std::unique_ptr<OutputDevice>> outputDevices;
    std::vector<InputDevice*> inputList;                      // the plugged-in ones, in list order
    std::vector<OutputDevice*> outputList;
    int nextIdentifier = 1;
};
} // namespace platform::midi
