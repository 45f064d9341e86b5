// Feeds arbitrary bytes to the preset reader (its information, 16 programs and 200 samples).
// Whatever it reads must survive a round trip through the preset writer unchanged.

#include "ContainerFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using Record = x58064_data::PresetData;
    containerfuzzing::readAndRoundTrip<x58064_file::PresetFileReader, x58064_file::PresetFileWriter, Record> (
        data, size, [] (const Record& a, const Record& b) { return a.information == b.information && a.hasSameContent (b); });
    return 0;
}
