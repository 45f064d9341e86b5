#pragma once

#include "data/SampleData.h"
#include "file/FileReaderWriter.h"

#include <juce_core/juce_core.h>

namespace x58064_file
{
/** Writes a sample as a WAV file (see SampleData::writeWav). The whole file is made in memory
    and then replaces the target safely: a failure leaves whatever was there as it was.

    write() returns 0; 1 when the target is a read-only file; 2 when no file can be made there (a
    missing folder, or a folder or device at the target); 3 when the content could not be made or
    written. */
class SampleFileExporter final : public file::FileWriter
{
public:
    explicit SampleFileExporter (const x58064_data::SampleData& source) : source (source) {}
    int write (const juce::File& file) override;

private:
    const x58064_data::SampleData& source;
};
} // namespace x58064_file
