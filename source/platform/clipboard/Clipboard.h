#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::clipboard
{
// The desktop's clipboard as the edit commands see it: one block of bytes under one type (a MIME
// type such as "application/x-..."), replaced as a whole by every copy. Message thread only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // Replaces the clipboard's content with the bytes under the type; false when the clipboard
    // did not take them (the previous content may then be gone too).
    virtual bool setData (const juce::String& type, std::vector<uint8_t> bytes) = 0;

    // Fills the bytes with the clipboard's content of the type; false (the bytes left as they
    // were) when there is none, when it is larger than maxBytes, or when its owner does not
    // deliver it in time. Nothing larger than maxBytes is ever read.
    virtual bool getData (const juce::String& type, std::vector<uint8_t>& bytes, size_t maxBytes) = 0;

    // Whether the clipboard holds content of the type.
    virtual bool isAvailable (const juce::String& type) = 0;
};

// The clipboard of the program: the desktop's when an X display can be reached, otherwise one
// inside this process. Created on first use; deleted at shut-down, before the message loop goes.
Clipboard& getSystemClipboard();

// Test-only: forgets the system clipboard (closing its X connection), so the next call of
// getSystemClipboard() opens a fresh one.
void resetSystemClipboardForTesting();
} // namespace platform::clipboard
