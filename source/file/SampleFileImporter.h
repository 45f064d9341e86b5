#pragma once

#include "data/SampleData.h"
#include "file/FileReaderWriter.h"
#include "file/SampleImportQuestions.h"

#include <juce_core/juce_core.h>

namespace x58064_file
{
/** Imports a WAV file (".wav" or ".bwf") as a sample of the instrument's form: 16-bit mono at
    31,250 Hz, named after the file, with the file's artist and comment as author and comment.

    read() returns 0, 1 when a file of a WAV name cannot be opened (missing, not a regular file),
    2 when a question was declined, or 3 for a file it cannot use: not a WAV file,
    a sample format other than 8, 16, 24 or 32-bit integers or 32-bit floats, no channel or more
    than 64, no frames, or more than 16,777,216 values after conversion. The target changes only
    on 0.

    Before converting it asks, through the questions, whether a rate above 31,250 Hz may be reduced
    (unless the settings say not to warn) and which channel of a multi-channel file to keep (unless
    the settings remember a choice).
*/
class SampleFileImporter final : public file::FileReader
{
public:
    static constexpr uint64_t maxConvertedLength = 16 * 1024 * 1024;

    /** Reads the two settings from the preferences. */
    SampleFileImporter (x58064_data::SampleData& target, SampleImportQuestions& questions);

    SampleFileImporter (x58064_data::SampleData& target, SampleImportQuestions& questions,
                        const SampleImportSettings& settings);
    int read (const juce::File& file) override;

    /** The same for a WAV file already open as a stream; fullPath gives the extension and the name. */
    int readStream (juce::InputStream& input, const juce::String& fullPath);

    /** A sample's name from the path of its file: the text between the last "/" and the last ".",
        or everything after the last "/" when there is nothing between them. */
    static juce::String getSampleNameForPath (const juce::String& fullPath);

private:
    x58064_data::SampleData& target;
    SampleImportQuestions& questions;
    const SampleImportSettings& settings;
};
} // namespace x58064_file
