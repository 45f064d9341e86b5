/*
 * Reads the built-in factory preset archive and checks what it describes, how many patterns and
 * sounds it holds, how much instrument memory they take, and that it installs as one preset file.
 * One PresetData is read from the embedded bytes the first time it is needed and shared by every
 * test that uses it.
 */
#include "file/FactoryPresetArchive.h"
#include "data/LibraryData.h"
#include "data/PresetData.h"
#include "file/ContainerFiles.h"
#include "file/PresetFileManager.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{

const x58064_data::PresetData& factoryPreset()
{
    // The static local is built once, on the first call, and every later test reuses it;
    // EXPECT_EQ, not ASSERT_EQ, is used because the lambda returns a value.
    static const x58064_data::PresetData preset = []
    {
        x58064_data::PresetData read;
        const auto archive = x58064_file::getFactoryPresetArchive();
        EXPECT_EQ (x58064_file::PresetFileReader (read).readFromMemory (archive.data, archive.size), 0);
        return read;
    }();
    return preset;
}

TEST (FactoryPresets, DescribeThemselves)
{
    const auto& information = factoryPreset().information;
    EXPECT_EQ (information.dataID, "Factory Presets");
    EXPECT_EQ (information.name, "Factory");
    EXPECT_EQ (information.numPrograms, 12u);
    EXPECT_EQ (information.numSamples, 150u);
}

TEST (FactoryPresets, HoldTwelvePatternsAndOneHundredAndFiftySounds)
{
    const auto& preset = factoryPreset();
    // The first 12 patterns must be set and the remaining ones initial, matching numPrograms.
    for (int i = 0; i < x58064_data::numLibraryPrograms; ++i)
        EXPECT_EQ (preset.getProgramData (i).isInitialProgram(), i >= 12) << i;

    juce::StringArray names;
    for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
    {
        const auto& sample = preset.getSampleData (i);
        // Likewise samples 0 to 149 hold sound and 150 onward are empty.
        EXPECT_EQ (sample.isEmpty(), i >= 150) << i;
        if (! sample.isEmpty())
        {
            EXPECT_LE (sample.information.getName().length(), 24) << i;
            names.add (sample.information.getName());
        }
    }
    // With false, names differing only in case stay distinct; the count of 150 afterwards means no
    // two sounds share a name.
    names.removeDuplicates (false);
    EXPECT_EQ (names.size(), 150);
}

TEST (FactoryPresets, FitTheInstrumentsMemory)
{
    x58064_data::LibraryData library;
    library.assignContent (factoryPreset());
    // Usage is checked against 1.0 as the whole memory, so the sounds must fill more than a tenth
    // and no more than all of it.
    EXPECT_GT (library.getMemoryUsage(), 0.1);
    EXPECT_LE (library.getMemoryUsage(), 1.0);
}

TEST (FactoryPresets, InstallIntoAnEmptyPresetFolder)
{
    testsupport::ScratchFolder scratch;
    // The manager is given a folder that does not yet exist inside the scratch folder.
    x58064_file::PresetFileManager manager (scratch / "Preset Data");
    const auto archive = x58064_file::getFactoryPresetArchive();
    ASSERT_TRUE (manager.importPresetFromMemory (archive.data, archive.size));
    ASSERT_EQ (manager.getNumPresets(), 1);
    // The file name is the preset's dataID, "Factory Presets", with the .iqarnetpreset extension.
    EXPECT_EQ (manager.getPresetFileName (0), "Factory Presets.iqarnetpreset");
}

} // namespace
