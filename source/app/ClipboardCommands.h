#pragma once

#include "platform/clipboard/Clipboard.h"

#include <cstddef>

namespace x58064_menu
{
// Cut, Copy, Paste and Clear of the selected patterns (page 0) or samples (page 1). A copied
// item goes to the desktop's clipboard as exactly the bytes of its serialised form, under the
// format "x58064_ProgramData" or "x58064_SampleData" (see CQLXClipboard for their MIME types),
// so it pastes into another slot, library or running instance. Every change of the library is
// one named undo transaction: "CutProgramData", "CutSampleData", "PasteProgramData",
// "PasteSampleData", "ClearProgramData", "ClearSampleData"; Copy is none.
//
// Cut, Copy and Paste work on the first selected item; Clear on every selected one. Each
// handler returns false when it changed nothing for want of a selection or of usable content:
// - Copy: false only with nothing selected (a clipboard that refuses the bytes still gives true).
// - Cut: the slot is cleared only when the clipboard took the bytes; false otherwise.
// - Paste: false when the clipboard holds no content of the page's format, more than the largest
//   item (checked before anything is read), or bytes that do not form a whole item; the slot and
//   the undo history then stay as they were.
// No handler shows a message. Message thread only.
class ClipboardCommands
{
public:
    // The largest clipboard content a paste reads: a program is a few kilobytes; a sample may
    // hold as much PCM as a library file may.
    static constexpr size_t maxProgramBytes = 1 << 20;
    static constexpr size_t maxSampleBytes = (256 << 20) + (1 << 20);

    explicit ClipboardCommands (platform::clipboard::Clipboard& clipboard = platform::clipboard::getSystemClipboard())
        : clipboard (clipboard) {}

    bool cutProgram();
    bool cutSample();
    bool copyProgram();
    bool copySample();
    bool pasteProgram();
    bool pasteSample();
    bool clearSelectedPrograms();
    bool clearSelectedSamples();

    // The handler of the page (0 patterns, 1 samples); false on any other page.
    bool cut (int page);
    bool copy (int page);
    bool paste (int page);
    bool clear (int page);

    // Clear on the page the main window shows.
    bool clearSelection();

    // Whether the clipboard holds content of the page's format (a round trip to the clipboard's
    // owner, so not for every repaint).
    bool canPaste (int page);

private:
    using Handler = bool (ClipboardCommands::*)();
    bool onPage (int page, Handler onPatterns, Handler onSamples);

    template <typename Kind> bool copyFirst();
    template <typename Kind> bool cutFirst();
    template <typename Kind> bool pasteIntoFirst();
    template <typename Kind> bool clearAll();
    template <typename Kind> bool putOnClipboard (int number);

    platform::clipboard::Clipboard& clipboard;
};
} // namespace x58064_menu
