/*
 * Splits a command line into tokens, sorts the tokens into options and file paths, and builds the
 * argument list that a running instance receives. getPathArguments and argumentsForHandOver both
 * walk the tokens through forEachToken, so they agree on which tokens count as paths. resolvePath
 * then makes each handed-over path absolute against the working folder.
 */
#include "application/CommandLine.h"

namespace x58064_application::commandline
{
namespace
{
bool isSkippedWithNext (const juce::String& token)
{
    return token.startsWith ("-NS");
}

bool isOption (const juce::String& token)
{
    return token.startsWithChar ('-');
}

// Calls visit (index, isPath) for each token in order, the token after "-NS..." included (as no
// path), until visit returns false.
template <typename Visit>
void forEachToken (const juce::StringArray& tokens, Visit&& visit)
{
    for (int i = 0; i < tokens.size(); ++i)
    {
        if (isSkippedWithNext (tokens[i]))
        {
            // The "-NS" token and the token after it both go to visit as non-paths, and the walk
            // stops if visit refuses either one. A "-NS" token at the very end has no follower and
            // is visited alone.
            if (! visit (i, false) || (i + 1 < tokens.size() && ! visit (++i, false)))
                return;
        }
        else if (! visit (i, ! isOption (tokens[i])))
        {
            return;
        }
    }
}
} // namespace

juce::StringArray tokenise (const juce::String& commandLine)
{
    juce::StringArray tokens;
    juce::String current;
    bool quoted = false;

    for (auto character : commandLine)
    {
        // For a "b c" d the tokens are "a", "b c", "" and "d": the closing quote ends "b c", and
        // the blank right after it ends an empty token.
        if (character == '"')
        {
            if (quoted)
            {
                tokens.add (current);
                current.clear();
            }
            quoted = ! quoted;
        }
        else if (character == ' ' && ! quoted)
        {
            tokens.add (current);
            current.clear();
        }
        else
        {
            current += character;
        }
    }

    if (current.isNotEmpty())
        tokens.add (current);
    return tokens;
}

juce::StringArray getPathArguments (const juce::StringArray& tokens)
{
    juce::StringArray paths;
    forEachToken (tokens, [&] (int index, bool isPath) {
        if (isPath)
            paths.add (tokens[index]);
        return true;
    });
    return paths;
}

juce::File resolvePath (const juce::String& pathArgument, const juce::File& workingFolder)
{
    // The framework reads a leading "~" as the home folder; behind "./" it is just a character.
    return workingFolder.getChildFile (pathArgument.startsWithChar ('~') ? "./" + pathArgument : pathArgument);
}

juce::StringArray argumentsForHandOver (const juce::StringArray& arguments, const juce::File& workingFolder,
                                        const std::function<bool (const juce::File&)>& isWanted)
{
    juce::StringArray handedOver;
    bool found = false;

    forEachToken (arguments, [&] (int index, bool isPath) {
        const auto& argument = arguments[index];
        if (! isPath || argument.isEmpty())
        {
            handedOver.add (argument);
            return true;
        }

        const auto file = resolvePath (argument, workingFolder);
        handedOver.add (file.getFullPathName());
        // found is overwritten by each path tried, but the walk stops as soon as it turns true, so
        // a true value belongs to the last path added.
        found = isWanted (file);
        return ! found;
    });

    return found ? handedOver : juce::StringArray();
}
} // namespace x58064_application::commandline
