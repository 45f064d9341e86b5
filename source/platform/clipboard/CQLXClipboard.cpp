/*
 * Maps each text format name to a MIME type and passes every clipboard call on to the Clipboard
 * given at construction, under that type.
 */
#include "platform/clipboard/CQLXClipboard.h"

juce::String CQLXClipboard::GetFormat (const juce::String& name)
{
    // Only the exact name gets the desktop's text type: "text" falls through and becomes
    // "application/x-text".
    if (name == "TEXT")
        return "UTF8_STRING";

    juce::String subtype;
    for (const auto character : name.toLowerCase())
    {
        const bool allowed = (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9')
                             || character == '.' || character == '+' || character == '-';
        subtype << juce::String::charToString (allowed ? character : '-');
    }
    return "application/x-" + subtype;
}

bool CQLXClipboard::SetData (const juce::String& name, std::vector<uint8_t> bytes)
{
    return clipboard.setData (GetFormat (name), std::move (bytes));
}

bool CQLXClipboard::GetData (const juce::String& name, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    return clipboard.getData (GetFormat (name), bytes, maxBytes);
}

bool CQLXClipboard::IsAvailable (const juce::String& name)
{
    return clipboard.isAvailable (GetFormat (name));
}
