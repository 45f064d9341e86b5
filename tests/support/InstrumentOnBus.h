#pragma once

#include "midi/CQLXMidi.h"
#include "midi/InstrumentIdentity.h"
#include "midi/MidiDeviceManager.h"
#include "platform/midi/Clock.h"
#include "platform/midi/MidiEnvironment.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/EmulatedInstrument.h"

#include <atomic>

namespace testsupport
{
// A clock for tests of exchanges with the emulated instrument. Time stands still while anything is
// on its way (a request to the instrument, a reply to the port's listeners) and jumps ahead only
// when nothing can happen before the time asked for: to the next delayed reply, or to the end of
// the wait. A wait (or a pause) ends only once nothing is on its way. A five-second time-out passes
// in a few real milliseconds, no reply is ever late because a machine is slow, and a run repeats
// exactly however fast its threads run.
class SimulatedClock final : public platform::Clock
{
public:
    // Whether nothing is on its way; when the next delayed event is due; a nudge after time moved.
    std::function<bool()> isSettled = [] { return true; };
    std::function<std::optional<std::uint32_t>()> nextEvent = [] { return std::nullopt; };
    std::function<void()> timeAdvanced = [] {};

    std::uint32_t getMillisecondCounter() override { return now.load(); }

    // Like a wait that nothing ends: what is on its way arrives first, and a reply that falls due
    // meanwhile goes out at its time.
    void sleep (int milliseconds) override
    {
        sleeps.fetch_add (milliseconds);
        juce::WaitableEvent never;
        wait (never, milliseconds);
    }

    bool wait (juce::WaitableEvent& event, int milliseconds) override
    {
        const auto end = now.load() + static_cast<std::uint32_t> (milliseconds);
        bool signalled = false;
        for (;;)
        {
            // Whatever is on its way arrives before the wait ends, so that it ends the same way
            // however fast the threads run.
            while (! isSettled())
                signalled = event.wait (1) || signalled;
            if (signalled || event.wait (0))
                return true;

            const auto next = nextEvent();
            if (next && std::int32_t (*next - end) < 0)
            {
                advanceTo (*next);
                continue;
            }
            advanceTo (end);
            return event.wait (0);
        }
    }

    std::atomic<std::uint32_t> now { 100000 };
    std::atomic<int> sleeps { 0 }; // milliseconds slept in all

private:
    void advanceTo (std::uint32_t time)
    {
        if (std::int32_t (time - now.load()) > 0)
            now = time;
        timeAdvanced();
    }
};

// The emulated instrument on a virtual bus, and a device manager whose port is open on it; the
// clock above runs both. Tasks connect with x58064_midi::MidiConnection::of (manager).
struct InstrumentOnBus
{
    InstrumentOnBus()
    {
        manager.getMidi().AddListener (&counter);
        connect (manager, instrument);

        clock.isSettled = [this] { return isSettled(); };
        clock.nextEvent = [this] { return instrument.getNextReplyTime(); };
        clock.timeAdvanced = [this] { instrument.timeAdvanced(); };
    }

    // Points the device manager at the instrument's ports and opens them.
    static bool connect (midi::MidiDeviceManager& deviceManager, const EmulatedInstrument& emulated)
    {
        deviceManager.setTargetFamilyCode (instrument::familyCode);
        deviceManager.setAutoScan (false);
        deviceManager.setInputPortName (emulated.inputName);
        deviceManager.setOutputPortName (emulated.outputName);
        return deviceManager.openPorts();
    }

    ~InstrumentOnBus()
    {
        manager.closePorts();
        manager.getMidi().RemoveListener (&counter);
    }

    // Nothing sent and not yet heard by the instrument, nothing due or being sent by it, and
    // every byte it sent has reached every listener of the port.
    bool isSettled()
    {
        auto& port = manager.getMidi();
        if (port.IsSending() || instrument.hasWorkNow() || counter.bytesHeard.load() != instrument.getNumBytesSent())
            return false;
        port.RemoveListener (nullptr); // waits until the port has finished calling its listeners
        return true;
    }

    struct CountingListener : CQLXMidiListener
    {
        void OnSysExData (CQLXMidi*, int count, const std::uint8_t*) override { bytesHeard += count; }
        std::atomic<std::int64_t> bytesHeard { 0 };
    };

    platform::midi::VirtualMidiBus bus;
    SimulatedClock clock;
    platform::midi::MidiEnvironment environment { bus, bus, clock };
    EmulatedInstrument instrument { bus, clock };
    midi::MidiDeviceManager manager { environment };
    CountingListener counter;
};

// A device manager on a bus where no instrument answers and no port opens: a transfer run with it
// in automatic mode (as set here) ends with "not connected".
struct NoInstrument
{
    NoInstrument() { devices.setAutoScan (true); }

    platform::midi::VirtualMidiBus emptyBus;
    SimulatedClock clock;
    platform::midi::MidiEnvironment environment { emptyBus, emptyBus, clock };
    midi::MidiDeviceManager devices { environment };
};
} // namespace testsupport
