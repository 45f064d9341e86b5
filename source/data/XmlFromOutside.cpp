#include "data/XmlFromOutside.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace data
{
namespace
{
// Expat refuses references to the control characters that XML 1.0 leaves out, while the
// framework's writer puts them into the system's documents. Before Expat reads a document, each
// such reference is replaced by one to a stand-in character of a private-use plane, always written
// with the same number of bytes; the tree gets the control character back wherever a stand-in came
// from a replaced reference.
constexpr std::uint32_t standInBase = 0xF0000;
constexpr std::size_t standInReferenceBytes = 9; // "&#xF0001;"

bool isControlCharacterLeftOutOfXml (std::int64_t code)
{
    return code >= 1 && code < 0x20 && code != '\t' && code != '\n' && code != '\r';
}

int digitValue (char character, int base)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (base == 16 && character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (base == 16 && character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

// A character reference ("&#N;" or "&#xH;") at `position` that names a control character left out
// of XML: its length in bytes, and the character. 0 for anything else.
std::size_t controlCharacterReferenceAt (const char* bytes, std::size_t size, std::size_t position, char& character)
{
    auto i = position + 2;
    if (i >= size || bytes[position] != '&' || bytes[position + 1] != '#')
        return 0;

    const int base = bytes[i] == 'x' ? 16 : 10;
    i += base == 16 ? 1 : 0;

    std::int64_t code = 0;
    std::size_t digits = 0;
    for (; i < size; ++i, ++digits)
    {
        const auto digit = digitValue (bytes[i], base);
        if (digit < 0)
            break;
        code = std::min<std::int64_t> (code * base + digit, 0x110000); // beyond every character
    }

    if (digits == 0 || i >= size || bytes[i] != ';' || ! isControlCharacterLeftOutOfXml (code))
        return 0;

    character = static_cast<char> (code);
    return i + 1 - position;
}

// The stand-in of a control character, as UTF-8: F3 B0 80 followed by 0x80 plus the character.
bool isStandIn (const char* bytes, std::size_t available)
{
    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    return available >= 4 && b[0] == 0xF3 && b[1] == 0xB0 && b[2] == 0x80 && b[3] >= 0x80 && b[3] < 0xA0;
}

bool isWhitespaceOnly (const std::string& text)
{
    return text.find_first_not_of (" \t\r\n") == std::string::npos;
}

// The document as Expat reads it, with the control-character references replaced.
class SubstitutedDocument
{
public:
    SubstitutedDocument (const char* bytes, std::size_t size) : original (bytes), originalSize (size)
    {
        std::size_t copiedUpTo = 0, extraBytes = 0;

        for (std::size_t i = 0; i < size; ++i)
        {
            char character = 0;
            const auto length = bytes[i] == '&' ? controlCharacterReferenceAt (bytes, size, i, character) : 0;
            if (length == 0)
                continue;

            replaced.append (bytes + copiedUpTo, i - copiedUpTo);

            substitutions.push_back ({ replaced.size(), length, character, extraBytes });
            extraBytes += standInReferenceBytes - length;

            char reference[standInReferenceBytes + 1];
            std::snprintf (reference, sizeof (reference), "&#x%05X;", static_cast<unsigned> (standInBase) + static_cast<unsigned char> (character));
            replaced.append (reference, standInReferenceBytes);

            i += length - 1;
            copiedUpTo = i + 1;
        }

        if (! substitutions.empty())
            replaced.append (bytes + copiedUpTo, size - copiedUpTo);
    }

    const char* data() const { return substitutions.empty() ? original : replaced.data(); }
    std::size_t size() const { return substitutions.empty() ? originalSize : replaced.size(); }

    // The control character whose reference was replaced by the one at this offset of data(), or 0.
    char characterReplacedAt (std::size_t offset) const
    {
        const auto found = firstAtOrAfter (offset);
        return found != substitutions.end() && found->offset == offset ? found->character : 0;
    }

    // How many references were replaced in the bytes [begin, end) of data().
    std::size_t countReplacedIn (std::size_t begin, std::size_t end) const
    {
        return static_cast<std::size_t> (firstAtOrAfter (end) - firstAtOrAfter (begin));
    }

    // The offset in the original bytes of an offset of data() that lies outside every replaced
    // reference.
    std::size_t originalOffset (std::size_t offset) const
    {
        const auto after = firstAtOrAfter (offset);
        if (after == substitutions.begin())
            return offset;

        const auto& last = *(after - 1);
        return offset - last.extraBytesBefore - (standInReferenceBytes - last.originalLength);
    }

    const char* originalBytes() const { return original; }

private:
    struct Substitution
    {
        std::size_t offset;           // of the stand-in reference in data()
        std::size_t originalLength;   // of the reference it replaces
        char character;
        std::size_t extraBytesBefore; // what the earlier replacements added
    };

    std::vector<Substitution>::const_iterator firstAtOrAfter (std::size_t offset) const
    {
        return std::lower_bound (substitutions.begin(), substitutions.end(), offset,
                                 [] (const Substitution& s, std::size_t o) { return s.offset < o; });
    }

    const char* original;
    std::size_t originalSize;
    std::string replaced;
    std::vector<Substitution> substitutions;
};

// Builds the tree from Expat's events. Used for one document.
class TreeBuilder
{
public:
    TreeBuilder (const SubstitutedDocument& documentToRead, LayoutText layout)
        : document (documentToRead), layoutText (layout), parser (XML_ParserCreate ("UTF-8"))
    {
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    TreeBuilder (const TreeBuilder&) = delete;
    TreeBuilder& operator= (const TreeBuilder&) = delete;

    std::unique_ptr<juce::XmlElement> parse()
    {
        if (parser == nullptr || document.size() > static_cast<std::size_t> (std::numeric_limits<int>::max()))
            return nullptr;

        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, onStartElement, onEndElement);
        XML_SetCharacterDataHandler (parser, onCharacters);
        XML_SetCdataSectionHandler (parser, onStartCdata, onEndCdata);
        XML_SetStartDoctypeDeclHandler (parser, onDoctype);

        const auto status = XML_Parse (parser, document.data(), static_cast<int> (document.size()), XML_TRUE);

        if (status != XML_STATUS_OK || refused)
            return nullptr;

        return std::move (root);
    }

private:
    static TreeBuilder& builder (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    static void XMLCALL onStartElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        builder (userData).startElement (name, attributes);
    }

    static void XMLCALL onEndElement (void* userData, const XML_Char*) { builder (userData).endElement(); }

    static void XMLCALL onCharacters (void* userData, const XML_Char* characters, int length)
    {
        builder (userData).addCharacters (characters, static_cast<std::size_t> (length));
    }

    static void XMLCALL onStartCdata (void* userData) { builder (userData).startCdata(); }
    static void XMLCALL onEndCdata (void* userData) { builder (userData).endCdata(); }

    static void XMLCALL onDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        builder (userData).refuse();
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    std::size_t eventOffset() const { return static_cast<std::size_t> (XML_GetCurrentByteIndex (parser)); }
    std::size_t eventLength() const { return static_cast<std::size_t> (XML_GetCurrentByteCount (parser)); }

    static bool isNewName (std::set<std::string>& names, const char* name, std::size_t maxNames)
    {
        names.insert (name);
        return names.size() <= maxNames;
    }

    // Expat may still report an event or two after the parser was stopped: they are ignored.
    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;

        addPendingText (false);

        if (openElements.size() >= static_cast<std::size_t> (maxXmlNestingDepth)
            || ! isNewName (elementNames, name, maxXmlElementNames))
            return refuse();

        // Attribute values with control characters: every stand-in in them must be one that a
        // replaced reference of this tag gave; a tag that also holds stand-ins of its own is refused.
        const auto replacedInTag = document.countReplacedIn (eventOffset(), eventOffset() + eventLength());
        std::size_t standInsInTag = 0;

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

        for (auto attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            if (! isNewName (attributeNames, attribute[0], maxXmlAttributeNames))
                return refuse();

            std::string value (attribute[1]);
            if (replacedInTag > 0)
                standInsInTag += restoreStandIns (value);

            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attribute[0])),
                                   juce::String::fromUTF8 (value.data(), static_cast<int> (value.size())));
        }

        if (standInsInTag != replacedInTag)
            return refuse();

        openElements.push_back ({ std::move (element), {} });
    }

    void endElement()
    {
        if (refused)
            return;

        addPendingText (true);

        // The framework appends a child by walking all its siblings; put in front, in reverse,
        // a whole element's children cost no more than their number.
        auto closed = std::move (openElements.back());
        openElements.pop_back();
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (openElements.empty())
            root = std::move (closed.element);
        else
            openElements.back().children.push_back (std::move (closed.element));
    }

    void addCharacters (const XML_Char* characters, std::size_t length)
    {
        if (refused || inCdata)
            return; // taken from the original bytes at its end

        const auto offset = eventOffset();
        const auto* source = document.data() + offset;

        // Expat reads every line end as a line feed; the text keeps it as written.
        if (length == 1 && characters[0] == '\n' && *source == '\r')
        {
            pendingText.append (source, eventLength() == 2 ? 2 : 1);
            return;
        }

        if (const auto replaced = document.characterReplacedAt (offset); replaced != 0)
        {
            pendingText += replaced;
            return;
        }

        pendingText.append (characters, length);
    }

    void startCdata()
    {
        if (refused)
            return;

        addPendingText (false);
        inCdata = true;
        cdataStart = eventOffset() + eventLength();
    }

    void endCdata()
    {
        if (refused)
            return;

        inCdata = false;

        // As written, line ends and all: Expat has checked these bytes are UTF-8 without markup.
        const auto begin = document.originalOffset (cdataStart);
        const auto end = document.originalOffset (eventOffset());
        const auto* bytes = document.originalBytes() + begin;
        addChild (juce::XmlElement::createTextElement (juce::String::fromUTF8 (bytes, static_cast<int> (end - begin))));
    }

    // The text read since the last markup, as a text element of the open element.
    void addPendingText (bool atEndTag)
    {
        if (pendingText.empty() || openElements.empty())
            return;

        const bool keep = ! isWhitespaceOnly (pendingText) || (atEndTag && layoutText == LayoutText::keepBeforeEndTags);
        if (keep)
            addChild (juce::XmlElement::createTextElement (juce::String::fromUTF8 (pendingText.data(), static_cast<int> (pendingText.size()))));

        pendingText.clear();
    }

    void addChild (juce::XmlElement* child) { openElements.back().children.emplace_back (child); }

    // Turns the stand-ins in a value back into their control characters; returns how many.
    static std::size_t restoreStandIns (std::string& value)
    {
        std::size_t count = 0;
        std::string restored;
        restored.reserve (value.size());

        for (std::size_t i = 0; i < value.size();)
        {
            if (isStandIn (value.data() + i, value.size() - i))
            {
                restored += static_cast<char> (static_cast<unsigned char> (value[i + 3]) - 0x80);
                i += 4;
                ++count;
            }
            else
            {
                restored += value[i++];
            }
        }

        value = std::move (restored);
        return count;
    }

    const SubstitutedDocument& document;
    const LayoutText layoutText;
    XML_Parser parser;
    bool refused = false;

    // An element that has begun and not ended, with the children read so far.
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    std::unique_ptr<juce::XmlElement> root;
    std::vector<OpenElement> openElements;
    std::string pendingText;
    bool inCdata = false;
    std::size_t cdataStart = 0;
    std::set<std::string> elementNames;
    std::set<std::string> attributeNames;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const void* bytes, std::size_t numBytes, LayoutText layoutText)
{
    if (bytes == nullptr || numBytes == 0)
        return nullptr;

    const SubstitutedDocument document (static_cast<const char*> (bytes), numBytes);
    return TreeBuilder (document, layoutText).parse();
}

std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const juce::String& text, LayoutText layoutText)
{
    return parseXmlFromOutside (text.toRawUTF8(), text.getNumBytesAsUTF8(), layoutText);
}
} // namespace data
