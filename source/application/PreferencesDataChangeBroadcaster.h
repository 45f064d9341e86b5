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
    : public data::NoticeBroadcaster<PreferencesDataChangeBroadcaster,
                                     PreferencesDataChangeBroadcasterObserver,
                                     &PreferencesDataChangeBroadcasterObserver::preferencesDataChanged>,
      public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { notifyChange(); }
};
} // namespace application
