// How long the program takes to start: from the start-up sequence to the main window on the
// screen, on a first start (the factory presets installed into an empty preset folder, then read)
// and on a later one (read only). Goal: under half a second. And how long reading the preset
// library takes with 30 installed presets that each fill the instrument's memory. Goal: under a
// second, growing with the presets' size. Run under xvfb-run: the main window needs a display.
#include "app/ApplicationStartup.h"
#include "app/FileAccessProcessor.h"
#include "app/MainWindow.h"
#include "application/PreferencesData.h"
#include "data/PresetData.h"
#include "file/ContainerFiles.h"
#include "file/FactoryPresetArchive.h"
#include "file/PresetFileManager.h"
#include "platform/midi/VirtualMidiBus.h"
#include "ui/DefaultLookAndFeel.h"

#include "support/SharedState.h"
#include "support/XErrorHandling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
namespace keys = x58064_preferences::keys;

// A configuration folder of the benchmark's own, so that the user's presets and preferences are
// never touched; removed at the end.
struct BenchConfiguration
{
    BenchConfiguration()
    {
        folder = juce::File::createTempFile ("startup-bench");
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~BenchConfiguration()
    {
        testsupport::resetSharedStateForTesting();
        folder.deleteRecursively();
    }

    static juce::File presetFolder()
    {
        return x58064_preferences::PreferencesData::getPreferencesFolder().getChildFile (x58064_file::presetDataFolderName);
    }

    juce::File folder;
};

// One start of the application as the program makes it, on a virtual MIDI bus, without a search
// or a receive; the time until the main window shows. Then the shut-down, outside the time.
void startOnce (benchmark::State& state, bool firstStart)
{
    testsupport::ignoreXErrorsAsTheApplicationDoes();
    BenchConfiguration configuration;
    platform::midi::VirtualMidiBus bus;
    platform::midi::MidiEnvironment environment { bus, bus, platform::Clock::getSystemClock() };
    const x58064_application::StartupEnvironment startup { x58064_file::getFactoryPresetArchive(), &environment, {} };

    for (auto _ : state)
    {
        state.PauseTiming();
        testsupport::resetSharedStateForTesting();
        if (firstStart)
            BenchConfiguration::presetFolder().deleteRecursively();
        auto& preferences = *x58064_preferences::PreferencesData::getInstance();
        preferences.setBoolValue (keys::MidiPortAutoScan, false);
        preferences.setBoolValue (keys::AutoReceive, false);
        preferences.setBoolValue (keys::ShowPresetWindow, false);
        x58064_ui::DefaultLookAndFeel lookAndFeel;
        state.ResumeTiming();

        x58064_application::ApplicationStartupProcess process (&environment);
        x58064_application::startApplication ({}, startup, process, lookAndFeel);
        const auto* window = x58064_ui::MainWindowManager::getInstance()->getMainWindow();
        if (window == nullptr || ! window->isShowing())
            state.SkipWithError ("the main window did not show");

        state.PauseTiming();
        x58064_application::shutDownApplication();
        state.ResumeTiming();
    }
}

void firstStart (benchmark::State& state) { startOnce (state, true); }
void laterStart (benchmark::State& state) { startOnce (state, false); }

// A preset that fills the instrument's memory: 16 patterns and 200 decaying tones.
x58064_data::PresetData fullPreset (int number)
{
    constexpr uint32_t framesPerSample = 3979305 / 200;
    x58064_data::PresetData preset;
    juce::Random random (number);
    for (int i = 0; i < x58064_data::numLibraryPrograms; ++i)
        preset.getProgramData (i).setName ("Pattern " + juce::String (i));
    for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
    {
        auto& sample = preset.getSampleData (i);
        sample.setLength (framesPerSample);
        const double step = 0.01 + 0.001 * i;
        for (uint32_t frame = 0; frame < framesPerSample; ++frame)
            sample.pcm.setValue16 (frame, static_cast<int16_t> (std::sin (frame * step) * std::exp (-static_cast<double> (frame) / 8000.0) * 20000.0
                                                                + random.nextInt (200) - 100));
        sample.information.setName ("Sound " + juce::String (i));
    }
    preset.information.dataID = "Bench Preset " + juce::String (number);
    preset.information.name = "Bench " + juce::String (number);
    preset.information.numPrograms = x58064_data::numLibraryPrograms;
    preset.information.numSamples = x58064_data::numLibrarySamples;
    return preset;
}

void presetLibraryOf30FullPresets (benchmark::State& state)
{
    BenchConfiguration configuration;
    const auto scratch = configuration.folder.getChildFile ("preset.qarnetpreset");
    auto& installed = *x58064_file::PresetFileManager::getInstance();
    for (int number = 0; number < 30; ++number)
    {
        if (x58064_file::PresetFileWriter (fullPreset (number)).write (scratch) != 0 || ! installed.importPresetFile (scratch))
        {
            state.SkipWithError ("the presets could not be installed");
            return;
        }
    }
    int64_t bytes = 0;
    for (int index = 0; index < installed.getNumPresets(); ++index)
        bytes += installed.getPresetFile (index).getSize();

    for (auto _ : state)
        if (x58064_application::FileAccessProcessor().loadPresetLibrary() != 0)
            state.SkipWithError ("the preset library could not be read");

    state.SetBytesProcessed (state.iterations() * bytes);
    state.counters["presets"] = installed.getNumPresets();
}
} // namespace

BENCHMARK (firstStart)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (laterStart)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (presetLibraryOf30FullPresets)->Unit (benchmark::kMillisecond)->Iterations (3);
