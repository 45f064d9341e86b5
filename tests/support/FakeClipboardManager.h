#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace testsupport
{
// A clipboard manager as desktops run one, on a thread and X connection of its own: it owns the
// CLIPBOARD_MANAGER selection and, asked by a clipboard owner to SAVE_TARGETS, fetches each
// listed target of CLIPBOARD (content of one property, no INCR) and keeps it.
class FakeClipboardManager
{
public:
    explicit FakeClipboardManager (const juce::String& displayName);
    ~FakeClipboardManager();

    bool isRunning() const;

    // What the saves so far kept, by target name.
    std::map<juce::String, std::vector<uint8_t>> getSaved() const;

    struct Connection;

private:
    std::unique_ptr<Connection> connection;
};
} // namespace testsupport
