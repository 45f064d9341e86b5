#pragma once

#include "platform/clipboard/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The clipboard with formats named by text, as the edit commands use it. A format name becomes
// a MIME type of its own: "x58064_ProgramData" is "application/x-x58064-programdata",
// "x58064_SampleData" is "application/x-x58064-sampledata" (letters in lower case, every
// character outside [a-z0-9.+-] as '-'), so no two formats the system uses, nor text, share
// a type. "TEXT" (exact letter case) is the desktop's UTF-8 text, "UTF8_STRING".
//
// Message thread only. Cheap to make: each edit command makes its own.
class CQLXClipboard
{
public:
    explicit CQLXClipboard (platform::clipboard::Clipboard& clipboard = platform::clipboard::getSystemClipboard())
        : clipboard (clipboard) {}

    static juce::String GetFormat (const juce::String& name);

    // Replaces the clipboard's content; false when the clipboard did not take the bytes.
    bool SetData (const juce::String& name, std::vector<uint8_t> bytes);

    // The content of the format, at most maxBytes of it; false (bytes unchanged) when there is
    // none, it is larger, or it did not arrive in time.
    bool GetData (const juce::String& name, std::vector<uint8_t>& bytes, size_t maxBytes);

    bool IsAvailable (const juce::String& name);

private:
    platform::clipboard::Clipboard& clipboard;
};
