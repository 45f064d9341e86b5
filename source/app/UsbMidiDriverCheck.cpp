/*
 * Decides whether a MIDI transfer may use the given ports by comparing the drivers behind them
 * with the maker's driver identifiers. checkUsbMidiDriver takes the identity source in use, which
 * here is the ALSA one unless a test replaced it. That source reports no identifiers, so on this
 * platform the check passes without a dialog.
 */
#include "app/UsbMidiDriverCheck.h"

#include "application/CQLXResource.h"
#include "midi/MidiDeviceManager.h"
#include "ui/AlertDialog.h"

namespace x58064_menu
{
namespace
{
// ALSA names its clients and ports but knows nothing of the USB driver behind them.
class AlsaDriverIdentities final : public MidiDriverIdentitySource
{
public:
    bool reportsDriverIdentities() const override { return false; }
    std::optional<MidiDriverIdentity> getInputIdentity (int) override { return std::nullopt; }
    std::optional<MidiDriverIdentity> getOutputIdentity (int) override { return std::nullopt; }
};

// The output is read only when the input matches. An identity that cannot be read counts as
// another driver.
bool belongsToMakerDriver (MidiDriverIdentitySource& source, int inputDeviceIndex, int outputDeviceIndex)
{
    const auto input = source.getInputIdentity (inputDeviceIndex);
    if (! input || ! (*input == makerDriverInput))
        return false;
    const auto output = source.getOutputIdentity (outputDeviceIndex);
    return output && *output == makerDriverOutput;
}
} // namespace

MidiDriverIdentitySource& MidiDriverIdentitySource::getCurrent()
{
    // Created on the first call and kept for the rest of the program.
    static AlsaDriverIdentities platformSource;
    return replacementOr (platformSource);
}

bool checkUsbMidiDriver (int inputDeviceIndex, int outputDeviceIndex)
{
    if (inputDeviceIndex < 0 || outputDeviceIndex < 0)
        return true;

    auto& source = MidiDriverIdentitySource::getCurrent();
    if (! source.reportsDriverIdentities() || belongsToMakerDriver (source, inputDeviceIndex, outputDeviceIndex))
        return true;

    // Reached only for a foreign or unreadable driver; the answer is true only for OK.
    return AlertDialog().showOkCancel (CQLXResource::GetLocalizableString ("MidiCommunicationErrorZantUsbMidiDriverTitle"),
                                       CQLXResource::GetLocalizableString ("MidiCommunicationErrorZantUsbMidiDriver"));
}

bool checkUsbMidiDriver()
{
    auto& deviceManager = *midi::MidiDeviceManager::getInstance();
    return checkUsbMidiDriver (deviceManager.getInputPortIndex(), deviceManager.getOutputPortIndex());
}
} // namespace x58064_menu
