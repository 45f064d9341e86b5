/*
 * Hands out the embedded factory preset bytes and their size as one archive value.
 */
#include "FactoryPresetData.h"
#include "file/FactoryPresetArchive.h"

namespace x58064_file
{
FactoryPresetArchive getFactoryPresetArchive()
{
    return { FactoryPresetData::FactoryPresets_qarnetpreset, static_cast<size_t> (FactoryPresetData::FactoryPresets_qarnetpresetSize) };
}
} // namespace x58064_file
