#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace x58064_application
{
/** Opens the file a command line names: at start-up, and when a second start of the program hands
    its arguments over. Only the first path argument of a known kind is opened (see
    commandline::getPathArguments); paths without one of the four extensions are passed over.
    Made on the stack for one use; message thread only. */
class CommandLineProcessor
{
public:
    /** fileOpened is called when a library, pattern or sample file is taken, before it is loaded
        and whether or not that succeeds (the start-up then receives nothing from the instrument). */
    explicit CommandLineProcessor (std::function<void()> fileOpened = {});
    virtual ~CommandLineProcessor() = default;

    /** Nothing while a modal dialog is open. Relative paths are taken in the working folder. */
    void process (const juce::StringArray& arguments, const juce::File& workingFolder = juce::File::getCurrentWorkingDirectory());

    /** The same for a command line given as one text, split by commandline::tokenise. */
    void process (const juce::String& commandLine, const juce::File& workingFolder = juce::File::getCurrentWorkingDirectory());

    /** The discard check, then the library; the error box when it fails. */
    void openLibraryFile (const juce::File& file);

    /** Into the first selected program (sample); nothing when none is selected. */
    void openProgramFile (const juce::File& file);
    void openSampleFile (const juce::File& file);

    /** Installs the preset file and reads the preset library again. */
    void openPresetFile (const juce::File& file);

private:
    std::function<void()> fileOpened;
};
} // namespace x58064_application
