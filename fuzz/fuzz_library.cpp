// Feeds arbitrary bytes to the library reader (the first 16 programs and 200 samples of any
// container). Whatever it reads must survive a round trip through the library writer unchanged.

#include "ContainerFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using Record = x58064_data::LibraryData;
    containerfuzzing::readAndRoundTrip<x58064_file::LibraryFileReader, x58064_file::LibraryFileWriter, Record> (
        data, size, [] (const Record& a, const Record& b) { return a == b; });
    return 0;
}
