#pragma once

#include "data/Singleton.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace application
{
// The one undo history of the library.
//
// Every change of the library is an undoable action performed here, inside a named transaction.
// The history keeps at most maxUnits units (the sizes the actions report) but never fewer than
// minTransactions transactions, so the last twenty steps stay undoable however large they are.
//
// Besides the framework's history this object knows which position of the history was last
// saved (or created, or opened) and tells the edit status after every move whether it stands
// there. For that, everything that changes the history goes through the operations below; the
// framework's undo manager is a private base so that nothing can go around them.
class ApplicationUndoManager final : private juce::UndoManager,
                                     public Singleton<ApplicationUndoManager>,
                                     public juce::DeletedAtShutdown
{
public:
    static constexpr int maxUnits = 2000000;
    static constexpr int minTransactions = 20;

    ApplicationUndoManager();
    ~ApplicationUndoManager() override;

    // Performs the actions, in order, as one undoable transaction with the given name; the next
    // action performed starts a transaction of its own. False when an action failed.
    bool performTransaction (const juce::String& name, std::vector<std::unique_ptr<juce::UndoableAction>> actions);
    bool performTransaction (const juce::String& name, std::unique_ptr<juce::UndoableAction> action);

    // The framework's way: beginNewTransaction opens a named transaction and every following
    // perform joins it until the next beginNewTransaction, undo or redo.
    using juce::UndoManager::beginNewTransaction;
    bool perform (std::unique_ptr<juce::UndoableAction> action);

    bool undo();
    bool redo();
    void clearUndoHistory();

    // Marks the current position as the state of the file on disk (New, Open, Save). Called
    // through DataEditStatus::clearEdited.
    void markCurrentStateSaved();
    bool isAtSavedState() const noexcept { return currentState() == savedState; }

    using juce::UndoManager::canRedo;
    using juce::UndoManager::canUndo;
    using juce::UndoManager::getCurrentTransactionName;
    using juce::UndoManager::getNumberOfUnitsTakenUpByStoredCommands;
    using juce::UndoManager::getRedoDescription;
    using juce::UndoManager::getRedoDescriptions;
    using juce::UndoManager::getUndoDescription;
    using juce::UndoManager::getUndoDescriptions;
    using juce::UndoManager::isPerformingUndoRedo;
    using juce::UndoManager::setMaxNumberOfStoredUnits;

    // Change messages (asynchronous) after every change of the history.
    using juce::ChangeBroadcaster::addChangeListener;
    using juce::ChangeBroadcaster::removeChangeListener;

    // Whether a change message came from this undo manager.
    bool isSource (const juce::ChangeBroadcaster* source) const noexcept
    {
        return source == static_cast<const juce::ChangeBroadcaster*> (this);
    }

private:
    using StateId = std::uint64_t;

    StateId currentState() const noexcept;
    StateId newStateId() noexcept { return nextStateId++; }
    void followPerform (bool joinedOpenTransaction);
    void checkAgainstHistory();
    void reportToEditStatus();

    // Each state of the library that the history can reach has an identity that is never reused.
    // originState is the state before the oldest stored transaction; transactionStates[i] the
    // state after transaction i; the first `position` transactions are undoable.
    StateId nextStateId = 1;
    StateId originState = 0;
    std::vector<StateId> transactionStates;
    size_t position = 0;
    StateId savedState = 0;
};
} // namespace application
