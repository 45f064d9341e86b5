#pragma once

#include "platform/clipboard/Clipboard.h"

namespace platform::clipboard
{
// A clipboard that lives inside this process: the program's clipboard when there is no X
// display, and a stand-in in tests.
class InProcessClipboard final : public Clipboard
{
public:
    bool setData (const juce::String& type, std::vector<uint8_t> bytes) override;
    bool getData (const juce::String& type, std::vector<uint8_t>& bytes, size_t maxBytes) override;
    bool isAvailable (const juce::String& type) override;

private:
    bool holdsContent = false;
    juce::String contentType;
    std::vector<uint8_t> content;
};
} // namespace platform::clipboard
