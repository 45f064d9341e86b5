#pragma once

#include "data/ListenerHolder.h"
#include "data/Singleton.h"
#include "midi/CQLXMidi.h"
#include "midi/MidiDeviceScanner.h"
#include "midi/ReplySync.h"
#include "platform/midi/MidiEnvironment.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace midi
{
class MidiDeviceManagerListener
{
public:
    virtual ~MidiDeviceManagerListener() = default;

    // After every finished search, found or not; on the message thread.
    virtual void deviceScanFinished() {}
};

// Owns the MIDI connection to the instrument: the port layer, the choice of the input and output
// to open (the pair the instrument search found, or two ports named in the preferences), and the
// search itself. Everything but the port layer's own calls runs on the message thread.
class MidiDeviceManager : public Singleton<MidiDeviceManager>,
                          public ListenerHolder<MidiDeviceManagerListener>,
                          public juce::DeletedAtShutdown,
                          private MidiDeviceScannerListener
{
public:
    // The environment given to setEnvironmentForNewInstances, else the system's.
    MidiDeviceManager();
    explicit MidiDeviceManager (platform::midi::MidiEnvironment& environment);
    ~MidiDeviceManager() override;

    // For tests: the environment of managers created from now on (null: the system's).
    static void setEnvironmentForNewInstances (platform::midi::MidiEnvironment* environment);

    // False from the start of a search until its end; a quit waits for it.
    static bool isScanIdle() noexcept { return scanIdle; }

    // Opens the input and output; true when both are open. In automatic mode, before any search
    // has finished, it starts one and answers false.
    bool openPorts();
    void closePorts();
    bool arePortsOpen() const noexcept { return portsOpen; }

    void startScan();

    // Automatic mode: whether the last search found the instrument; manual mode: always true.
    bool isDeviceFound() const;

    // The device numbers that openPorts opens now, -1 when there is none.
    int getInputPortIndex();
    int getOutputPortIndex();

    void setAutoScan (bool shouldSearch) { autoScan = shouldSearch; }
    bool isAutoScan() const noexcept { return autoScan; }
    void setInputPortName (const juce::String& name) { manualInputName = name; }
    void setOutputPortName (const juce::String& name) { manualOutputName = name; }

    // The instrument's identity codes, set once at start-up; -1 for the member code takes any.
    void setTargetFamilyCode (int code) { targetFamilyCode = code; }
    void setTargetMemberCode (int code) { targetMemberCode = code; }
    int getTargetFamilyCode() const noexcept { return targetFamilyCode; }
    int getTargetMemberCode() const noexcept { return targetMemberCode; }

    // Held by the progress dialog across a transfer; no other code takes it.
    std::mutex& getTransferLock() noexcept { return transferLock; }

    // The port layer, for the communication tasks' listeners and sends.
    CQLXMidi& getMidi() noexcept { return midi; }

    // Whether the instrument owes a reply, and the port's messages, for the communication tasks.
    x58064_midi::ReplySync& getReplySync() noexcept { return replies; }

    MidiDeviceScanner& getScanner() noexcept { return scanner; }

    // The driver, ports and clock this manager works with.
    platform::midi::MidiEnvironment& getEnvironment() noexcept { return environment; }

private:
    void scanFinished() override;

    // The device number of a port found by the search, which a device plugged in or out meanwhile
    // may have moved: where the same device (identifier and name) is now, else its position if the
    // name still stands there, else wherever the name is now, else where its identifier is.
    static int locate (const std::vector<platform::midi::MidiDeviceInfo>& devices, int position,
                       const platform::midi::MidiDeviceInfo& device);

    static inline bool scanIdle = true;
    static inline platform::midi::MidiEnvironment* environmentForNewInstances = nullptr;

    platform::midi::MidiEnvironment& environment;
    MidiDeviceScanner scanner;
    CQLXMidi midi;
    x58064_midi::ReplySync replies { midi };

    bool portsOpen = false;
    bool autoScan = true;
    bool scanDone = false;
    int targetFamilyCode = -1;
    int targetMemberCode = -1;
    juce::String manualInputName, manualOutputName;
    std::mutex transferLock;
};
} // namespace midi
