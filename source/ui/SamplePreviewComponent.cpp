#include "ui/SamplePreviewComponent.h"

#include "application/CQLXResource.h"
#include "application/CurrentData.h"
#include "data/SampleData.h"
#include "ui/Pictures.h"

namespace ui
{
namespace
{
constexpr juce::uint32 noSampleTextColour = 0xff808080;
constexpr juce::uint32 captionColour = 0xffffc0cb;
constexpr juce::uint32 waveformColour = 0xffffffff;
constexpr juce::uint32 positionColour = 0xffff0000;

// A WAV reader over its own copy of the bytes.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::MemoryBlock& bytes)
{
    auto stream = std::make_unique<juce::MemoryInputStream> (bytes, true);
    return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (stream.release(), true));
}
} // namespace

SamplePreviewComponent::SamplePreviewComponent (std::unique_ptr<juce::AudioIODeviceType> outputs)
{
    setName ("SamplePreviewComponent");
    formatManager.registerFormat (new juce::WavAudioFormat(), true);

    using pictures::PictureState;
    const auto transparent = juce::Colours::transparentBlack;
    playButton.setImages (false, true, true, pictures::playButtonPicture (PictureState::normal), 1.0f, transparent,
                          pictures::playButtonPicture (PictureState::mouseOver), 1.0f, transparent,
                          pictures::playButtonPicture (PictureState::pressed), 1.0f, transparent);
    playButton.addShortcut (juce::KeyPress (juce::KeyPress::spaceKey));
    playButton.setTooltip ("Play sample preview (spacebar)");
    playButton.setWantsKeyboardFocus (false);
    playButton.setEnabled (false);
    playButton.addListener (this);
    addAndMakeVisible (playButton);

    transport.addChangeListener (this);
    thumbnail.addChangeListener (this);
    // Opened once to learn whether there is an audio output at all, and which; then closed until a
    // sample plays, since an open device keeps its audio thread busy writing silence. The device
    // manager forgets a device that once failed to open, so the preview keeps its setup; a Play
    // whose device no longer opens tries the default (openAudioOutput).
    if (outputs != nullptr)
        deviceManager.addAudioDeviceType (std::move (outputs)); // the only type: the system's are not looked for
    setAudioChannels (0, 2);
    hasAudioOutput = isAudioDeviceOpen();
    if (hasAudioOutput)
        outputSetup = deviceManager.getAudioDeviceSetup();
    deviceManager.closeAudioDevice();

    data::SampleDataChangeBroadcaster::getInstance()->addListener (this);
    SelectedSampleStatus::getInstance()->addListener (this);
}

SamplePreviewComponent::~SamplePreviewComponent()
{
    if (auto* broadcaster = data::SampleDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);
    if (auto* status = SelectedSampleStatus::getInstanceWithoutCreating())
        status->removeListener (this);

    stopTimer();
    shutdownAudio();
    transport.setSource (nullptr);
    transport.removeChangeListener (this);
    thumbnail.removeChangeListener (this);
}

void SamplePreviewComponent::loadCurrentSample()
{
    const auto* current = x58064_data::CurrentSampleData::getInstance();
    if (current->hasSelection())
        loadSample (current->getSampleData());
}

void SamplePreviewComponent::unload()
{
    playButton.setEnabled (false);
    transport.stop();
    // The audio thread may be reading the old source until the transport lets it go.
    transport.setSource (nullptr);
    readerSource.reset();
    thumbnail.clear();
    thumbnailCache.clear();
}

void SamplePreviewComponent::loadSample (const x58064_data::SampleData& sample)
{
    unload();
    if (sample.isEmpty())
        return;

    juce::MemoryOutputStream wav (wavBytes, false);
    wavBytes.reset();
    if (! sample.writeWav (wav))
        return;
    wav.flush();

    auto playbackReader = openWav (wavBytes);
    auto thumbnailReader = openWav (wavBytes);
    if (playbackReader == nullptr || thumbnailReader == nullptr)
        return;

    ratio = preview::speedRatio (sample.information.getSpeed());
    const auto sourceRate = playbackReader->sampleRate * ratio;
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (playbackReader.release(), true);
    transport.setSource (readerSource.get(), 0, nullptr, sourceRate, 2);
    transport.setGain (preview::gainOfLevel (sample.information.getLevel()));
    thumbnail.setReader (thumbnailReader.release(), 2);

    sampleName = sample.information.getName();
    sampleFrames = sample.information.getLength();
    updateCaption();
    playButton.setEnabled (true);
}

void SamplePreviewComponent::updateCaption()
{
    caption = preview::caption (sampleName, preview::playingSeconds (sampleFrames, ratio, hasAudioOutput));
    repaint();
}

bool SamplePreviewComponent::openAudioOutput()
{
    bool opened = false;
    for (const auto output : preview::outputsToTry (outputSetup.outputDeviceName.isNotEmpty()))
    {
        if (output == preview::OutputToTry::lastOpened)
        {
            deviceManager.setAudioDeviceSetup (outputSetup, false);
        }
        else
        {
            // The device types list their devices when asked to look, which the framework does
            // once: a default chosen from that list could be a device unplugged since.
            for (auto* type : deviceManager.getAvailableDeviceTypes())
                type->scanForDevices();
            deviceManager.initialiseWithDefaultDevices (0, 2);
        }

        opened = isAudioDeviceOpen();
        if (opened)
            break;
    }

    if (opened)
        outputSetup = deviceManager.getAudioDeviceSetup();
    if (opened != hasAudioOutput)
    {
        hasAudioOutput = opened;
        updateCaption();
    }
    return opened;
}

bool SamplePreviewComponent::isAudioDeviceOpen() const
{
    return deviceManager.getCurrentAudioDevice() != nullptr;
}

void SamplePreviewComponent::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    transport.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void SamplePreviewComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    // Without a source the transport gives silence.
    transport.getNextAudioBlock (bufferToFill);
}

void SamplePreviewComponent::releaseResources()
{
    transport.releaseResources();
}

void SamplePreviewComponent::buttonClicked (juce::Button*)
{
    switch (preview::actionOfClick (playState))
    {
        case preview::ClickAction::start:
            // Without a device the transport would say it plays for ever: nothing would ever take
            // its sound to the end.
            if (! openAudioOutput())
                break;
            setPlayState (preview::PlayState::starting);
            playButton.setEnabled (false);
            transport.start();
            break;
        case preview::ClickAction::restart:
            transport.setPosition (0.0);
            break;
        case preview::ClickAction::nothing:
            break;
    }
}

void SamplePreviewComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &thumbnail)
    {
        repaint();
        return;
    }

    const auto next = preview::stateAfterTransportChange (transport.isPlaying());
    if (next == preview::PlayState::stopped)
    {
        setPlayState (next);
        playButton.setEnabled (readerSource != nullptr);
        if (isAudioDeviceOpen())
            transport.setPosition (0.0);
        deviceManager.closeAudioDevice();
    }
    else if (playState != preview::PlayState::playing)
    {
        setPlayState (next);
        playButton.setEnabled (true);
    }
}

void SamplePreviewComponent::setPlayState (preview::PlayState state)
{
    playState = state;

    // The play position moves only while a sample plays (or is about to): the timer that draws it
    // runs only then, and one last paint shows it back at the start.
    if (state == preview::PlayState::stopped)
    {
        stopTimer();
        repaint();
    }
    else if (! isTimerRunning())
    {
        startTimer (playPositionMilliseconds);
    }
}

void SamplePreviewComponent::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    playButton.setBounds (width - 80, 0, 60, height);

    const juce::Rectangle<int> waveformArea (0, 0, width - 100, height);
    g.setColour (juce::Colour (backgroundColour));
    g.fillRect (waveformArea);

    if (! hasWaveform())
    {
        g.setColour (juce::Colour (noSampleTextColour));
        g.drawText (CQLXResource::GetLocalizableString ("SamplePreviewNoneSelected"), waveformArea,
                    juce::Justification::centred, false);
        return;
    }

    const auto font = g.getCurrentFont();
    const auto captionWidth = font.getStringWidth (juce::String::repeatedString ("x", 24) + " (00.00s)");
    g.setColour (juce::Colour (captionColour));
    g.drawFittedText (caption, width - captionWidth - 120, 0, captionWidth, juce::roundToInt (font.getHeight()) + 5,
                      juce::Justification::right, 1);

    g.setColour (juce::Colour (waveformColour));
    thumbnail.drawChannels (g, waveformArea, 0.0, thumbnail.getTotalLength(), 1.0f);

    const auto lengthSeconds = transport.getLengthInSeconds();
    if (lengthSeconds > 0.0)
    {
        const auto x = waveformArea.getX() + (float) (transport.getCurrentPosition() / lengthSeconds) * waveformArea.getWidth();
        g.setColour (juce::Colour (positionColour));
        g.fillRect (x, 0.0f, 2.0f, (float) waveformArea.getHeight());
    }
}
} // namespace ui
