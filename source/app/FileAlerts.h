#pragma once

namespace x58064_application
{
/** The error box of a failed read or write: the code's text under the title "Error". Shows nothing
    while another modal dialog is open. */
void showReadErrorAlert (int readCode);
void showWriteErrorAlert (int writeCode);

/** After a load of several files into consecutive slots: how many files found no slot after the
    last one and were not loaded. */
void showFilesBeyondLastSlotAlert (int numFilesNotLoaded);
} // namespace x58064_application
