#pragma once

namespace application
{
/** The answer of the discard check. */
enum FileDiscardCheckResult : int
{
    fileDiscardGoOn = 0,      ///< nothing to save, saved, or the user chose not to save
    fileDiscardStop = 1,      ///< cancelled or closed, the save failed, or another modal dialog was open
    fileDiscardUnexpected = 2 ///< the question ended with a code it does not have
};

/** Asks before the library is replaced or the program ends (New, Open, a library from a drop or
    the command line, Quit, Init) whether unsaved changes should be saved first. Message thread
    only. */
class FileDiscardChecker
{
public:
    virtual ~FileDiscardChecker() = default;

    /** Without unsaved changes: go on, without asking. While another modal dialog is open: stop,
        without asking. Otherwise the Yes/No/Cancel question: Yes saves (as Save does, which asks
        for a name when the library is untitled) and goes on only when that succeeded; No goes on;
        Cancel and closing stop. */
    static int check();
};
} // namespace application
