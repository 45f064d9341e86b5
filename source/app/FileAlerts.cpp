/*
 * Turns read and write codes into the modal error box. Both go through showError, which puts the
 * code's text under the localised common error title. The slot-overflow alert appends the count of
 * files left out to its localised details text.
 */
#include "app/FileAlerts.h"

#include "application/CQLXResource.h"
#include "file/FileReaderWriter.h"
#include "ui/AlertDialog.h"

namespace x58064_application
{
namespace
{
void showError (const juce::String& message)
{
    AlertDialog().showOk (CQLXResource::GetLocalizableString ("CommonErrorDialogTitle"), message);
}
} // namespace

void showReadErrorAlert (int readCode)
{
    showError (x58064_file::getReadErrorText (readCode));
}

void showWriteErrorAlert (int writeCode)
{
    showError (x58064_file::getWriteErrorText (writeCode));
}

void showFilesBeyondLastSlotAlert (int numFilesNotLoaded)
{
    AlertDialog().showOk (CQLXResource::GetLocalizableString ("FilesBeyondLastSlotTitle"),
                          CQLXResource::GetLocalizableString ("FilesBeyondLastSlotDetails") + juce::String (numFilesNotLoaded));
}
} // namespace x58064_application
