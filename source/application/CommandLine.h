#pragma once

#include <juce_core/juce_core.h>

// The program's command line: one text, split into tokens by blanks and double quotes, with
// options that begin with "-". Only the tokens that are not options are file paths.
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

/** A path argument as a file: a relative path is taken inside the working folder. */
juce::File resolvePath (const juce::String& pathArgument, const juce::File& workingFolder);

/** The command line with every non-empty path argument made absolute against the working folder
    and every token in double quotes, one right after the other, so that tokenise() on the result gives the same options and
    the absolute paths. For handing a command line to a program that runs in another folder. */
juce::String withAbsolutePaths (const juce::String& commandLine, const juce::File& workingFolder);
} // namespace x58064_application::commandline
