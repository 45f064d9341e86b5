#pragma once

#include "platform/Utf8.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// Helpers for the small XML documents the system writes and reads back from files, the
// clipboard and other outside sources (which data::parseXmlFromOutside reads).
namespace data
{
// The document as text in the system's format: the UTF-8 declaration, an empty line, two-space
// indentation, CR LF after every line.
juce::String xmlToText (const juce::XmlElement& element);

// The UTF-8 bytes of the text followed by one NUL.
std::vector<uint8_t> xmlToNulTerminatedUtf8 (const juce::XmlElement& element);

// True for well-formed UTF-8 without zero bytes (see platform/Utf8.h).
using platform::isWellFormedUtf8;

// Decodes UTF-8 bytes up to the first NUL or the end; false when they are not well-formed.
bool decodeUtf8 (const uint8_t* bytes, size_t numBytes, juce::String& text);

// The first child element whose tag equals the name, ignoring case; null when there is none.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& name);

// Appends <name>text</name>; an empty text is written as a start tag directly followed by the
// end tag.
void addTextChild (juce::XmlElement& parent, const juce::String& name, const juce::String& text);

// A decimal integer as the information documents hold it: leading blanks skipped, an optional
// sign, then the digits up to the first other character; no digits give 0. Saturates at the
// limits of 64 bits.
int64_t parseDecimalInteger (const juce::String& text);

// A parsed number taken as an unsigned 32-bit value: negative numbers wrap as in two's
// complement (-1 becomes 4294967295), numbers beyond the 32-bit range saturate.
uint32_t toUnsigned32 (int64_t value);
} // namespace data
