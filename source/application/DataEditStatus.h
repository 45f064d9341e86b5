#pragma once

#include "data/AsyncBroadcaster.h"

namespace application
{
class DataEditStatusListener
{
public:
    virtual ~DataEditStatusListener() = default;
    virtual void dataEditStatusChanged (const bool& edited) = 0;
};

// Whether the library differs from the state it had when it was last created, opened or saved.
//
// The flag follows the undo history: the undo manager reports whether its current position is
// the one that was marked saved (by New, Open and Save through clearEdited). Undoing back to that
// position clears the flag; undoing past it, redoing back to it, starting a new branch after
// undoing past it or trimming the history past it all give the true answer. Changes that do not
// go through the undo history mark the library edited with setEdited until it is saved again.
class DataEditStatus final : public data::AsyncBroadcaster<DataEditStatus, DataEditStatusListener>
{
public:
    bool isEdited() const noexcept { return changedOutsideHistory || ! historyAtSavedState; }

    // The library changed without an undo step: it stays edited until the next New, Open or Save.
    void setEdited();

    // The library now equals what was created, opened or saved: the current position of the undo
    // history becomes the saved one and the flag clears.
    void clearEdited();

    // Called by the undo manager whenever its position or the saved position moved.
    void setHistoryAtSavedState (bool atSavedState);

private:
    void update (bool newChangedOutsideHistory, bool newHistoryAtSavedState);
    void deliverNotice (DataEditStatusListener& listener) override;

    bool changedOutsideHistory = false;
    bool historyAtSavedState = true;
};
} // namespace application
