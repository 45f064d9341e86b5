#pragma once

namespace x58064_menu
{
// The commands of the File menu that ask for a file (Open... to Save Preset..., 2 to 13), with the
// change notices after the loads. True for those numbers, false for any other. Message thread only.
bool performFileCommand (int commandId);
} // namespace x58064_menu
