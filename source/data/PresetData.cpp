/*
 * Fills in the preset types. PresetInformation resets and compares its fields. PresetData pairs
 * library content, under its own trace formats, with that information. PresetLibrary returns
 * presets by index and silently falls back to a spare preset.
 */
#include "data/PresetData.h"

namespace x58064_data
{
// Assigning a default object resets every field, dataID and version included; only the two counts
// then differ from the defaults.
void PresetInformation::initialize()
{
    *this = PresetInformation();
    numPrograms = numLibraryPrograms;
    numSamples = numLibrarySamples;
}

bool PresetInformation::operator== (const PresetInformation& other) const
{
    // Every field takes part, so presets that differ only in date or dataID compare unequal.
    return dataID == other.dataID && name == other.name && author == other.author && copyright == other.copyright
        && date == other.date && prefix == other.prefix && version == other.version
        && numPrograms == other.numPrograms && numSamples == other.numSamples;
}

//==============================================================================
PresetData::PresetData()
    : LibraryContent ("Preset Program Number Error: %d\n", "Preset Sample Number Error: %d\n")
{
}

void PresetData::initialize()
{
    // Resets the programs and samples first, then the information.
    initializeContent();
    information.initialize();
}

//==============================================================================
PresetData& PresetLibrary::getPreset (int index)
{
    // The signed test rejects negatives before the cast to size_t; unlike LibraryContent, nothing
    // is printed.
    return index >= 0 && index < getNumPresets() ? presets[static_cast<size_t> (index)] : sparePreset;
}

const PresetData& PresetLibrary::getPreset (int index) const
{
    return index >= 0 && index < getNumPresets() ? presets[static_cast<size_t> (index)] : sparePreset;
}
} // namespace x58064_data
