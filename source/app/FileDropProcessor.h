#pragma once

#include <juce_core/juce_core.h>

namespace x58064_application
{
/** Performs files dropped from the desktop onto the PATTERNS or SAMPLES page. The pages decide
    which files they take; these operations do not look at extensions. All are refused while a
    modal dialog is open. Made on the stack for one use; message thread only. Each returns true
    when its work was done. */
class FileDropProcessor
{
public:
    virtual ~FileDropProcessor() = default;

    /** The discard check, then the library; the error box when it fails. */
    bool dropLibraryFile (const juce::File& file);

    /** Installs the preset file and reads the preset library again. */
    bool dropPresetFile (const juce::File& file);

    /** Only with exactly one item selected: the files are loaded, in the order given, into
        consecutive slots from the selected one, each its own undo step. The first failure shows
        its error and ends the drop; files past the last slot are not loaded (an alert says how
        many). */
    bool dropProgramFilesOnPrograms (const juce::Array<juce::File>& files);
    bool dropSampleFilesOnSamples (const juce::Array<juce::File>& files);
    bool dropWavFilesOnSamples (const juce::Array<juce::File>& files);
};
} // namespace x58064_application
