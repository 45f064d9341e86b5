#pragma once

#include "data/AsyncBroadcaster.h"

namespace data
{
class ProgramDataChangeObserver
{
public:
    virtual ~ProgramDataChangeObserver() = default;
    virtual void programDataChanged() = 0;
};

class SampleDataChangeObserver
{
public:
    virtual ~SampleDataChangeObserver() = default;
    virtual void sampleDataChanged() = 0;
};

class PresetDataChangeBroadcasterObserver
{
public:
    virtual ~PresetDataChangeBroadcasterObserver() = default;
    virtual void presetDataChanged() = 0;
};

// Some program of the library changed; the observers re-read what they show.
class ProgramDataChangeBroadcaster final
    : public NoticeBroadcaster<ProgramDataChangeBroadcaster, ProgramDataChangeObserver, &ProgramDataChangeObserver::programDataChanged>
{
};

// Some sample of the library changed.
class SampleDataChangeBroadcaster final
    : public NoticeBroadcaster<SampleDataChangeBroadcaster, SampleDataChangeObserver, &SampleDataChangeObserver::sampleDataChanged>
{
};

// The preset library changed.
class PresetDataChangeBroadcaster final
    : public NoticeBroadcaster<PresetDataChangeBroadcaster, PresetDataChangeBroadcasterObserver, &PresetDataChangeBroadcasterObserver::presetDataChanged>
{
};
} // namespace data
