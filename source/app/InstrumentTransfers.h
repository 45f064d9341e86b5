#pragma once

#include "data/LibraryData.h"

#include <vector>

namespace x58064_menu
{
// The transfers the MIDI commands start. Each runs one process behind the modal progress dialog,
// which shows how it ended, and returns 0 when it succeeded and 1 otherwise (failure, time-out or
// cancel). A receive fills the destination only; a send reads the source in place. Item numbers
// are taken in the order given. Message thread only.
class InstrumentTransfers
{
public:
    virtual ~InstrumentTransfers() = default;

    virtual int receiveLibrary (x58064_data::LibraryData& destination) = 0;
    virtual int writeLibrary (x58064_data::LibraryData& source) = 0;
    virtual int receiveSelectedPrograms (const std::vector<int>& numbers, x58064_data::LibraryData& destination) = 0;
    virtual int writeSelectedPrograms (const std::vector<int>& numbers, x58064_data::LibraryData& source) = 0;
    virtual int receiveSelectedSamples (const std::vector<int>& numbers, x58064_data::LibraryData& destination) = 0;
    virtual int transmitSelectedSamples (const std::vector<int>& numbers, x58064_data::LibraryData& source) = 0;

    // Whether one of these transfers is running now.
    virtual bool isTransferRunning() const = 0;

    // The transfers in use: the communication manager's unless a test replaced them.
    static InstrumentTransfers& getCurrent();

    // Test-only: the transfers to use from now on (nullptr: the communication manager's again).
    // Returns the previous replacement.
    static InstrumentTransfers* setForTesting (InstrumentTransfers* transfers);
};
} // namespace x58064_menu
