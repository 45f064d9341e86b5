/*
 * Wraps a platform MIDI driver as one input port, one output port and a listener list, with every
 * driver notice handled on a single receive thread that Create starts and Close ends. Opening a
 * port is refused unless that thread runs, because the input's lent buffers and the output's
 * finished long sends come back only through it. bufferLock guards the lent-buffer count, the
 * pending sends, the closing flag and the parser-reset flag, which both sides touch. sendLock
 * keeps sends apart from closing the output, portLock keeps opens and closes apart, and
 * listenerLock keeps listener changes apart from dispatch. Received bytes go through the parser,
 * which calls back shortMessage, exclusiveData and exclusiveMessage to reach the listeners.
 */
#include "midi/CQLXMidi.h"

#include "midi/InstrumentIdentity.h"

#include <cstdio>

using platform::midi::MidiHeader;
using platform::midi::MidiInputDevice;
using platform::midi::MidiNotice;
using platform::midi::MidiOutputDevice;
using platform::midi::MidiResult;

// The parser's buffer is sized to the largest message the instrument sends.
CQLXMidi::CQLXMidi (platform::midi::MidiDriver& driverToUse)
    : driver (driverToUse), parser (static_cast<std::size_t> (instrument::largestMessageBytes))
{
}

// The port closes do nothing for ports that are not open. When ports are open they run before
// Close posts quit, so the receive thread is still there to hand their buffers back.
CQLXMidi::~CQLXMidi()
{
    MidiOutClose();
    MidiInClose();
    Close();
}

void CQLXMidi::Trace (const char*, const char*) {}

//==============================================================================
bool CQLXMidi::Create (const juce::String&)
{
    // A second Create while the thread exists returns true without starting another thread.
    if (receiveThread.joinable())
        return true;

    // running is set before the thread starts so its loop does not end at once. It is cleared on
    // failure so that later opens are refused.
    running = true;
    try
    {
        receiveThread = std::thread ([this] { ThreadProc(); });
    }
    catch (const std::system_error&)
    {
        running = false;
        Trace ("CQLXMidi::Create() - %s", "Faild to create thread.");
        return false;
    }
    return true;
}

bool CQLXMidi::Close()
{
    if (receiveThread.joinable())
    {
        // Open ports hand their buffers and sent messages back through this thread, so they are
        // closed while it still runs; afterwards they could never be closed.
        MidiOutClose();
        MidiInClose();

        // The quit notice makes ThreadProc clear running and leave its loop; join waits for that.
        MidiNotice quit;
        quit.kind = MidiNotice::Kind::quit;
        notices.post (quit);
        receiveThread.join();
    }
    return true;
}

// Handles one notice per pass. All listener calls for received data and for finished sends
// therefore happen on this thread.
void CQLXMidi::ThreadProc()
{
    while (running)
    {
        const auto notice = notices.waitForNext();
        switch (notice.kind)
        {
            case MidiNotice::Kind::shortData: ReceiveShortData (notice.packedMessage); break;
            case MidiNotice::Kind::longData: ReceiveLongData (*notice.header); break;
            case MidiNotice::Kind::inputLost: ReceiveLoss(); break;
            case MidiNotice::Kind::outputDone: SendComplete (*notice.header); break;
            case MidiNotice::Kind::quit: running = false; break;
        }
    }
}

//==============================================================================
std::vector<platform::midi::MidiDeviceInfo> CQLXMidi::GetMidiInDevices() { return driver.getInputDevices(); }
std::vector<platform::midi::MidiDeviceInfo> CQLXMidi::GetMidiOutDevices() { return driver.getOutputDevices(); }
int CQLXMidi::GetMidiInNumDevs() { return static_cast<int> (GetMidiInDevices().size()); }
int CQLXMidi::GetMidiOutNumDevs() { return static_cast<int> (GetMidiOutDevices().size()); }

namespace
{
// An out-of-range number prints the failure text to standard output and yields an empty name.
juce::String nameAt (const std::vector<platform::midi::MidiDeviceInfo>& devices, int deviceNumber, const char* failure)
{
    if (deviceNumber < 0 || deviceNumber >= static_cast<int> (devices.size()))
    {
        std::printf ("%s", failure);
        return {};
    }
    return devices[static_cast<size_t> (deviceNumber)].name;
}
} // namespace

juce::String CQLXMidi::GetMidiInDevName (int deviceNumber)
{
    return nameAt (GetMidiInDevices(), deviceNumber, "Faild to midiInGetDevCaps()\n");
}

juce::String CQLXMidi::GetMidiOutDevName (int deviceNumber)
{
    return nameAt (GetMidiOutDevices(), deviceNumber, "Faild to midiOutGetDevCaps()\n");
}

bool CQLXMidi::MidiInOpenByName (const juce::String& name)
{
    // A negative result means no device has that name, and the open is then not tried.
    const auto deviceNumber = platform::midi::findDeviceByName (GetMidiInDevices(), name);
    return deviceNumber >= 0 && MidiInOpen (deviceNumber);
}

bool CQLXMidi::MidiOutOpenByName (const juce::String& name)
{
    const auto deviceNumber = platform::midi::findDeviceByName (GetMidiOutDevices(), name);
    return deviceNumber >= 0 && MidiOutOpen (deviceNumber);
}

//==============================================================================
bool CQLXMidi::MidiInOpen (int deviceNumber)
{
    const std::lock_guard<std::mutex> portGuard (portLock);

    if (inputOpen)
    {
        Trace ("CQLXMidi::MidiInOpen() - %s", "MIDI IN already opened.");
        return false;
    }
    if (deviceNumber < 0 || deviceNumber >= GetMidiInNumDevs())
    {
        Trace ("CQLXMidi::MidiInOpen() - %s", "Not found MIDI IN device.");
        return false;
    }

    // Without the receive thread nobody would take the buffers back.
    std::unique_ptr<MidiInputDevice> device;
    if (! running || MidiInputDevice::open (driver, deviceNumber, notices, device) != MidiResult::ok)
    {
        Trace ("CQLXMidi::MidiInOpen() - %s", "Faild to midiInOpen()");
        return false;
    }

    // All input buffers share one allocation, and each header points at its slice. With, say, four
    // buffers of 256 bytes, buffer 2 starts at byte 512.
    inputBlocks.assign (static_cast<size_t> (inputBufferCount) * inputBufferSize, 0);
    {
        // Held because ReceiveLongData reads the device, the closing flag, the reset flag and the
        // count on the receive thread.
        const std::lock_guard<std::mutex> guard (bufferLock);
        input = std::move (device);
        closing = false;
        parserNeedsReset = true;
        buffersLent = 0;

        for (int i = 0; i < inputBufferCount; ++i)
        {
            auto& header = inputHeaders[static_cast<size_t> (i)];
            header = MidiHeader {};
            header.data = inputBlocks.data() + static_cast<size_t> (i) * inputBufferSize;
            header.bufferLength = inputBufferSize;
            if (input->addBuffer (header) != MidiResult::ok)
                break;
            ++buffersLent;
        }
    }

    // Buffers already lent are still out, so shutDownInput waits for them. inputOpen is still
    // false here, which is why it is called directly.
    if (buffersLent < inputBufferCount)
    {
        Trace ("CQLXMidi::MidiInOpen() - %s", "Faild to midiInAddBuffer()");
        shutDownInput();
        return false;
    }

    if (input->start() != MidiResult::ok)
    {
        Trace ("CQLXMidi::MidiInOpen() - %s", "Faild to midiInStart()");
        shutDownInput();
        return false;
    }

    inputOpen = true;
    return true;
}

void CQLXMidi::MidiInClose()
{
    const std::lock_guard<std::mutex> portGuard (portLock);
    if (! inputOpen)
        return;
    shutDownInput();
    inputOpen = false;
}

// Expects an input device and a running receive thread. The wait below ends only when
// ReceiveLongData has taken back every lent buffer.
void CQLXMidi::shutDownInput()
{
    if (input->stop() != MidiResult::ok)
        Trace ("CQLXMidi::MidiInClose() - %s", "Faild to midiInStop()");

    {
        const std::lock_guard<std::mutex> guard (bufferLock);
        // Set before the reset so that ReceiveLongData neither parses nor re-lends the buffers the
        // reset returns.
        closing = true;
    }

    if (input->reset() != MidiResult::ok)
        Trace ("CQLXMidi::MidiInClose() - %s", "Faild to midiInReset()");

    // Every buffer comes back through the receive thread, which lets go of it here.
    {
        std::unique_lock<std::mutex> guard (bufferLock);
        bufferReturned.wait (guard, [this] { return buffersLent == 0; });
    }

    input->close();
    {
        const std::lock_guard<std::mutex> guard (bufferLock);
        input.reset();
    }
    // shrink_to_fit releases the memory as well as the contents.
    inputBlocks.clear();
    inputBlocks.shrink_to_fit();
}

bool CQLXMidi::MidiOutOpen (int deviceNumber)
{
    const std::lock_guard<std::mutex> portGuard (portLock);

    if (outputOpen)
    {
        Trace ("CQLXMidi::MidiOutOpen() - %s", "MIDI OUT already opened.");
        return false;
    }
    if (deviceNumber < 0 || deviceNumber >= GetMidiOutNumDevs())
    {
        Trace ("CQLXMidi::MidiOutOpen() - %s", "Not found MIDI OUT device.");
        return false;
    }

    std::unique_ptr<MidiOutputDevice> device;
    if (! running || MidiOutputDevice::open (driver, deviceNumber, notices, device) != MidiResult::ok)
    {
        Trace ("CQLXMidi::MidiOutOpen() - %s", "Faild to midiOutOpen()");
        return false;
    }

    // Taken so that Out and ShortOut never see the new device without the cleared closing flag.
    const std::lock_guard<std::mutex> guard (sendLock);
    output = std::move (device);
    outputClosing = false;
    outputOpen = true;
    return true;
}

void CQLXMidi::MidiOutClose()
{
    const std::lock_guard<std::mutex> portGuard (portLock);
    if (! outputOpen)
        return;

    {
        // From here on sends are refused; one that is under way has finished.
        const std::lock_guard<std::mutex> guard (sendLock);
        outputClosing = true;
    }

    // What is still queued comes back unsent, through the receive thread.
    output->reset();
    {
        std::unique_lock<std::mutex> guard (bufferLock);
        // SendComplete removes each returned send and wakes this wait.
        bufferReturned.wait (guard, [this] { return pendingSends.empty(); });
    }

    // Held so that no send can reach the device while it is closed and dropped.
    const std::lock_guard<std::mutex> guard (sendLock);
    if (output->close() != MidiResult::ok)
        Trace ("CQLXMidi::MidiOutClose() - %s", "Faild to midiOutClose()");
    output.reset();
    outputOpen = false;
}

//==============================================================================
std::unique_lock<std::mutex> CQLXMidi::lockListenersForChange()
{
    // The counter rises before blocking, so callListeners yields to this change. For example, with
    // one change waiting the count is 1 and dispatch spins until this call holds the lock.
    ++listenerChangesWaiting;
    std::unique_lock<std::mutex> guard (listenerLock);
    --listenerChangesWaiting;
    return guard;
}

// Because dispatch holds the same lock, a listener removed here is not called again once
// RemoveListener returns.
void CQLXMidi::AddListener (CQLXMidiListener* listener)
{
    const auto guard = lockListenersForChange();
    listeners.push_back (listener);
}

void CQLXMidi::RemoveListener (CQLXMidiListener* listener)
{
    const auto guard = lockListenersForChange();
    const auto found = std::find (listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase (found);
}

void CQLXMidi::ClearListeners()
{
    const auto guard = lockListenersForChange();
    listeners.clear();
}

template <typename Call>
void CQLXMidi::callListeners (Call&& call)
{
    // A thread waiting to change the list goes first, so that a stream of messages cannot keep
    // it waiting.
    while (listenerChangesWaiting.load() > 0)
        std::this_thread::yield();

    const std::lock_guard<std::mutex> guard (listenerLock);
    for (auto* listener : listeners)
        call (*listener);
}

//==============================================================================
bool CQLXMidi::Send (const CQLXMidiMessage& message)
{
    // Meta or empty messages become the short message 0,0,0. A first byte of 0xF0 goes out as a
    // long message, and anything else as status with two data bytes.
    if (message.IsMeta() || message.GetLength() == 0)
        return ShortOut (0, 0, 0);
    if (*message.GetData() == 0xF0)
        return Out (message.GetLength(), message.GetData());
    return ShortOut (message.GetStatus(), message.GetData1(), message.GetData2());
}

bool CQLXMidi::Out (std::uint32_t length, const std::uint8_t* bytes)
{
    const std::lock_guard<std::mutex> sendGuard (sendLock);
    if (output == nullptr || outputClosing || length == 0)
        return false;

    // Pending sends live in a std::list, so each header keeps its address while the driver holds
    // it. SendComplete finds the entry by that address.
    std::list<PendingSend>::iterator pending;
    {
        const std::lock_guard<std::mutex> guard (bufferLock);
        // Only the insertion needs bufferLock: the receive thread removes entries, while sendLock
        // keeps other senders away from this one.
        pending = pendingSends.emplace (pendingSends.end());
    }
    pending->bytes.assign (bytes, bytes + length);
    pending->header.data = pending->bytes.data();
    pending->header.bufferLength = length;

    if (output->sendLongMessage (pending->header) != MidiResult::ok)
    {
        Trace ("CQLXMidi::Out() - %s", "Faild to midiOutLongMsg()");
        const std::lock_guard<std::mutex> guard (bufferLock);
        // A send the driver refused never comes back through the receive thread, so its entry is
        // removed here.
        pendingSends.erase (pending);
        return false;
    }
    return true;
}

bool CQLXMidi::IsSending()
{
    const std::lock_guard<std::mutex> guard (bufferLock);
    return ! pendingSends.empty();
}

bool CQLXMidi::ShortOut (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::lock_guard<std::mutex> sendGuard (sendLock);
    if (output == nullptr || outputClosing)
        return false;
    // Status goes in the low byte, then data1, then data2: 0x90, 0x3C, 0x64 packs to 0x643C90.
    output->sendShortMessage (static_cast<std::uint32_t> (status) | static_cast<std::uint32_t> (data1) << 8
                              | static_cast<std::uint32_t> (data2) << 16);
    return true;
}

//==============================================================================
void CQLXMidi::ReceiveShortData (std::uint32_t packedMessage)
{
    // Short data that arrives when no input is open is dropped.
    if (! inputOpen)
        return;

    const std::uint8_t bytes[] = { static_cast<std::uint8_t> (packedMessage & 0xFF),
                                   static_cast<std::uint8_t> ((packedMessage >> 8) & 0xFF),
                                   static_cast<std::uint8_t> ((packedMessage >> 16) & 0xFF) };
    // The status byte alone sets the length, so unused trailing bytes of the packed word are not
    // passed on.
    shortMessage (CQLXMidiMessage (bytes, static_cast<std::uint32_t> (midi::MidiInputParser::shortMessageLength (bytes[0]))));
}

void CQLXMidi::ReceiveLongData (MidiHeader& header)
{
    // The flags are read under the lock, but parsing runs outside it so that listeners are never
    // called with bufferLock held.
    bool closingNow = false;
    {
        const std::lock_guard<std::mutex> guard (bufferLock);
        closingNow = closing;
        if (parserNeedsReset)
            parser.reset();
        parserNeedsReset = false;
    }

    // What the reset of a closing input hands back is not read any more.
    if (! closingNow && header.bytesRecorded > 0)
        parser.parse (header.data, header.bytesRecorded, *this);

    // A buffer is lent again unless the input is closing or re-lending fails. Otherwise it counts
    // as returned, and shutDownInput is woken.
    bool finished = true;
    {
        const std::lock_guard<std::mutex> guard (bufferLock);
        if (! closing && input != nullptr && input->addBuffer (header) == MidiResult::ok)
            finished = false;
        else
            --buffersLent;
    }
    if (finished)
        bufferReturned.notify_all();
}

void CQLXMidi::ReceiveLoss()
{
    // The exclusive message in progress has a hole: it is dropped, never reported.
    parser.reset();
}

void CQLXMidi::SendComplete (MidiHeader& header)
{
    // Sends that the output's reset aborted reach the listeners only by being removed, never as
    // completions.
    if (! header.aborted)
        callListeners ([this, length = header.bufferLength] (CQLXMidiListener& listener) { listener.OnSendComplete (this, length); });

    {
        const std::lock_guard<std::mutex> guard (bufferLock);
        pendingSends.remove_if ([&header] (const PendingSend& pending) { return &pending.header == &header; });
    }
    bufferReturned.notify_all();
}

void CQLXMidi::shortMessage (const CQLXMidiMessage& message)
{
    callListeners ([this, &message] (CQLXMidiListener& listener) { listener.OnShortMessage (this, message); });
}

void CQLXMidi::exclusiveData (int count, const std::uint8_t* bytes)
{
    callListeners ([this, count, bytes] (CQLXMidiListener& listener) { listener.OnSysExData (this, count, bytes); });
}

void CQLXMidi::exclusiveMessage (int count, const std::uint8_t* bytes, const CQLXMidiMessage& message)
{
    // Each listener gets the raw bytes first and then the whole message, both within one call of
    // the lambda.
    callListeners ([this, count, bytes, &message] (CQLXMidiListener& listener) {
        listener.OnSysExData (this, count, bytes);
        listener.OnSysEx (this, message);
    });
}
