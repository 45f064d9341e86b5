/*
 * Implements the in-process bus. Every device ever created stays owned by the bus, while a
 * separate list holds the plugged-in ones in order. Lookups by identifier search only those lists,
 * so an unplugged device cannot be opened again, yet its object lives on for connections that
 * still refer to it. Opening an input registers a shared Connection record on the device, which
 * the returned InputConnection erases when destroyed. Output connections only count themselves on
 * the device and forward every write to deliver, which calls the receiver or stores the bytes.
 */
#include "platform/midi/VirtualMidiBus.h"

#include <algorithm>

namespace platform::midi
{
class VirtualMidiBus::InputConnection final : public MidiDriverInput, public CallbackMidiInput
{
public:
    InputConnection (InputDevice& deviceToUse, std::shared_ptr<InputDevice::Connection> connectionToUse)
        : device (deviceToUse), connection (std::move (connectionToUse))
    {
    }

    // The erase happens under the device lock that send also holds, so a delivery in progress
    // finishes before this connection's sink or callback can disappear.
    ~InputConnection() override
    {
        const std::lock_guard<std::mutex> guard (device.lock);
        auto& list = device.connections;
        // Matched by the shared record's identity rather than by sink, so only this connection's
        // entry goes, even if the same sink is registered on another connection.
        list.erase (std::remove (list.begin(), list.end(), connection), list.end());
    }

private:
    InputDevice& device;
    std::shared_ptr<InputDevice::Connection> connection;
};

class VirtualMidiBus::OutputConnection final : public MidiDriverOutput, public CallbackMidiOutput
{
public:
    explicit OutputConnection (OutputDevice& deviceToUse) : device (deviceToUse) {}

    ~OutputConnection() override
    {
        const std::lock_guard<std::mutex> guard (device.lock);
        --device.connections;
    }

    // Delivery is synchronous, so the cancellation flag is never consulted and the write always
    // reports success.
    bool write (const std::uint8_t* bytes, std::size_t count, const std::atomic<bool>&) override
    {
        device.deliver (bytes, count);
        return true;
    }

    void sendMessageNow (const std::uint8_t* bytes, std::size_t count) override { device.deliver (bytes, count); }

private:
    OutputDevice& device;
};

//==============================================================================
void VirtualMidiBus::InputDevice::send (const std::uint8_t* bytes, std::size_t count)
{
    const std::lock_guard<std::mutex> guard (lock);
    for (const auto& connection : connections)
    {
        // connectInput fills exactly one of the two fields: openInput passes a sink with an empty
        // callback, and openMessageInput passes a null sink with a callback.
        if (connection->sink != nullptr)
            connection->sink->receive (bytes, count);
        else if (connection->callback)
            connection->callback (bytes, count);
    }
}

void VirtualMidiBus::InputDevice::loseBytes()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Only driver-style connections hear of lost bytes; callback connections are skipped.
    for (const auto& connection : connections)
        if (connection->sink != nullptr)
            connection->sink->lost();
}

int VirtualMidiBus::InputDevice::getNumConnections() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (connections.size());
}

void VirtualMidiBus::InputDevice::setOpenFails (bool shouldFail)
{
    const std::lock_guard<std::mutex> guard (lock);
    openFails = shouldFail;
}

void VirtualMidiBus::OutputDevice::setReceiver (Receiver receiverToUse)
{
    const std::lock_guard<std::mutex> guard (lock);
    receiver = std::move (receiverToUse);
}

std::vector<std::uint8_t> VirtualMidiBus::OutputDevice::takeReceivedBytes()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Hands over the collected bytes and leaves the store empty, so each byte is taken only once.
    return std::exchange (received, {});
}

int VirtualMidiBus::OutputDevice::getNumConnections() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return connections;
}

void VirtualMidiBus::OutputDevice::setOpenFails (bool shouldFail)
{
    const std::lock_guard<std::mutex> guard (lock);
    openFails = shouldFail;
}

void VirtualMidiBus::OutputDevice::deliver (const std::uint8_t* bytes, std::size_t count)
{
    Receiver receiverToCall;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! receiver)
        {
            received.insert (received.end(), bytes, bytes + count);
            return;
        }
        // The receiver is copied while the lock is held, so a setReceiver on another thread can
        // replace it without affecting the call below.
        receiverToCall = receiver;
    }
    // Outside the lock: a receiver that plays an instrument answers from here.
    receiverToCall (bytes, count);
}

//==============================================================================
VirtualMidiBus::VirtualMidiBus() = default;
VirtualMidiBus::~VirtualMidiBus() = default;

VirtualMidiBus::InputDevice& VirtualMidiBus::addInputDevice (const juce::String& name, int position)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Identifiers come from a counter that is never reset, giving "virtual-1", "virtual-2" and so
    // on. Two devices with the same name therefore still differ, and an identifier is never reused
    // after a removal.
    inputDevices.emplace_back (new InputDevice (name, "virtual-" + juce::String (nextIdentifier++)));
    auto* device = inputDevices.back().get();
    // With two devices listed, position 1 inserts between them, while position 2 or -1 appends at
    // the end.
    const auto at = position >= 0 && position < static_cast<int> (inputList.size()) ? inputList.begin() + position : inputList.end();
    inputList.insert (at, device);
    return *device;
}

VirtualMidiBus::OutputDevice& VirtualMidiBus::addOutputDevice (const juce::String& name, int position)
{
    const std::lock_guard<std::mutex> guard (lock);
    outputDevices.emplace_back (new OutputDevice (name, "virtual-" + juce::String (nextIdentifier++)));
    auto* device = outputDevices.back().get();
    const auto at = position >= 0 && position < static_cast<int> (outputList.size()) ? outputList.begin() + position : outputList.end();
    outputList.insert (at, device);
    return *device;
}

void VirtualMidiBus::removeInputDevice (InputDevice& device)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Only leaves the list; the owning vector keeps the device alive, so open connections holding
    // a reference to it stay valid.
    inputList.erase (std::remove (inputList.begin(), inputList.end(), &device), inputList.end());
}

void VirtualMidiBus::removeOutputDevice (OutputDevice& device)
{
    const std::lock_guard<std::mutex> guard (lock);
    outputList.erase (std::remove (outputList.begin(), outputList.end(), &device), outputList.end());
}

template <typename Device>
std::vector<MidiDeviceInfo> VirtualMidiBus::listDevices (const std::vector<Device*>& list)
{
    std::vector<MidiDeviceInfo> devices;
    for (const auto* device : list)
        devices.push_back ({ device->name, device->identifier });
    // Numbering changes only the names, and opening goes by identifier, so a name with an added "
    // (1)" still opens its own device.
    numberDuplicateNames (devices);
    return devices;
}

std::vector<MidiDeviceInfo> VirtualMidiBus::getInputDevices()
{
    const std::lock_guard<std::mutex> guard (lock);
    return listDevices (inputList);
}

std::vector<MidiDeviceInfo> VirtualMidiBus::getOutputDevices()
{
    const std::lock_guard<std::mutex> guard (lock);
    return listDevices (outputList);
}

VirtualMidiBus::InputDevice* VirtualMidiBus::findInput (const MidiDeviceInfo& device)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Matches on the identifier alone. A removed device is no longer in the list, so looking it up
    // gives null and opening it fails.
    for (auto* candidate : inputList)
        if (candidate->identifier == device.identifier)
            return candidate;
    return nullptr;
}

VirtualMidiBus::OutputDevice* VirtualMidiBus::findOutput (const MidiDeviceInfo& device)
{
    const std::lock_guard<std::mutex> guard (lock);
    for (auto* candidate : outputList)
        if (candidate->identifier == device.identifier)
            return candidate;
    return nullptr;
}

std::unique_ptr<VirtualMidiBus::InputConnection> VirtualMidiBus::connectInput (const MidiDeviceInfo& info, MidiByteSink* sink,
                                                                               MessageCallback callback)
{
    // findInput releases the bus lock before the device lock below is taken, so the two are never
    // held together here.
    auto* device = findInput (info);
    if (device == nullptr)
        return nullptr;

    // The device lock covers both the openFails check and the registration, so a concurrent
    // setOpenFails or send sees either the state before the connection exists or the state after.
    const std::lock_guard<std::mutex> guard (device->lock);
    if (device->openFails)
        return nullptr;

    auto connection = std::make_shared<InputDevice::Connection>();
    connection->sink = sink;
    connection->callback = std::move (callback);
    device->connections.push_back (connection);
    return std::make_unique<InputConnection> (*device, connection);
}

std::unique_ptr<VirtualMidiBus::OutputConnection> VirtualMidiBus::connectOutput (const MidiDeviceInfo& info)
{
    auto* device = findOutput (info);
    if (device == nullptr)
        return nullptr;

    const std::lock_guard<std::mutex> guard (device->lock);
    if (device->openFails)
        return nullptr;

    // The count is only a tally for getNumConnections; the OutputConnection destructor decrements
    // it under the same lock.
    ++device->connections;
    return std::make_unique<OutputConnection> (*device);
}

// Both opening views share connectInput and connectOutput, so a driver-style connection and a
// framework-style connection on one device are set up the same way.
std::unique_ptr<MidiDriverInput> VirtualMidiBus::openInput (const MidiDeviceInfo& device, MidiByteSink& sink)
{
    return connectInput (device, &sink, {});
}

std::unique_ptr<MidiDriverOutput> VirtualMidiBus::openOutput (const MidiDeviceInfo& device)
{
    return connectOutput (device);
}

std::unique_ptr<CallbackMidiInput> VirtualMidiBus::openMessageInput (const MidiDeviceInfo& device, MessageCallback callback)
{
    return connectInput (device, nullptr, std::move (callback));
}

std::unique_ptr<CallbackMidiOutput> VirtualMidiBus::openMessageOutput (const MidiDeviceInfo& device)
{
    return connectOutput (device);
}
} // namespace platform::midi
