// Feeds arbitrary bytes to the sample reader (the first sample of any container). Whatever it
// reads must survive a round trip through the sample writer unchanged.

#include "ContainerFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using Record = x58064_data::SampleData;
    containerfuzzing::readAndRoundTrip<x58064_file::SampleFileReader, x58064_file::SampleFileWriter, Record> (
        data, size, [] (const Record& a, const Record& b) { return a == b; });
    return 0;
}
