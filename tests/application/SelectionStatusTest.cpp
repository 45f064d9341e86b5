/*
 * Checks the three selection singletons: the program and sample lists start with item 0 selected
 * and the tab on the patterns page. Sample numbers keep the order the list gives. Program
 * listeners are told asynchronously, once per message-loop pass, however many times the selection
 * is set. Shared state is reset around every test, so each test starts from those defaults.
 */
#include "application/SelectionStatus.h"

#include "support/MessagePump.h"
#include "support/SharedState.h"

#include <gtest/gtest.h>

namespace
{
struct ProgramObserver : ui::SelectedProgramStatusObserver
{
    ProgramObserver() { ui::SelectedProgramStatus::getInstance()->addListener (this); }
    ~ProgramObserver() override
    {
        // Asks for the instance without creating one, so that if a reset has already removed it,
        // no fresh status is built just to unregister.
        if (auto* status = ui::SelectedProgramStatus::getInstanceWithoutCreating())
            status->removeListener (this);
    }
    void selectedProgramStatusChanged() override { ++calls; }
    int calls = 0;
};

struct SelectionStatusTest : ::testing::Test
{
    // Resetting on both sides keeps one test's selections and listeners from reaching the next.
    void SetUp() override { testsupport::resetSharedStateForTesting(); }
    void TearDown() override { testsupport::resetSharedStateForTesting(); }
};

TEST_F (SelectionStatusTest, ItemZeroIsSelectedBeforeAnyListReports)
{
    EXPECT_EQ (ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers(), std::vector<int> { 0 });
    EXPECT_EQ (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers(), std::vector<int> { 0 });
    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex(), ui::SelectedTabStatus::patternsPage);
    EXPECT_TRUE (ui::SelectedTabStatus::getInstance()->getSelectedTabName().isEmpty());
}

TEST_F (SelectionStatusTest, KeepsNumbersInTheOrderTheListGives)
{
    auto& samples = *ui::SelectedSampleStatus::getInstance();
    // The order is kept as given, not sorted, so index 0 is 7.
    samples.setSelectedSampleNumbers ({ 7, 3, 199 });
    EXPECT_EQ (samples.getNumSelectedSamples(), 3);
    EXPECT_EQ (samples.getSelectedSampleNumber (0), 7);
    EXPECT_EQ (samples.getSelectedSampleNumber (2), 199);
    EXPECT_EQ (samples.getSelectedSampleNumber (3), -1); // past the end: no number
    EXPECT_EQ (samples.getSelectedSampleNumber (-1), -1);

    samples.setSelectedSampleNumbers ({});
    EXPECT_EQ (samples.getNumSelectedSamples(), 0);
}

TEST_F (SelectionStatusTest, SameSelectionNotifiesOncePerMessage)
{
    // Constructed first so it is registered before any selection is set; setting an unchanged
    // selection still counts as a change.
    ProgramObserver observer;
    auto& programs = *ui::SelectedProgramStatus::getInstance();

    programs.setSelectedProgramNumbers ({ 2 });
    testsupport::pumpMessages();
    programs.setSelectedProgramNumbers ({ 2 }); // unchanged, still told
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 2);

    programs.setSelectedProgramNumbers ({ 4 });
    programs.setSelectedProgramNumbers ({ 4 });
    programs.setSelectedProgramNumbers ({ 5 });
    EXPECT_EQ (observer.calls, 2); // nothing before the message loop runs
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 3);
    EXPECT_EQ (programs.getSelectedProgramNumbers(), std::vector<int> { 5 });
}

TEST_F (SelectionStatusTest, TabStatusStoresIndexAndName)
{
    auto& tab = *ui::SelectedTabStatus::getInstance();
    // samplesPage has index 1, and the name is stored as given.
    tab.setSelectedTab (ui::SelectedTabStatus::samplesPage, "SAMPLES");
    EXPECT_EQ (tab.getSelectedTabIndex(), 1);
    EXPECT_EQ (tab.getSelectedTabName(), "SAMPLES");
}
} // namespace
