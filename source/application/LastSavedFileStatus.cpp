/*
 * Keeps the last library path and notifies listeners only when it changes.
 */
#include "application/LastSavedFileStatus.h"

namespace application
{
void LastSavedFileStatus::setFile (const juce::String& newPath)
{
    if (newPath == path)
        return;

    path = newPath;
    triggerNotice();
}
} // namespace application
