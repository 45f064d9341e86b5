#pragma once

#include "data/ListenerHolder.h"
#include "platform/midi/CallbackMidiPorts.h"
#include "platform/midi/Clock.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

namespace midi
{
class MidiDeviceScannerListener
{
public:
    virtual ~MidiDeviceScannerListener() = default;

    // A search has ended, found or not; on the message thread.
    virtual void scanFinished() = 0;
};

// Finds the instrument: opens every MIDI input and output, sends the search request on every
// output and waits for the instrument's reply, which names the input it came in on and, by its
// echo, the output that reached the instrument. The first reply that fits the target codes wins;
// one that arrives after the wait but before the ports are closed still counts.
//
// Message thread: starting, the end notice and opening and closing the ports (with short pauses
// that give the devices time). The thread "MidiDeviceScannerThread" sends the requests and waits;
// replies arrive on the driver's thread.
class MidiDeviceScanner : public ListenerHolder<MidiDeviceScannerListener>,
                          private juce::Thread,
                          private juce::AsyncUpdater
{
public:
    // Positions in the device lists as they stood during the search, with the devices found there.
    struct FoundPorts
    {
        int inputPosition = -1;
        int outputPosition = -1;
        platform::midi::MidiDeviceInfo input;
        platform::midi::MidiDeviceInfo output;
    };

    MidiDeviceScanner (platform::midi::CallbackMidiPorts& ports, platform::Clock& clock);
    ~MidiDeviceScanner() override;

    using ListenerHolder<MidiDeviceScannerListener>::addListener;
    using ListenerHolder<MidiDeviceScannerListener>::removeListener;

    // Starts a search for an instrument of the family and (unless -1) member; nothing when one
    // runs already, whose end then answers for both.
    void startScan (int familyCode, int memberCode);

    // The wait for replies of the searches started from now on.
    void setTimeout (int milliseconds) { nextTimeoutMs = milliseconds; }

    bool isScanning() const noexcept { return scanning; }
    bool isFound() const;
    FoundPorts getFoundPorts() const;

    // Opens every input and output; false when either list is empty. Ports that will not open are
    // skipped.
    bool openAllPorts();
    void closeAllPorts();

private:
    struct OpenInput
    {
        int position;
        std::unique_ptr<platform::midi::CallbackMidiInput> port;
    };
    struct OpenOutput
    {
        int position;
        std::unique_ptr<platform::midi::CallbackMidiOutput> port;
    };

    void run() override;
    void handleAsyncUpdate() override;
    void handleIncomingMessage (int inputPosition, const std::uint8_t* bytes, std::size_t count);

    platform::midi::CallbackMidiPorts& ports;
    platform::Clock& clock;
    int nextTimeoutMs = 1500;
    int timeoutMs = 1500; // the running search's; fixed while its thread runs
    bool scanning = false; // message thread

    std::vector<OpenInput> inputs;   // message thread; fixed while the search thread runs
    std::vector<OpenOutput> outputs;
    std::vector<platform::midi::MidiDeviceInfo> inputList, outputList;

    juce::WaitableEvent replyArrived;

    mutable std::mutex foundLock; // what a reply decides, and the codes it is judged by
    int targetFamilyCode = -1;
    int targetMemberCode = -1;
    bool found = false;
    FoundPorts foundPorts;
};
} // namespace midi
