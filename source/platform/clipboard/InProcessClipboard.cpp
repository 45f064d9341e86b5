/*
 * Keeps the last copy's type and bytes in memory; setData always succeeds, and getData copies the
 * bytes out, leaving them for later pastes.
 */
#include "platform/clipboard/InProcessClipboard.h"

namespace platform::clipboard
{
bool InProcessClipboard::setData (const juce::String& type, std::vector<uint8_t> bytes)
{
    // holdsContent separates a clipboard never written from one holding content of any type.
    holdsContent = true;
    contentType = type;
    content = std::move (bytes);
    return true;
}

bool InProcessClipboard::getData (const juce::String& type, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    if (! isAvailable (type) || content.size() > maxBytes)
        return false;

    bytes = content;
    return true;
}

bool InProcessClipboard::isAvailable (const juce::String& type)
{
    return holdsContent && contentType == type;
}
} // namespace platform::clipboard
