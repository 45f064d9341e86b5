#pragma once

#include "midi/CQLXMidiListener.h"
#include "midi/CQLXMidiMessage.h"
#include "midi/MidiInputParser.h"
#include "platform/midi/MidiDriver.h"
#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiOutputDevice.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The program's MIDI port: one input and one output device of the driver, and a receive thread
// that takes the devices' notices, splits what the input receives into messages and hands them
// to the listeners. Long messages are sent without waiting for the transmission.
//
// Threads: ports are opened and closed on the message thread; listeners may be added and removed
// and messages sent from any thread; listeners are called on the receive thread only, one call
// at a time, and never after RemoveListener has returned. A listener must not add or remove
// listeners, open or close ports from inside a call.
//
// Locks, always taken in this order and never twice: the port lock (opening and closing), the
// send lock (the output against sends), the listener lock (the list and every call), the buffer
// lock (input buffers going back to the device, the closing flag, sent messages coming back).
class CQLXMidi : private midi::MidiInputParser::Receiver
{
public:
    static constexpr int inputBufferCount = 128;
    static constexpr std::uint32_t inputBufferSize = 2048;

    explicit CQLXMidi (platform::midi::MidiDriver& driver);
    ~CQLXMidi() override;

    // Starts the receive thread (the name is not used). False when it cannot be started.
    virtual bool Create (const juce::String& name);

    // Closes the ports that are open, then stops the receive thread.
    virtual bool Close();

    // Device numbers are positions in the driver's lists, 0 to count - 1.
    bool MidiInOpen (int deviceNumber);
    void MidiInClose();
    bool MidiOutOpen (int deviceNumber);
    void MidiOutClose();

    // Open the first device whose name equals `name` exactly.
    bool MidiInOpenByName (const juce::String& name);
    bool MidiOutOpenByName (const juce::String& name);

    juce::String GetMidiInDevName (int deviceNumber);
    juce::String GetMidiOutDevName (int deviceNumber);
    int GetMidiInNumDevs();
    int GetMidiOutNumDevs();

    // The whole lists at once, as one reading of the driver.
    std::vector<platform::midi::MidiDeviceInfo> GetMidiInDevices();
    std::vector<platform::midi::MidiDeviceInfo> GetMidiOutDevices();

    bool IsMidiInOpened() const noexcept { return inputOpen.load(); }
    bool IsMidiOutOpened() const noexcept { return outputOpen.load(); }

    void AddListener (CQLXMidiListener* listener);
    void RemoveListener (CQLXMidiListener* listener);
    void ClearListeners();

    // A message starting with 0xF0 goes out as a long message, anything else as a short one.
    bool Send (const CQLXMidiMessage& message);

    // Sends the bytes as one long message; returns at once.
    bool Out (std::uint32_t length, const std::uint8_t* bytes);

    bool ShortOut (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    // True while a long message given to Out has not been sent completely.
    bool IsSending();

    // Where failures are reported; writes nothing.
    static void Trace (const char* format, const char* text);

private:
    struct PendingSend
    {
        std::vector<std::uint8_t> bytes;
        platform::midi::MidiHeader header;
    };

    void ThreadProc();
    void ReceiveShortData (std::uint32_t packedMessage);
    void ReceiveLongData (platform::midi::MidiHeader& header);
    void ReceiveLoss();
    void SendComplete (platform::midi::MidiHeader& header);

    // Stops the input, waits for every buffer to come back, disconnects and frees the buffers.
    void shutDownInput();

    template <typename Call>
    void callListeners (Call&& call);
    std::unique_lock<std::mutex> lockListenersForChange();

    // MidiInputParser::Receiver, on the receive thread
    void shortMessage (const CQLXMidiMessage& message) override;
    void exclusiveData (int count, const std::uint8_t* bytes) override;
    void exclusiveMessage (int count, const std::uint8_t* bytes, const CQLXMidiMessage& message) override;

    platform::midi::MidiDriver& driver;
    platform::midi::MidiNoticeQueue notices;

    std::thread receiveThread;
    std::atomic<bool> running { false };

    std::mutex portLock;
    std::mutex sendLock;
    std::mutex listenerLock;
    std::mutex bufferLock;
    std::condition_variable bufferReturned;

    std::vector<CQLXMidiListener*> listeners; // listenerLock
    std::atomic<int> listenerChangesWaiting { 0 };

    std::unique_ptr<platform::midi::MidiInputDevice> input;   // set and cleared under bufferLock
    std::array<platform::midi::MidiHeader, inputBufferCount> inputHeaders {};
    std::vector<std::uint8_t> inputBlocks;
    int buffersLent = 0;       // bufferLock: input buffers not yet finished with
    bool closing = false;      // bufferLock
    bool parserNeedsReset = false; // bufferLock
    std::atomic<bool> inputOpen { false };

    std::unique_ptr<platform::midi::MidiOutputDevice> output; // sendLock
    bool outputClosing = false;                               // sendLock
    std::list<PendingSend> pendingSends;                      // bufferLock
    std::atomic<bool> outputOpen { false };

    midi::MidiInputParser parser; // receive thread only
};
