#pragma once

#include "application/ApplicationUndoManager.h"
#include "application/DataEditStatus.h"
#include "application/LastSavedFileStatus.h"

#include "support/MessagePump.h"
#include "support/SharedState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport
{
// Starts and ends every test with a fresh undo history, a clear edited flag and an untitled
// library (and everything else shared fresh too).
struct DocumentStateFixture : ::testing::Test
{
    void SetUp() override { resetSharedStateForTesting(); }
    void TearDown() override { resetSharedStateForTesting(); }


    static application::ApplicationUndoManager& undoManager() { return *application::ApplicationUndoManager::getInstance(); }
    static application::DataEditStatus& editStatus() { return *application::DataEditStatus::getInstance(); }
    static bool isEdited() { return editStatus().isEdited(); }
};

// Records every notice of the edit status.
struct EditStatusRecorder : application::DataEditStatusListener
{
    EditStatusRecorder() { application::DataEditStatus::getInstance()->addListener (this); }
    ~EditStatusRecorder() override
    {
        if (auto* status = application::DataEditStatus::getInstanceWithoutCreating())
            status->removeListener (this);
    }
    void dataEditStatusChanged (const bool& edited) override { notices.push_back (edited); }
    std::vector<bool> notices;
};
} // namespace testsupport
