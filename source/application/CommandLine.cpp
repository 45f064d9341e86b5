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
} // namespace

juce::StringArray tokenise (const juce::String& commandLine)
{
    juce::StringArray tokens;
    juce::String current;
    bool quoted = false;

    for (auto character : commandLine)
    {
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

    for (int i = 0; i < tokens.size(); ++i)
    {
        if (isSkippedWithNext (tokens[i]))
            ++i;
        else if (! isOption (tokens[i]))
            paths.add (tokens[i]);
    }

    return paths;
}

juce::File resolvePath (const juce::String& pathArgument, const juce::File& workingFolder)
{
    return workingFolder.getChildFile (pathArgument);
}

juce::String withAbsolutePaths (const juce::String& commandLine, const juce::File& workingFolder)
{
    const auto tokens = tokenise (commandLine);
    juce::StringArray quoted;

    for (int i = 0; i < tokens.size(); ++i)
    {
        auto token = tokens[i];
        if (isSkippedWithNext (token))
        {
            quoted.add (token.quoted());
            if (++i < tokens.size())
                quoted.add (tokens[i].quoted());
            continue;
        }

        if (! isOption (token) && token.isNotEmpty())
            token = resolvePath (token, workingFolder).getFullPathName();
        quoted.add (token.quoted());
    }

    // No blank between them: after a closing quote a blank would end one more, empty token.
    return quoted.joinIntoString ({});
}
} // namespace x58064_application::commandline
