#include "application/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
namespace commandline = x58064_application::commandline;

TEST (CommandLine, TokensFollowBlanksAndQuotes)
{
    const struct
    {
        const char* line;
        juce::StringArray tokens;
    } cases[] = {
        { "", {} },
        { "a b", { "a", "b" } },
        { "a  b", { "a", "", "b" } },                       // every blank ends a token
        { "a ", { "a" } },                                  // the last token only when not empty
        { "\"/my music/set.qarnetlib\"", { "/my music/set.qarnetlib" } },
        { "\"a b\" c", { "a b", "", "c" } },                // the blank after a quote ends an empty token
        { "x\"a b\"", { "xa b" } },                         // characters before a quote stay
        { "\"\"", { "" } },
        { "\"open to the end", { "open to the end" } },     // unterminated quote
        { "-NS \"a b\"\"c\"", { "-NS", "a b", "c" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (commandline::tokenise (c.line), c.tokens) << c.line;
}

TEST (CommandLine, OptionsAreSkippedAndNSTakesTheNextTokenWithIt)
{
    const struct
    {
        juce::StringArray tokens;
        juce::StringArray paths;
    } cases[] = {
        { { "-NS", "a.qarnetlib", "b.qarnetlib" }, { "b.qarnetlib" } },
        { { "-ns", "a.qarnetlib" }, { "a.qarnetlib" } },    // letter case counts
        { { "-NSX", "a", "b" }, { "b" } },                  // any token that begins with -NS
        { { "-v", "a", "", "b" }, { "a", "", "b" } },       // empty tokens are paths too
        { { "a", "-NS" }, { "a" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (commandline::getPathArguments (c.tokens), c.paths) << c.tokens.joinIntoString (" ");
}

TEST (CommandLine, HandingOverMakesPathsAbsoluteAndKeepsTheTokens)
{
    const juce::File folder ("/home/me/my music");

    const struct
    {
        const char* line;
        juce::StringArray tokens;
    } cases[] = {
        { "set.qarnetlib", { "/home/me/my music/set.qarnetlib" } },
        { "\"a b.qarnetpatt\" /abs/c.qarnetsmpl", { "/home/me/my music/a b.qarnetpatt", "", "/abs/c.qarnetsmpl" } },
        { "-NS skipped.qarnetlib ../up.qarnetlib", { "-NS", "skipped.qarnetlib", "/home/me/up.qarnetlib" } },
        { "-v  x", { "-v", "", "/home/me/my music/x" } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        const auto handedOver = commandline::withAbsolutePaths (c.line, folder);
        EXPECT_EQ (commandline::tokenise (handedOver), c.tokens) << c.line << " -> " << handedOver;
    }
}
} // namespace
