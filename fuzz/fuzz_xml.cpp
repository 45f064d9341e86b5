// Feeds arbitrary bytes to the reader of documents from outside (information entries, the
// preset index, preferences, string tables and clipboard data all go through it). Whatever it
// accepts must be well-formed by Expat's own reading and hold only valid UTF-8, and what the
// system writes of it must be accepted again.

#include "data/XmlFromOutside.h"
#include "data/XmlText.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "xml from outside: %s\n", what);
        std::abort();
    }
}

bool isValidUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return data::isWellFormedUtf8 (reinterpret_cast<const std::uint8_t*> (bytes), std::strlen (bytes));
}

void requireValidText (const juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        requireThat (isValidUtf8 (element.getText()), "text is valid UTF-8");
        return;
    }

    requireThat (isValidUtf8 (element.getTagName()), "tag name is valid UTF-8");
    for (int i = 0; i < element.getNumAttributes(); ++i)
        requireThat (isValidUtf8 (element.getAttributeName (i)) && isValidUtf8 (element.getAttributeValue (i)),
                     "attribute is valid UTF-8");

    for (const auto* child : element.getChildIterator())
        requireValidText (*child);
}

// The document with every reference to a control character that XML leaves out (which the reader
// takes, as the system's writer emits them) made a reference to a space. Done wherever such a
// reference appears: inside comments and CDATA sections it changes nothing that matters here.
std::string withControlReferencesAsSpaces (const std::uint8_t* bytes, std::size_t size)
{
    const std::string input (reinterpret_cast<const char*> (bytes), size);
    std::string output;

    for (std::size_t i = 0; i < input.size();)
    {
        if (input.compare (i, 2, "&#") == 0)
        {
            const bool hexadecimal = i + 2 < input.size() && input[i + 2] == 'x';
            auto end = i + (hexadecimal ? 3 : 2);
            long long code = 0;

            for (; end < input.size() && std::isxdigit (static_cast<unsigned char> (input[end])); ++end)
            {
                const auto c = static_cast<unsigned char> (input[end]);
                if (! hexadecimal && ! std::isdigit (c))
                    break;
                const int digit = std::isdigit (c) ? c - '0' : std::tolower (c) - 'a' + 10;
                code = std::min (code * (hexadecimal ? 16 : 10) + digit, 1LL << 40);
            }

            const bool isDigits = end > i + (hexadecimal ? 3 : 2);
            if (isDigits && end < input.size() && input[end] == ';' && code >= 1 && code < 0x20 && code != 9 && code != 10
                && code != 13)
            {
                output += "&#32;";
                i = end + 1;
                continue;
            }
        }

        output += input[i++];
    }

    return output;
}

bool isWellFormedForExpat (const std::string& document)
{
    const auto parser = XML_ParserCreate ("UTF-8");
    requireThat (parser != nullptr, "Expat parser made");
    const auto status = XML_Parse (parser, document.data(), static_cast<int> (document.size()), XML_TRUE);
    XML_ParserFree (parser);
    return status == XML_STATUS_OK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto root = data::parseXmlFromOutside (data, size);
    if (root == nullptr)
        return 0;

    requireThat (isWellFormedForExpat (withControlReferencesAsSpaces (data, size)), "accepted only what is well-formed");
    requireValidText (*root);
    requireThat (data::parseXmlFromOutside (data::xmlToText (*root)) != nullptr, "what the system writes is read again");
    requireThat (data::parseXmlFromOutside (data, size, data::LayoutText::drop) != nullptr, "both readings accept alike");
    return 0;
}
