// Feeds arbitrary bytes to the reply analyser as one received exclusive message, with the first
// four bytes as the sample data count the receiver expects. Whatever it accepts must hold what
// its kind promises, and a record it yields must decode.

#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "midi/SysExMessages.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    namespace Kind = x58064_midi::AnalyzedInformationKind;
    if (size < 4)
        return 0;

    const std::size_t expected = (std::size_t (data[0]) | std::size_t (data[1]) << 8 | std::size_t (data[2]) << 16
                                  | std::size_t (data[3]) << 24) % (x58064_midi::largestSampleDataBytes + 2);
    const std::vector<std::uint8_t> message (data + 4, data + size); // exactly as long as received
    const auto info = x58064_midi::MidiMessageAnalyzer().analyze (message.data(), message.size(), expected);

    switch (info.kind)
    {
        case Kind::currentProgramDump:
        case Kind::programDump:
        {
            if (info.payload.size() != x58064_data::programBlockSize)
                std::abort();
            x58064_data::ProgramData program;
            program.setBinary (info.payload.data(), info.payload.size());
            break;
        }
        case Kind::sampleHeaderDump:
        {
            if (info.payload.size() != x58064_data::SampleInfoRecord::size)
                std::abort();
            x58064_data::SampleInformation information;
            information.setFromRecord (info.payload.data(), info.payload.size());
            if (information.getLength() > instrument::longestSampleFrames || information.getSpeed() > 32768)
                std::abort();
            break;
        }
        case Kind::sampleDataDump:
            if (info.payload.size() != expected)
                std::abort();
            break;
        case Kind::identityReply:
            if (info.payload != message)
                std::abort();
            break;
        default:
            if (! info.payload.empty())
                std::abort();
    }
    return 0;
}
