#pragma once

namespace x58064_menu
{
// Cut, Copy, Paste and Clear of the selected pattern or sample through the clipboard. The
// command dispatch chooses the program or sample handler by the page; Clear chooses itself. Each
// returns whether it did its work. Message thread only.
class EditCommands
{
public:
    virtual ~EditCommands() = default;

    virtual bool cutProgram() = 0;
    virtual bool cutSample() = 0;
    virtual bool copyProgram() = 0;
    virtual bool copySample() = 0;
    virtual bool pasteProgram() = 0;
    virtual bool pasteSample() = 0;

    // Clears the selected items of the current page; false on any other page.
    virtual bool clearSelection() = 0;

    // The edit commands in use (none until one is installed: the commands then do nothing and
    // return false).
    static EditCommands* getCurrent() noexcept;

    // Installs the edit commands (not owned); nullptr removes them. Returns the previous ones.
    static EditCommands* install (EditCommands* commands) noexcept;
};
} // namespace x58064_menu
