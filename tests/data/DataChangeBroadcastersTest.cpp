/*
 * Tests the three data-change broadcasters. notifyChange only queues a notice, and listeners hear
 * of it when pumpMessages runs the message loop. Observers registers one counting object with all
 * three broadcasters on construction and removes it on destruction. Its counts therefore show
 * which broadcaster fired and how many calls arrived.
 */
#include "data/DataChangeBroadcasters.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
struct Observers : data::ProgramDataChangeObserver, data::SampleDataChangeObserver, data::PresetDataChangeBroadcasterObserver
{
    Observers()
    {
        data::ProgramDataChangeBroadcaster::getInstance()->addListener (this);
        data::SampleDataChangeBroadcaster::getInstance()->addListener (this);
        data::PresetDataChangeBroadcaster::getInstance()->addListener (this);
    }
    ~Observers() override
    {
        data::ProgramDataChangeBroadcaster::getInstance()->removeListener (this);
        data::SampleDataChangeBroadcaster::getInstance()->removeListener (this);
        data::PresetDataChangeBroadcaster::getInstance()->removeListener (this);
    }
    void programDataChanged() override { ++programs; }
    void sampleDataChanged() override { ++samples; }
    void presetDataChanged() override { ++presets; }
    int programs = 0, samples = 0, presets = 0;
};

TEST (DataChangeBroadcasters, AnnouncementsWithinOneMessageGiveOneCall)
{
    Observers observers;
    // Three notices before a single pump are merged into one call.
    for (int i = 0; i < 3; ++i)
        data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    data::PresetDataChangeBroadcaster::getInstance()->notifyChange();
    EXPECT_EQ (observers.programs, 0); // later, on the message thread
    testsupport::pumpMessages();
    EXPECT_EQ (observers.programs, 1);
    EXPECT_EQ (observers.samples, 0); // each broadcaster tells only its own observers
    EXPECT_EQ (observers.presets, 1);

    // Notices separated by pumps are each delivered, so the program count goes from 1 to 3.
    data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    testsupport::pumpMessages();
    data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    testsupport::pumpMessages();
    EXPECT_EQ (observers.programs, 3);
}

TEST (DataChangeBroadcasters, PendingNoticeDiesWithTheBroadcaster)
{
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    // The broadcaster is reset while its notice is still queued. The observer registers afterwards
    // and receives nothing when messages are pumped.
    data::SampleDataChangeBroadcaster::resetInstanceForTesting();
    Observers observers;
    testsupport::pumpMessages();
    EXPECT_EQ (observers.samples, 0);
}
} // namespace
