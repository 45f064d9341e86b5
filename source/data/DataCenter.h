#pragma once

#include "data/LibraryData.h"
#include "data/PresetData.h"
#include "data/Singleton.h"

#include <juce_events/juce_events.h>

namespace x58064_data
{
// Owns the current library and the preset library, which callers read and change in place on
// the message thread.
class DataCenter : public Singleton<DataCenter>, public juce::DeletedAtShutdown
{
public:
    LibraryData library;
    PresetLibrary presetLibrary;

private:
    friend class Singleton<DataCenter>;
    DataCenter() = default;
};
} // namespace x58064_data
