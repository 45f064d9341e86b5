/*
 * Derives the edited flag from two inputs: a change made outside the undo history, and whether the
 * history sits at its saved position. A notice is triggered only when the combined flag flips.
 */
#include "application/DataEditStatus.h"

#include "application/ApplicationUndoManager.h"

namespace application
{
void DataEditStatus::setEdited()
{
    update (true, historyAtSavedState);
}

void DataEditStatus::clearEdited()
{
    const auto wasEdited = isEdited();
    changedOutsideHistory = false;
    ApplicationUndoManager::getInstance()->markCurrentStateSaved(); // reports back through setHistoryAtSavedState
    // Set here as well, so the flag is clear after saving whatever the manager reported back.
    historyAtSavedState = true;
    if (isEdited() != wasEdited)
        triggerNotice();
}

void DataEditStatus::setHistoryAtSavedState (bool atSavedState)
{
    update (changedOutsideHistory, atSavedState);
}

void DataEditStatus::update (bool newChangedOutsideHistory, bool newHistoryAtSavedState)
{
    const auto wasEdited = isEdited();
    changedOutsideHistory = newChangedOutsideHistory;
    historyAtSavedState = newHistoryAtSavedState;
    if (isEdited() != wasEdited)
        triggerNotice();
}

void DataEditStatus::deliverNotice (DataEditStatusListener& listener)
{
    // The flag is read at delivery time, so listeners get the current value rather than the value
    // at the trigger.
    const auto edited = isEdited();
    listener.dataEditStatusChanged (edited);
}
} // namespace application
