#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <utility>
#include <vector>

namespace testsupport
{
// Audio outputs for a test, in place of the system's: none at all, or stereo outputs, each of which
// the test can have held by another program (opening it then fails, as ALSA's does) or unplug. As
// the system's do, they are listed as they were at the last look (scanForDevices): an output
// unplugged since is still listed but does not open, and the default is the first one listed. An
// open output starts and stops as a device does, but never asks for sound: whatever plays on it
// plays until it is stopped.
class TestAudioOutputs final : public juce::AudioIODeviceType
{
public:
    // Shared with the test, which keeps it after handing the type to a device manager.
    struct Output
    {
        bool exists = true;
        bool held = false; // by another program
        juce::String name = "Test output";
    };

    explicit TestAudioOutputs (std::shared_ptr<Output> outputToUse) : TestAudioOutputs (std::vector { std::move (outputToUse) }) {}
    explicit TestAudioOutputs (std::vector<std::shared_ptr<Output>> outputsToUse)
        : juce::AudioIODeviceType ("Test outputs"), outputs (std::move (outputsToUse))
    {
    }

    void scanForDevices() override
    {
        listed.clear();
        for (const auto& output : outputs)
            if (output->exists)
                listed.add (output->name);
    }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : listed; }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput || listed.isEmpty() ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && ! asInput ? listed.indexOf (device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        for (const auto& output : outputs)
            if (output->name == outputName && output->exists)
                return new Device (output);
        return nullptr;
    }

private:
    class Device final : public juce::AudioIODevice
    {
    public:
        explicit Device (std::shared_ptr<Output> outputToUse)
            : juce::AudioIODevice (outputToUse->name, "Test outputs"), output (std::move (outputToUse))
        {
        }
        ~Device() override { close(); }

        juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
        juce::StringArray getInputChannelNames() override { return {}; }
        juce::Array<double> getAvailableSampleRates() override { return { 44100.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
        int getDefaultBufferSize() override { return 512; }

        juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int) override
        {
            if (output->held)
                return "the device is held by another program";
            active = outputChannels;
            opened = true;
            return {};
        }
        void close() override
        {
            stop();
            opened = false;
        }
        bool isOpen() override { return opened; }
        void start (juce::AudioIODeviceCallback* callbackToUse) override
        {
            if (! opened || callbackToUse == nullptr || callback != nullptr)
                return;
            callback = callbackToUse;
            callback->audioDeviceAboutToStart (this);
        }
        void stop() override
        {
            if (auto* stopping = std::exchange (callback, nullptr))
                stopping->audioDeviceStopped();
        }
        bool isPlaying() override { return callback != nullptr; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 512; }
        double getCurrentSampleRate() override { return 44100.0; }
        int getCurrentBitDepth() override { return 16; }
        juce::BigInteger getActiveOutputChannels() const override { return active; }
        juce::BigInteger getActiveInputChannels() const override { return {}; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }

    private:
        std::shared_ptr<Output> output;
        juce::BigInteger active;
        bool opened = false;
        juce::AudioIODeviceCallback* callback = nullptr;
    };

    std::vector<std::shared_ptr<Output>> outputs;
    juce::StringArray listed; // as of the last scan
};
} // namespace testsupport
