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

TEST (CommandLine, HandingOverKeepsWhatTheRunningInstanceUsesWithAbsolutePaths)
{
    const juce::File folder ("/home/me/my music");
    const auto isLibrary = [] (const juce::File& file) { return file.hasFileExtension ("qarnetlib"); };

    const struct
    {
        juce::StringArray arguments;
        juce::StringArray handedOver;
    } cases[] = {
        { { "set.qarnetlib" }, { "/home/me/my music/set.qarnetlib" } },
        { { "a b.txt", "/abs/c.qarnetlib" }, { "/home/me/my music/a b.txt", "/abs/c.qarnetlib" } },
        { { "-NS", "skipped.qarnetlib", "../up.qarnetlib" }, { "-NS", "skipped.qarnetlib", "/home/me/up.qarnetlib" } },
        { { "-v", "", "x.qarnetlib", "later.qarnetlib", "more" }, { "-v", "", "/home/me/my music/x.qarnetlib" } },
        // A leading "~" is part of the name, not the home folder.
        { { "~draft.qarnetlib" }, { "/home/me/my music/~draft.qarnetlib" } },
        { { "~/in home.qarnetlib" }, { "/home/me/my music/~/in home.qarnetlib" } },
        // Quotes are characters of the name.
        { { "say \"hi\".qarnetlib" }, { "/home/me/my music/say \"hi\".qarnetlib" } },
        // Nothing the running instance would open: nothing to hand over.
        { { "notes.txt", "-v" }, {} },
        { {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (commandline::argumentsForHandOver (c.arguments, folder, isLibrary), c.handedOver)
            << c.arguments.joinIntoString ("|");
}

TEST (CommandLine, RelativePathsIncludingTildeAreTakenInTheWorkingFolder)
{
    const juce::File folder ("/work/songs");
    EXPECT_EQ (commandline::resolvePath ("~draft.qarnetlib", folder).getFullPathName(), "/work/songs/~draft.qarnetlib");
    EXPECT_EQ (commandline::resolvePath ("./~x", folder).getFullPathName(), "/work/songs/~x");
    EXPECT_EQ (commandline::resolvePath ("../a", folder).getFullPathName(), "/work/a");
    EXPECT_EQ (commandline::resolvePath ("/abs/b", folder).getFullPathName(), "/abs/b");
}
} // namespace
