#pragma once

#include "data/LibraryData.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace x58064_data
{
// Describes a preset. The field names are also the element names of its XML.
class PresetInformation
{
public:
    PresetInformation() = default;
    PresetInformation (const PresetInformation&) = default;
    PresetInformation& operator= (const PresetInformation&) = default;
    virtual ~PresetInformation() = default;

    // Empty texts, version 0, all 16 programs and 200 samples listed.
    void initialize();
    void assign (const PresetInformation& other) { *this = other; }

    juce::String dataID; // tells the installed presets apart
    juce::String name;
    juce::String author;
    juce::String copyright;
    juce::String date;
    juce::String prefix;
    uint32_t version = 0;
    uint32_t numPrograms = 0; // how many programs and samples the preset window lists
    uint32_t numSamples = 0;

    bool operator== (const PresetInformation& other) const;
    bool operator!= (const PresetInformation& other) const { return ! operator== (other); }
};

// A whole library with its information (see LibraryContent), with the traces
// "Preset Program Number Error: %d" and "Preset Sample Number Error: %d". A library's content
// goes into a preset by assignContent (library) and back by library.assignContent (preset).
class PresetData : public data::Data, public LibraryContent
{
public:
    PresetData();
    PresetData (const PresetData&) = default;
    PresetData& operator= (const PresetData&) = default;

    void assign (const PresetData& other) { *this = other; }

    // Initial programs, empty samples, initial information.
    void initialize();

    PresetInformation information;
};

// The installed presets, in the order they were added.
class PresetLibrary : public data::Data
{
public:
    // Preset index for 0 <= index < count, else the spare preset (without trace).
    PresetData& getPreset (int index);
    const PresetData& getPreset (int index) const;

    int getNumPresets() const noexcept { return static_cast<int> (presets.size()); }
    void clear() { presets.clear(); }
    void addPreset (const PresetData& preset) { presets.push_back (preset); }

private:
    std::vector<PresetData> presets;
    PresetData sparePreset;
};
} // namespace x58064_data
