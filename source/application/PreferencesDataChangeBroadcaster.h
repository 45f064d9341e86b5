#pragma once

#include "data/AsyncBroadcaster.h"

namespace application
{
class PreferencesDataChangeBroadcasterObserver
{
public:
    virtual ~PreferencesDataChangeBroadcasterObserver() = default;
    virtual void preferencesDataChanged() = 0;
};

// Tells the lists that the list appearance in the preferences changed; they re-read the row
// height. A change message of any change broadcaster it listens to triggers the notice too.
class PreferencesDataChangeBroadcaster final
    : public data::AsyncBroadcaster<PreferencesDataChangeBroadcaster, PreferencesDataChangeBroadcasterObserver>,
      public juce::ChangeListener
{
public:
    void notifyChange() { triggerNotice(); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { triggerNotice(); }

private:
    void deliverNotice (PreferencesDataChangeBroadcasterObserver& observer) override { observer.preferencesDataChanged(); }
};
} // namespace application
