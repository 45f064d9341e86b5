#pragma once

#include "data/AsyncBroadcaster.h"

#include <juce_core/juce_core.h>

namespace application
{
class LastSavedFileStatusListener
{
public:
    virtual ~LastSavedFileStatusListener() = default;
    virtual void lastSavedFileChanged (const juce::String& path) = 0;
};

// The full path of the library file the library was last opened from or saved to; empty for an
// untitled library.
class LastSavedFileStatus final : public data::AsyncBroadcaster<LastSavedFileStatus, LastSavedFileStatusListener>
{
public:
    bool hasFile() const noexcept { return path.isNotEmpty(); }
    const juce::String& getFile() const noexcept { return path; }

    // Stores the path and notifies when it differs from the stored one. Paths compare exactly:
    // names that differ only in letter case are different files here.
    void setFile (const juce::String& newPath);

private:
    void deliverNotice (LastSavedFileStatusListener& listener) override { listener.lastSavedFileChanged (path); }

    juce::String path;
};
} // namespace application
