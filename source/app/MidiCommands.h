#pragma once

namespace x58064_menu
{
// The ten commands of the Send/Recv. menu (Receive Library to Send Selected Samples).
//
// A send asks the write warning first, a send or receive then checks the ports' driver; either
// refused ends the command quietly. The transfer runs behind the modal progress dialog, which
// reports how it ended. A receive fills a scratch library and, only when the transfer succeeded,
// applies what it asked for to the current library as one named undo transaction, so one Undo
// puts everything back. Message thread only.

// Performs a command of 21 to 30; false for any other number. True once the command ran, whether
// or not the user went on and the transfer succeeded.
bool performMidiCommand (int commandId);

// Whether the user agrees to overwrite data on the instrument: true without asking when the
// preference "WarnBeforeWriting" is present and false; otherwise the write warning asks under the
// modal-dialog launch rule and only OK agrees.
bool confirmWriteToDevice();
} // namespace x58064_menu
