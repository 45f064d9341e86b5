#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The program's command line: a list of arguments as the system gives them, or one text split into
// tokens by blanks and double quotes; options begin with "-", the other arguments are file paths.
namespace x58064_application::commandline
{
/** Splits a command line, character by character. Outside quotes a blank ends the current token
    (which is kept even when empty) and a double quote starts a quoted part (the characters before
    it stay in the token); inside quotes a double quote ends the token (kept even when empty) and
    every other character, blanks included, belongs to it. The last token is kept only when it is
    not empty; an unterminated quote runs to the end of the line. */
juce::StringArray tokenise (const juce::String& commandLine);

/** The tokens taken as file paths, in order: a token that begins with "-NS" (letter case counts)
    is left out together with the token after it, any other token that begins with "-" on its own.
    Empty tokens are paths too. */
juce::StringArray getPathArguments (const juce::StringArray& tokens);

/** A path argument as a file: a relative path is taken inside the working folder, also one that
    begins with "~" (on this system that is a name like any other, not the home folder). */
juce::File resolvePath (const juce::String& pathArgument, const juce::File& workingFolder);

/** What a running instance uses of these arguments, for handing them to it from another folder:
    the arguments up to and including the first non-empty path argument that isWanted takes (none
    at all when it takes none), with every non-empty path argument made absolute against the
    working folder and the options as they are. */
juce::StringArray argumentsForHandOver (const juce::StringArray& arguments, const juce::File& workingFolder,
                                        const std::function<bool (const juce::File&)>& isWanted);
} // namespace x58064_application::commandline
