#pragma once

#include "data/DataChangeBroadcasters.h"
#include "ui/SamplePreviewLogic.h"
#include "application/SelectionStatus.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace x58064_data
{
class SampleData;
}

namespace ui
{
// The strip above the sample list: the current sample's waveform with its name and playing time,
// and a play button (space bar) that plays it through the computer's audio output at the sample's
// speed and level. It follows the current sample and reloads whenever the selection or any sample
// changes. Without an audio output device it shows the waveform, a playing time of 0.00s and
// plays nothing. While nothing plays, nothing runs for it: the audio device is closed (it is opened
// when a sample starts) and the play position's timer stands still. A device that cannot be opened
// when Play is pressed (another program holds it, or it was unplugged) is left for the system's
// default device; when that does not open either, the preview stays stopped and shows 0.00s until
// a later Play opens one.
//
// Threads: the audio callbacks run on the audio device's thread and touch only the transport,
// which locks itself; everything else runs on the message thread.
class SamplePreviewComponent final : public juce::AudioAppComponent,
                                     private juce::ChangeListener,
                                     private juce::Button::Listener,
                                     private juce::Timer,
                                     private data::SampleDataChangeObserver,
                                     private SelectedSampleStatusObserver
{
public:
    // Plays on the system's audio outputs, or on those of `outputs` when one is given (tests).
    explicit SamplePreviewComponent (std::unique_ptr<juce::AudioIODeviceType> outputs = nullptr);
    ~SamplePreviewComponent() override;

    // Shows and prepares the sample for playing; an empty sample shows nothing to play.
    void loadSample (const x58064_data::SampleData& sample);

    void paint (juce::Graphics&) override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    void releaseResources() override;

    const juce::String& getCaption() const noexcept { return caption; }
    preview::PlayState getPlayState() const noexcept { return playState; }
    bool hasWaveform() const { return thumbnail.getNumChannels() > 0; }
    float getGain() const { return transport.getGain(); }
    juce::Button& getPlayButton() noexcept { return playButton; }
    bool isFollowingThePlayPosition() const noexcept { return isTimerRunning(); }
    bool isAudioDeviceOpen() const;

    static constexpr juce::uint32 backgroundColour = 0xff555555;

private:
    static constexpr int playPositionMilliseconds = 40;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override { repaint(); }
    void sampleDataChanged() override { loadCurrentSample(); }
    void selectedSampleStatusChanged() override { loadCurrentSample(); }

    // Loads the current sample when one is named; keeps what is shown otherwise.
    void loadCurrentSample();

    // Takes the new play state; the play position's timer runs in every state but stopped.
    void setPlayState (preview::PlayState state);

    // Stops playing and forgets the loaded sample.
    void unload();

    // Opens the output device that opened before, else the default one, and remembers which
    // opened; false when none opens now. The caption follows what it found.
    bool openAudioOutput();
    void updateCaption();

    juce::AudioFormatManager formatManager;
    juce::AudioTransportSource transport;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::AudioThumbnail thumbnail { 1024, formatManager, thumbnailCache };
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::MemoryBlock wavBytes;
    preview::PlayState playState = preview::PlayState::stopped;
    juce::String caption;
    juce::String sampleName;
    std::uint32_t sampleFrames = 0;
    double ratio = 1.0;
    juce::AudioDeviceManager::AudioDeviceSetup outputSetup; // of the device that last opened
    bool hasAudioOutput = false; // the output device opened when last asked to
    juce::ImageButton playButton { "PlayButton" };

    JUCE_DECLARE_NON_COPYABLE (SamplePreviewComponent)
};
} // namespace ui
