#include "data/XmlText.h"

#include <limits>

namespace data
{
juce::String xmlToText (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat());
}

std::vector<uint8_t> xmlToNulTerminatedUtf8 (const juce::XmlElement& element)
{
    const auto text = xmlToText (element);
    const auto* utf8 = text.toRawUTF8();
    std::vector<uint8_t> bytes (utf8, utf8 + text.getNumBytesAsUTF8());
    bytes.push_back (0);
    return bytes;
}

bool decodeUtf8 (const uint8_t* bytes, size_t numBytes, juce::String& text)
{
    size_t length = 0;
    while (length < numBytes && bytes[length] != 0)
        ++length;

    if (length > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;

    // JUCE's own check lets overlong forms through, which its XML parser then cuts in two.
    if (! isWellFormedUtf8 (bytes, length))
        return false;

    const auto* characters = reinterpret_cast<const char*> (bytes);
    text = juce::String::fromUTF8 (characters, static_cast<int> (length));
    return true;
}

const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& name)
{
    // Compared by hand: getChildByName asserts when only the letter case differs.
    for (const auto* child : parent.getChildIterator())
        if (! child->isTextElement() && child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

void addTextChild (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    // Always with a text element, even an empty one, so that the writer gives <Tag></Tag>.
    parent.createNewChildElement (name)->addTextElement (text);
}

int64_t parseDecimalInteger (const juce::String& text)
{
    auto character = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*character))
        ++character;

    bool negative = false;
    if (*character == '-' || *character == '+')
        negative = character.getAndAdvance() == '-';

    // Accumulated up to 2^63, where it sticks; that is the magnitude of the smallest int64_t.
    constexpr auto limit = static_cast<uint64_t> (std::numeric_limits<int64_t>::max());
    constexpr auto saturated = limit + 1;
    uint64_t magnitude = 0;
    for (; *character >= '0' && *character <= '9'; ++character)
    {
        const auto digit = static_cast<uint64_t> (*character - '0');
        magnitude = magnitude > (saturated - digit) / 10 ? saturated : magnitude * 10 + digit;
    }

    if (negative)
        return magnitude > limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t> (magnitude);

    return magnitude > limit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t> (magnitude);
}

uint32_t toUnsigned32 (int64_t value)
{
    const auto clamped = juce::jlimit<int64_t> (std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<uint32_t>::max(),
                                                value);
    return static_cast<uint32_t> (clamped);
}
} // namespace data
