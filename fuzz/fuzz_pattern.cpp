// Feeds arbitrary bytes to the pattern reader (the first program of any container). Whatever it
// reads must survive a round trip through the pattern writer unchanged.

#include "ContainerFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using Record = x58064_data::ProgramData;
    containerfuzzing::readAndRoundTrip<x58064_file::ProgramFileReader, x58064_file::ProgramFileWriter, Record> (
        data, size, [] (const Record& a, const Record& b) { return a == b; });
    return 0;
}
