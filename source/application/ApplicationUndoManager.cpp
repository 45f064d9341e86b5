#include "application/ApplicationUndoManager.h"

#include "application/DataEditStatus.h"

namespace application
{
ApplicationUndoManager::ApplicationUndoManager()
    : juce::UndoManager (maxUnits, minTransactions)
{
}

ApplicationUndoManager::~ApplicationUndoManager() = default;

bool ApplicationUndoManager::performTransaction (const juce::String& name,
                                                 std::vector<std::unique_ptr<juce::UndoableAction>> actions)
{
    beginNewTransaction (name);
    auto allPerformed = true;
    for (auto& action : actions)
        allPerformed = perform (std::move (action)) && allPerformed;

    // Close the transaction: a later perform must not slip into it.
    beginNewTransaction();
    return allPerformed;
}

bool ApplicationUndoManager::performTransaction (const juce::String& name, std::unique_ptr<juce::UndoableAction> action)
{
    std::vector<std::unique_ptr<juce::UndoableAction>> actions;
    actions.push_back (std::move (action));
    return performTransaction (name, std::move (actions));
}

bool ApplicationUndoManager::perform (std::unique_ptr<juce::UndoableAction> action)
{
    // The framework adds to the open transaction when one has actions and no new one was begun.
    const auto joinsOpenTransaction = getNumActionsInCurrentTransaction() > 0;
    if (! juce::UndoManager::perform (action.release()))
        return false;

    followPerform (joinsOpenTransaction);
    return true;
}

bool ApplicationUndoManager::undo()
{
    if (! juce::UndoManager::undo())
        return false;

    if (position > 0)
        --position;
    checkAgainstHistory();
    reportToEditStatus();
    return true;
}

bool ApplicationUndoManager::redo()
{
    if (! juce::UndoManager::redo())
        return false;

    ++position;
    checkAgainstHistory();
    reportToEditStatus();
    return true;
}

void ApplicationUndoManager::clearUndoHistory()
{
    const auto wasAtSavedState = isAtSavedState();
    juce::UndoManager::clearUndoHistory();

    originState = newStateId();
    transactionStates.clear();
    position = 0;
    if (wasAtSavedState)
        savedState = originState;
    reportToEditStatus();
}

void ApplicationUndoManager::markCurrentStateSaved()
{
    savedState = currentState();
    reportToEditStatus();
}

ApplicationUndoManager::StateId ApplicationUndoManager::currentState() const noexcept
{
    return position == 0 ? originState : transactionStates[position - 1];
}

void ApplicationUndoManager::followPerform (bool joinedOpenTransaction)
{
    // Whatever could be redone is gone.
    transactionStates.resize (position);

    // An action that joins a transaction changes the state after it: the old identity is left
    // behind, so a save made in the middle of that transaction can no longer be reached.
    if (joinedOpenTransaction && position > 0)
    {
        transactionStates[position - 1] = newStateId();
    }
    else
    {
        transactionStates.push_back (newStateId());
        ++position;
    }

    // The framework drops the oldest transactions when the history grows beyond its limits.
    const auto undoable = static_cast<size_t> (getUndoDescriptions().size());
    while (position > undoable && ! transactionStates.empty())
    {
        originState = transactionStates.front();
        transactionStates.erase (transactionStates.begin());
        --position;
    }

    checkAgainstHistory();
    reportToEditStatus();
}

void ApplicationUndoManager::checkAgainstHistory()
{
    // The framework throws its whole history away when an action fails to undo or redo. Should
    // the two ever disagree, start afresh: every state is new, so the saved one is out of reach.
    const auto undoable = static_cast<size_t> (getUndoDescriptions().size());
    const auto redoable = static_cast<size_t> (getRedoDescriptions().size());
    if (undoable == position && undoable + redoable == transactionStates.size())
        return;

    originState = newStateId();
    transactionStates.clear();
    for (size_t i = 0; i < undoable + redoable; ++i)
        transactionStates.push_back (newStateId());
    position = undoable;
}

void ApplicationUndoManager::reportToEditStatus()
{
    DataEditStatus::getInstance()->setHistoryAtSavedState (isAtSavedState());
}
} // namespace application
