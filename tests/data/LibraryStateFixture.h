#pragma once

#include "application/CurrentData.h"
#include "application/DocumentStateFixture.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"

namespace testsupport
{
// A fresh data centre, fresh current items and selections, a fresh undo history.
struct LibraryStateFixture : DocumentStateFixture
{
    void SetUp() override { resetLibraryState(); }
    void TearDown() override { resetLibraryState(); }

    static void resetLibraryState()
    {
        resetSharedStateForTesting();
        pumpMessages(); // nothing left over for the next test
    }

    static x58064_data::LibraryData& library() { return x58064_data::DataCenter::getInstance()->library; }
};

// Counts the notices of the program and sample broadcasters.
struct DataNoticeCounter : data::ProgramDataChangeObserver, data::SampleDataChangeObserver
{
    DataNoticeCounter()
    {
        data::ProgramDataChangeBroadcaster::getInstance()->addListener (this);
        data::SampleDataChangeBroadcaster::getInstance()->addListener (this);
    }
    ~DataNoticeCounter() override
    {
        data::ProgramDataChangeBroadcaster::getInstance()->removeListener (this);
        data::SampleDataChangeBroadcaster::getInstance()->removeListener (this);
    }
    void programDataChanged() override { ++programs; }
    void sampleDataChanged() override { ++samples; }

    // The notices delivered since the last call.
    std::pair<int, int> take()
    {
        pumpMessages();
        const auto result = std::make_pair (programs, samples);
        programs = samples = 0;
        return result;
    }

    int programs = 0, samples = 0;
};
} // namespace testsupport
