/*
 * Ties the port layer and the instrument scanner to one environment, and decides which device
 * numbers to open. In automatic mode, openPorts needs a finished search. Its first call starts
 * one. scanFinished records the end and tells listeners, after which getInputPortIndex and
 * getOutputPortIndex map the found ports onto the current device lists through locate. In manual
 * mode the ports are looked up by the names from the preferences.
 */
#include "midi/MidiDeviceManager.h"

namespace midi
{
namespace
{
constexpr int searchTimeoutMs = 1500;

platform::midi::MidiEnvironment& chooseEnvironment (platform::midi::MidiEnvironment* given)
{
    return given != nullptr ? *given : platform::midi::getSystemMidiEnvironment();
}
} // namespace

MidiDeviceManager::MidiDeviceManager() : MidiDeviceManager (chooseEnvironment (environmentForNewInstances)) {}

MidiDeviceManager::MidiDeviceManager (platform::midi::MidiEnvironment& environmentToUse)
    : environment (environmentToUse), scanner (environment.ports, environment.clock), midi (environment.driver)
{
    midi.Create ("MidiDevice");
    scanner.addListener (this);
}

MidiDeviceManager::~MidiDeviceManager()
{
    scanner.removeListener (this);
    closePorts();
    midi.Close();
    // The listener was removed above, so the running search's end never reaches scanFinished;
    // without this, isScanIdle would stay false.
    if (scanner.isScanning())
        scanIdle = true;
}

void MidiDeviceManager::setEnvironmentForNewInstances (platform::midi::MidiEnvironment* environmentToUse)
{
    environmentForNewInstances = environmentToUse;
}

int MidiDeviceManager::locate (const std::vector<platform::midi::MidiDeviceInfo>& devices, int position,
                               const platform::midi::MidiDeviceInfo& device)
{
    if (position < 0)
        return -1;

    const auto withIdentifier = [&] (bool nameToo) {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].identifier == device.identifier && (! nameToo || devices[i].name == device.name))
                return static_cast<int> (i);
        return -1;
    };

    if (const auto same = withIdentifier (true); same >= 0)
        return same;
    // Example: the search found input "A" at position 2; if "A" still stands at 2 but with a new
    // identifier, 2 is kept.
    if (position < static_cast<int> (devices.size()) && devices[static_cast<size_t> (position)].name == device.name)
        return position;
    if (const auto named = platform::midi::findDeviceByName (devices, device.name); named >= 0)
        return named;
    // The name changed: a device of the same name arrived, and both got numbers.
    return device.identifier.isNotEmpty() ? withIdentifier (false) : -1;
}

int MidiDeviceManager::getInputPortIndex()
{
    if (! autoScan)
        return platform::midi::findDeviceByName (midi.GetMidiInDevices(), manualInputName);
    // Until a search has finished there are no found ports to map, so nothing is opened.
    if (! scanDone)
        return -1;
    const auto found = scanner.getFoundPorts();
    return locate (midi.GetMidiInDevices(), found.inputPosition, found.input);
}

int MidiDeviceManager::getOutputPortIndex()
{
    if (! autoScan)
        return platform::midi::findDeviceByName (midi.GetMidiOutDevices(), manualOutputName);
    if (! scanDone)
        return -1;
    const auto found = scanner.getFoundPorts();
    return locate (midi.GetMidiOutDevices(), found.outputPosition, found.output);
}

bool MidiDeviceManager::isDeviceFound() const
{
    return ! autoScan || scanner.isFound();
}

bool MidiDeviceManager::openPorts()
{
    if (portsOpen)
        return true;

    if (autoScan && ! scanDone)
    {
        startScan();
        return false;
    }

    const auto inputNumber = getInputPortIndex();
    // The input opens first; when it fails, nothing has been opened.
    if (inputNumber < 0 || ! midi.MidiInOpen (inputNumber))
        return false;

    const auto outputNumber = getOutputPortIndex();
    if (outputNumber < 0 || ! midi.MidiOutOpen (outputNumber))
    {
        // Closes the input again, so a failed call never leaves one port open while portsOpen is
        // false.
        midi.MidiInClose();
        return false;
    }

    portsOpen = true;
    return true;
}

void MidiDeviceManager::closePorts()
{
    if (! portsOpen)
        return;
    // listenAgain comes after ClearListeners, so what replies registers with the port survives the
    // clearing.
    midi.ClearListeners();
    replies.listenAgain();
    midi.MidiInClose();
    midi.MidiOutClose();
    portsOpen = false;
}

void MidiDeviceManager::startScan()
{
    scanDone = false;
    scanIdle = false;
    // The timeout must be set before startScan, which copies it when a search starts. If a search
    // already runs, startScan does nothing, and that search's end sets scanDone.
    scanner.setTimeout (searchTimeoutMs);
    scanner.startScan (targetFamilyCode, targetMemberCode);
}

void MidiDeviceManager::scanFinished()
{
    scanDone = true;
    scanIdle = true;
    callListeners ([] (MidiDeviceManagerListener& listener) { listener.deviceScanFinished(); });
}
} // namespace midi
