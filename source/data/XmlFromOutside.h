#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// The one reader of XML documents that come from outside the program: library, pattern, sample
// and preset files and their entries, the preset folder's index, the preferences file, the string
// tables and clipboard data. A strict XML 1.0 parser (Expat) reads the document and the reader
// builds from its events the juce::XmlElement tree the rest of the program works on.
namespace data
{
// Far deeper than any document the system writes, far shallower than the recursive code that
// copies, writes and frees a tree can take.
constexpr int maxXmlNestingDepth = 256;

// The framework keeps every element and attribute name in one process-wide pool that it keeps
// sorted, so each new name costs time in proportion to the names already there. The system's
// documents use a handful of attribute names and a few hundred element names (the string tables).
constexpr std::size_t maxXmlAttributeNames = 64;
constexpr std::size_t maxXmlElementNames = 1024;

// What becomes of text made only of whitespace.
enum class LayoutText
{
    // Kept where it ends at an end tag, so that a value of spaces (<Name>  </Name>) reads back as
    // written, and dropped elsewhere (the indentation between elements). For documents whose
    // element texts are values.
    keepBeforeEndTags,

    // Always dropped. For documents whose values all live in attributes.
    drop
};

// Reads a document given as UTF-8 bytes (whatever its declaration names); a byte-order mark may
// come first. Null when the document is refused:
// - anything that is not well-formed XML 1.0: an end tag that names another element or is cut
//   off, text or an element after the root, a missing end tag, bytes that are not UTF-8, a NUL;
// - a document type declaration (no entity is ever expanded);
// - elements nested deeper than maxXmlNestingDepth, more than maxXmlAttributeNames different
//   attribute names or maxXmlElementNames different element names.
//
// Two things the system's own writer does are read back as written, beyond XML 1.0: a reference to
// a control character (U+0001 to U+001F, which the eight-bit names of the instrument may hold)
// gives that character, and a line end inside text keeps its carriage return. Comments and
// processing instructions are skipped; a CDATA section becomes a text element of its own.
std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const void* bytes, std::size_t numBytes,
                                                       LayoutText layoutText = LayoutText::keepBeforeEndTags);

// The same for a document held as text.
std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const juce::String& text,
                                                       LayoutText layoutText = LayoutText::keepBeforeEndTags);
} // namespace data
