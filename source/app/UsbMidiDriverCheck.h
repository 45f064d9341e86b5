#pragma once

#include "data/TestReplaceable.h"

#include <cstdint>
#include <optional>

namespace x58064_menu
{
// The identifiers a USB-MIDI port's driver reports.
struct MidiDriverIdentity
{
    std::uint16_t manufacturerId = 0;
    std::uint16_t productId = 0;

    bool operator== (const MidiDriverIdentity& other) const noexcept
    {
        return manufacturerId == other.manufacturerId && productId == other.productId;
    }
};

// The maker's USB-MIDI driver: the identifiers of its input and of its output port.
inline constexpr MidiDriverIdentity makerDriverInput { 0x5a4e, 0x0581 };
inline constexpr MidiDriverIdentity makerDriverOutput { 0x5a4e, 0x0582 };

// Tells which driver a MIDI port by device number belongs to.
class MidiDriverIdentitySource : public TestReplaceable<MidiDriverIdentitySource>
{
public:
    virtual ~MidiDriverIdentitySource() = default;

    // False on a platform whose ports report no such identifiers (ALSA): the check then passes.
    virtual bool reportsDriverIdentities() const = 0;

    // The identifiers of an input or output device; none when they cannot be read.
    virtual std::optional<MidiDriverIdentity> getInputIdentity (int deviceIndex) = 0;
    virtual std::optional<MidiDriverIdentity> getOutputIdentity (int deviceIndex) = 0;

    // The source in use: this platform's unless a test replaced it.
    static MidiDriverIdentitySource& getCurrent();
};

// Whether a transfer over the given ports may go on. It passes when either port is missing (a
// negative number: nothing to check), when the platform reports no driver identifiers, and when
// both ports belong to the maker's driver. Otherwise the driver warning asks (OK and Cancel, under
// the modal-dialog launch rule): true only for OK.
bool checkUsbMidiDriver (int inputDeviceIndex, int outputDeviceIndex);

// The same for the ports the device manager opens now.
bool checkUsbMidiDriver();
} // namespace x58064_menu
