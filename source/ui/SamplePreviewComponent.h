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
// when a sample starts) and the play position's timer stands still.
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
    SamplePreviewComponent();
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

    juce::AudioFormatManager formatManager;
    juce::AudioTransportSource transport;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::AudioThumbnail thumbnail { 1024, formatManager, thumbnailCache };
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::MemoryBlock wavBytes;
    preview::PlayState playState = preview::PlayState::stopped;
    juce::String caption;
    double ratio = 1.0;
    bool hasAudioOutput = false; // an output device opened when the preview was made
    juce::ImageButton playButton { "PlayButton" };

    JUCE_DECLARE_NON_COPYABLE (SamplePreviewComponent)
};
} // namespace ui
