/*
 * Chooses the transfer implementation. getCurrent returns a test replacement when one is set,
 * otherwise a function-local static. That static's transfers each return 1, and it never reports a
 * running transfer.
 */
#include "app/InstrumentTransfers.h"

#include <utility>

namespace x58064_menu
{
namespace
{
// Placeholder until the communication manager is connected: every transfer fails at once.
class UnconnectedTransfers final : public InstrumentTransfers
{
public:
    int receiveLibrary (x58064_data::LibraryData&) override { return 1; }
    int writeLibrary (x58064_data::LibraryData&) override { return 1; }
    int receiveSelectedPrograms (const std::vector<int>&, x58064_data::LibraryData&) override { return 1; }
    int writeSelectedPrograms (const std::vector<int>&, x58064_data::LibraryData&) override { return 1; }
    int receiveSelectedSamples (const std::vector<int>&, x58064_data::LibraryData&) override { return 1; }
    int transmitSelectedSamples (const std::vector<int>&, x58064_data::LibraryData&) override { return 1; }
    bool isTransferRunning() const override { return false; }
};

InstrumentTransfers* replacement = nullptr;
} // namespace

InstrumentTransfers& InstrumentTransfers::getCurrent()
{
    static UnconnectedTransfers applicationTransfers;
    // The replacement is looked up at every call, so a change through setForTesting takes effect
    // for the next caller.
    return replacement != nullptr ? *replacement : applicationTransfers;
}

InstrumentTransfers* InstrumentTransfers::setForTesting (InstrumentTransfers* transfers)
{
    // std::exchange stores the new pointer and returns the old one, so a test can put it back
    // afterwards.
    return std::exchange (replacement, transfers);
}
} // namespace x58064_menu
