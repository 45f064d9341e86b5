#include "data/XmlText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <set>
#include <string>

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

bool isWellFormedUtf8 (const uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const size_t extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;

        if (lead < 0xc2 || lead > 0xf4 || length - i <= extra)
            return false;

        uint32_t codePoint = lead & (0x3f >> extra);

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3fu);
        }

        const uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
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

namespace
{
bool isXmlWhitespace (char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// JUCE's parser drops text made only of whitespace (<Name>  </Name> reads as empty) even when
// told to keep empty text, and reads every raw carriage return in text as a line feed; characters
// written as references it keeps. So before parsing, the whitespace of whitespace-only text that
// ends at an end tag, and the carriage returns of other text, are written as references. Runs of
// whitespace between elements (indentation) and CDATA sections stay as they are.
//
// Works on the UTF-8 bytes: every character that matters here is ASCII, and no byte of another
// character is.
juce::String protectTextForParser (const std::string& input)
{
    static const std::string cdataStart ("<![CDATA["), cdataEnd ("]]>");

    std::string output;
    output.reserve (input.size() + 64);

    const auto appendReference = [&output] (char character)
    {
        output += "&#" + std::to_string (static_cast<int> (character)) + ';';
    };

    size_t i = 0;
    while (i < input.size())
    {
        if (input.compare (i, cdataStart.size(), cdataStart) == 0)
        {
            const auto end = input.find (cdataEnd, i);
            const auto next = end == std::string::npos ? input.size() : end + cdataEnd.size();
            output.append (input, i, next - i);
            i = next;
            continue;
        }

        const auto character = input[i++];
        output += character;
        if (character != '>')
            continue;

        // The text from here to the next markup.
        const auto textEnd = std::min (input.find ('<', i), input.size());
        const bool whitespaceOnly = std::all_of (input.begin() + static_cast<std::ptrdiff_t> (i),
                                                 input.begin() + static_cast<std::ptrdiff_t> (textEnd),
                                                 [] (char c) { return isXmlWhitespace (c); });
        const bool endsAtEndTag = textEnd + 1 < input.size() && input[textEnd + 1] == '/';

        for (; i < textEnd; ++i)
        {
            if ((whitespaceOnly && endsAtEndTag) || (! whitespaceOnly && input[i] == '\r'))
                appendReference (input[i]);
            else
                output += input[i];
        }
    }

    return juce::String::fromUTF8 (output.data(), static_cast<int> (output.size()));
}
// JUCE's parser descends once per nested element, so a document of a few kilobytes that opens
// element after element would overflow the stack. This counts start tags that are not closed at
// once; comments, processing instructions, CDATA sections and quoted attribute values cannot open
// an element. Where the text is not well-formed the count errs on the high side.
bool nestsDeeperThan (const std::string& input, int maxDepth)
{
    const auto skipPast = [&input] (size_t from, const char* end)
    {
        const auto found = input.find (end, from);
        return found == std::string::npos ? input.size() : found + std::strlen (end);
    };

    int depth = 0;

    for (size_t i = input.find ('<'); i < input.size(); i = input.find ('<', i))
    {
        if (input.compare (i, 4, "<!--") == 0)
            i = skipPast (i + 4, "-->");
        else if (input.compare (i, 9, "<![CDATA[") == 0)
            i = skipPast (i + 9, "]]>");
        else if (input.compare (i, 2, "<?") == 0)
            i = skipPast (i + 2, "?>");
        else if (input.compare (i, 2, "</") == 0)
        {
            --depth;
            i = skipPast (i + 2, ">");
        }
        else
        {
            // A start tag: up to its closing '>', stepping over quoted attribute values.
            char quote = 0;
            size_t end = i + 1;

            for (; end < input.size() && (quote != 0 || input[end] != '>'); ++end)
                if (quote == 0 && (input[end] == '"' || input[end] == '\''))
                    quote = input[end];
                else if (input[end] == quote)
                    quote = 0;

            if (end >= input.size() || input[end - 1] != '/')
                if (++depth > maxDepth)
                    return true;

            i = end;
        }
    }

    return false;
}

// JUCE's parser never gets past a processing instruction that text follows inside an element
// ("<a><?pi?>text</a>"): it adds empty text elements until memory runs out. The documents the
// system writes hold none but the XML declaration at their start.
bool hasProcessingInstructionAfterDeclaration (const std::string& input)
{
    auto position = input.find ("<?");
    if (position == std::string::npos)
        return false;

    const bool isLeading = input.find_first_not_of (" \t\r\n\xef\xbb\xbf") == position;
    if (! isLeading)
        return true;

    position = input.find ("?>", position);
    return position != std::string::npos && input.find ("<?", position) != std::string::npos;
}

// JUCE keeps every attribute name it reads in one process-wide pool that it keeps sorted, so each
// new name costs time in proportion to the names already there: a document of a megabyte with a
// hundred thousand different names takes seconds to parse, and a library of such documents many
// minutes. The system's documents use a handful of names. This collects the name before each '='
// outside quoted values inside markup; where the text is not well-formed it errs on the high side.
bool hasMoreAttributeNamesThan (const std::string& input, size_t maxNames)
{
    const auto endsName = [] (char c) { return isXmlWhitespace (c) || c == '<' || c == '=' || c == '"' || c == '\''; };

    std::set<std::string> names;
    bool inMarkup = false;
    char quote = 0;

    for (size_t i = 0; i < input.size(); ++i)
    {
        const char character = input[i];

        if (quote != 0)
            quote = character == quote ? 0 : quote;
        else if (! inMarkup)
            inMarkup = character == '<';
        else if (character == '>')
            inMarkup = false;
        else if (character == '"' || character == '\'')
            quote = character;
        else if (character == '=')
        {
            auto end = i;
            while (end > 0 && isXmlWhitespace (input[end - 1]))
                --end;

            auto start = end;
            while (start > 0 && ! endsName (input[start - 1]))
                --start;

            names.insert (input.substr (start, end - start));
            if (names.size() > maxNames)
                return true;
        }
    }

    return false;
}

// A code the parser can turn into a character of valid UTF-8. The system's own documents hold
// references to control characters (eight-bit names may contain them), so those count too.
bool isCharacterCode (int64_t code)
{
    return code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
}

// JUCE's parser reads references loosely. After a hexadecimal character reference that is not
// closed it steps over one more character, which at the end of the text is the terminator, so it
// reads on past the string; a decimal one takes any character as a digit and can give a code that
// is no character at all, which then makes the text invalid UTF-8; and a name it does not know
// ("&...;" up to the next ';' anywhere) it parses again as markup, with the same faults inside.
// Only these are well-formed without a document type: the five predefined entities, "&#x" with
// one to eight hexadecimal digits or "&#" with one to twelve decimal digits, closed by ';' and
// naming a character. A document with any other '&' is refused. The whole text is searched,
// comments and CDATA sections too: in a document that is not well-formed, what looks like a
// comment may not be one to the parser. The system writes neither.
bool hasMalformedReference (const std::string& input)
{
    static const char* const predefined[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };

    for (auto i = input.find ('&'); i != std::string::npos; i = input.find ('&', i))
    {
        const auto isPredefined = [&] (const char* entity) { return input.compare (i, std::strlen (entity), entity) == 0; };
        if (std::any_of (std::begin (predefined), std::end (predefined), isPredefined))
        {
            ++i;
            continue;
        }

        if (input.compare (i, 2, "&#") != 0)
            return true;

        i += 2;
        const bool hexadecimal = i < input.size() && (input[i] == 'x' || input[i] == 'X');
        const int base = hexadecimal ? 16 : 10;
        const size_t maxDigits = hexadecimal ? 8 : 12;
        i += hexadecimal ? 1 : 0;

        int64_t code = 0;
        size_t digits = 0;
        for (; digits < maxDigits && i < input.size(); ++i, ++digits)
        {
            const auto character = static_cast<unsigned char> (input[i]);
            const int digit = std::isdigit (character) ? character - '0'
                            : hexadecimal && std::isxdigit (character) ? std::tolower (character) - 'a' + 10
                                                                       : -1;
            if (digit < 0)
                break;
            code = code * base + digit;
        }

        if (digits == 0 || i >= input.size() || input[i] != ';' || ! isCharacterCode (code))
            return true;
    }

    return false;
}
} // namespace

namespace
{
// The checks of isSafeToParse, given the text also as UTF-8 bytes, which the scans work on.
bool isSafeToParse (const juce::String& text, const std::string& input)
{
    // Far deeper than any document the system writes, far shallower than the stack allows.
    constexpr int maxNestingDepth = 256;
    // Far more than the system's documents use, few enough to keep parsing quick.
    constexpr size_t maxAttributeNames = 64;

    return ! text.containsIgnoreCase ("<!DOCTYPE") && ! nestsDeeperThan (input, maxNestingDepth)
           && ! hasProcessingInstructionAfterDeclaration (input) && ! hasMalformedReference (input)
           && ! hasMoreAttributeNamesThan (input, maxAttributeNames);
}
} // namespace

bool isSafeToParse (const juce::String& text)
{
    return isSafeToParse (text, text.toStdString());
}

std::unique_ptr<juce::XmlElement> parseXmlFromOutside (const juce::String& text)
{
    const auto input = text.toStdString();
    if (! isSafeToParse (text, input))
        return nullptr;

    juce::XmlDocument document (protectTextForParser (input));
    document.setEmptyTextElementsIgnored (false);
    return document.getDocumentElement();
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
