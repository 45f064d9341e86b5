// Feeds arbitrary bytes, as the clipboard hands them to Paste, to the program and sample records.
// A block that is no whole item (cut within its header, a container of no sections or without
// the item's information, another kind of record) leaves the record exactly as it was, so Paste
// changes nothing; a record that was read whole can be copied and pasted again.

#include "data/ProgramData.h"
#include "data/RecordSerializers.h"
#include "data/SampleData.h"
#include "data/SerializedData.h"

#include <cstdint>
#include <cstdlib>

namespace
{
template <typename Record, typename Deserializer>
void paste (const data::SerializedData& clipboard, const Record& before)
{
    auto record = before;
    const auto result = Deserializer (record).deserialize (clipboard);

    const bool untouched = result == x58064_data::deserializeWrongContainerTag
                        || result == x58064_data::deserializeUnreadableContainer
                        || result == x58064_data::deserializeIncompleteRecord;
    if (untouched && ! (record == before))
        std::abort();

    if (result == x58064_data::deserializeRead)
    {
        Record pasted;
        if (! pasted.deserialize (clipboard) || ! Record().deserialize (*pasted.serialize()))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const data::SerializedData clipboard (data, size);

    x58064_data::ProgramData program;
    program.setName ("Before");
    paste<x58064_data::ProgramData, x58064_data::ProgramDataDeserializer> (clipboard, program);

    x58064_data::SampleData sample;
    sample.information.setName ("Before");
    paste<x58064_data::SampleData, x58064_data::SampleDataDeserializer> (clipboard, sample);
    return 0;
}
