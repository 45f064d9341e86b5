/*
 * Stores the page and schedules one asynchronous notice to every observer.
 */
#include "application/SelectionStatus.h"

namespace ui
{
void SelectedTabStatus::setSelectedTab (int index, const juce::String& name)
{
    tabIndex = index;
    tabName = name;
    triggerNotice();
}
} // namespace ui
