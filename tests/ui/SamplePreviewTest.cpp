#include "ui/SamplePreviewComponent.h"

#include "application/CurrentData.h"
#include "data/DataCenter.h"
#include "data/SampleData.h"

#include "support/MessagePump.h"
#include "support/ScratchFolder.h"
#include "support/SharedState.h"
#include "support/TestAudioOutputs.h"
#include "support/ThisTestProgram.h"

#include <gtest/gtest.h>

namespace
{
using namespace ui::preview;

TEST (SamplePreviewLogic, PlayingTimeFollowsTheSpeed)
{
    struct Case
    {
        std::uint32_t frames;
        std::uint16_t speed;
        bool deviceRunning;
        const char* caption;
    };
    const Case cases[] = {
        { 31250, 16384, true, "Kick (1.00s)" },
        { 31250, 8192, true, "Kick (2.00s)" },
        { 31250, 32768, true, "Kick (0.50s)" },
        { 0, 16384, true, "Kick (0.00s)" },
        { 31250, 16384, false, "Kick (0.00s)" }, // no audio device: nothing plays
        { 1, 0, true, "Kick (0.52s)" },          // speed 0 plays at the lowest speed
    };
    for (const auto& c : cases)
        EXPECT_EQ (caption ("Kick", playingSeconds (c.frames, speedRatio (c.speed), c.deviceRunning)), c.caption)
            << c.frames << " frames at " << c.speed;
}

TEST (SamplePreviewLogic, GainAndSpeedRatio)
{
    EXPECT_EQ (gainOfLevel (0), 0.0f);
    EXPECT_EQ (gainOfLevel (65535), 1.0f);
    EXPECT_DOUBLE_EQ (speedRatio (16384), 1.0);
    EXPECT_DOUBLE_EQ (speedRatio (32768), 2.0);
    EXPECT_GT (speedRatio (0), 0.0);
}

TEST (SamplePreviewLogic, PlayButtonStates)
{
    EXPECT_EQ (actionOfClick (PlayState::stopped), ClickAction::start);
    EXPECT_EQ (actionOfClick (PlayState::starting), ClickAction::nothing);
    EXPECT_EQ (actionOfClick (PlayState::playing), ClickAction::restart);
    EXPECT_EQ (stateAfterTransportChange (true), PlayState::playing);
    EXPECT_EQ (stateAfterTransportChange (false), PlayState::stopped);
}

x58064_data::SampleData sampleOf (std::uint32_t frames, std::uint16_t level, std::uint16_t speed, const char* name)
{
    x58064_data::SampleData sample;
    sample.setLength (frames);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
        sample.pcm.setValue16 (frame, static_cast<std::int16_t> (std::sin (frame * 0.05) * 20000.0));
    sample.information.setLevel (level);
    sample.information.setSpeed (speed);
    sample.information.setName (name);
    return sample;
}

int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;
    return count;
}

struct SamplePreviewTest : ::testing::Test
{
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() { testsupport::resetSharedStateForTesting(); }
};

TEST_F (SamplePreviewTest, ALoadedSampleShowsItsWaveformAndCaption)
{
    ui::SamplePreviewComponent preview;
    preview.setSize (700, 60);
    preview.loadSample (sampleOf (31250, 32768, 16384, "Kick"));
    EXPECT_TRUE (preview.hasWaveform());
    EXPECT_TRUE (preview.getPlayButton().isEnabled());
    EXPECT_EQ (preview.getCaption(), "Kick (0.00s)"); // this machine has no audio output
    EXPECT_NEAR (preview.getGain(), 32768.0f / 65535.0f, 1e-6f);

    // The thumbnail reads in the background.
    EXPECT_TRUE (testsupport::waitUntil ([&] {
        return countPixels (preview.createComponentSnapshot (preview.getLocalBounds()), juce::Colours::white) > 50; // the waveform
    }));
}

TEST_F (SamplePreviewTest, AnEmptySampleShowsNothingToPlay)
{
    ui::SamplePreviewComponent preview;
    preview.setSize (700, 60);
    preview.loadSample (sampleOf (100, 65535, 16384, "Kick"));
    preview.loadSample (sampleOf (0, 65535, 16384, "Empty"));
    EXPECT_FALSE (preview.hasWaveform());
    EXPECT_FALSE (preview.getPlayButton().isEnabled());

    const auto image = preview.createComponentSnapshot (preview.getLocalBounds());
    EXPECT_GT (countPixels (image, juce::Colour (0xff808080)), 10); // "No Samples Selected"
}

TEST_F (SamplePreviewTest, FollowsTheCurrentSampleAndItsChanges)
{
    auto& library = x58064_data::DataCenter::getInstance()->library;
    library.getSampleData (3) = sampleOf (31250, 100, 16384, "Snare");

    ui::SamplePreviewComponent preview;
    x58064_data::CurrentSampleData::getInstance()->selectLibrarySample (3);
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 3 });
    testsupport::pumpMessages();
    EXPECT_EQ (preview.getCaption(), "Snare (0.00s)");

    library.getSampleData (3).information.setName ("Snare 2");
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    testsupport::pumpMessages();
    EXPECT_EQ (preview.getCaption(), "Snare 2 (0.00s)");

    // Nothing named: the preview keeps what it shows.
    x58064_data::CurrentSampleData::getInstance()->clearSelection();
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    testsupport::pumpMessages();
    EXPECT_EQ (preview.getCaption(), "Snare 2 (0.00s)");
}

TEST_F (SamplePreviewTest, ThePlayPositionIsRedrawnOnlyWhileASamplePlays)
{
    // An output that never asks for sound: the sample plays until it is stopped.
    ui::SamplePreviewComponent preview (std::make_unique<testsupport::TestAudioOutputs> (
        std::make_shared<testsupport::TestAudioOutputs::Output>()));
    preview.setSize (700, 60);
    EXPECT_FALSE (preview.isFollowingThePlayPosition());
    preview.loadSample (sampleOf (31250, 65535, 16384, "Kick"));
    EXPECT_FALSE (preview.isFollowingThePlayPosition());

    preview.getPlayButton().triggerClick();
    ASSERT_TRUE (testsupport::waitUntil ([&] { return preview.getPlayState() == ui::preview::PlayState::playing; }));
    EXPECT_TRUE (preview.isFollowingThePlayPosition());

    // Another sample stops it.
    preview.loadSample (sampleOf (100, 65535, 16384, "Snare"));
    ASSERT_TRUE (testsupport::waitUntil ([&] { return preview.getPlayState() == ui::preview::PlayState::stopped; }));
    EXPECT_FALSE (preview.isFollowingThePlayPosition());
}

// Without an audio output that opens (none at all, or one another program holds), Play starts
// nothing: the button is back in its stopped state at once, no timer runs and the playing time
// reads 0.00s. Once the output opens again, Play plays. (The transport alone would say it plays
// for ever: nothing takes its sound to the end.)
TEST_F (SamplePreviewTest, WithoutAnOutputThatOpensPlayStartsNothing)
{
    using Output = testsupport::TestAudioOutputs::Output;
    struct Case
    {
        const char* what;
        Output atStart;
        bool heldAtPlay;
        const char* captionAtStart;
    };
    const Case cases[] = {
        { "no output", { false, false }, false, "Kick (0.00s)" },
        { "held from the start", { true, true }, true, "Kick (0.00s)" },
        { "held when Play is pressed", { true, false }, true, "Kick (0.10s)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto output = std::make_shared<Output> (c.atStart);
        ui::SamplePreviewComponent preview (std::make_unique<testsupport::TestAudioOutputs> (output));
        preview.setSize (700, 60);
        preview.loadSample (sampleOf (3125, 65535, 16384, "Kick"));
        EXPECT_EQ (preview.getCaption(), c.captionAtStart);

        output->held = c.heldAtPlay;
        for (int press = 0; press < 2; ++press)
        {
            preview.getPlayButton().triggerClick();
            testsupport::pumpMessages(); // the click, and what the transport would say after it
            EXPECT_EQ (preview.getPlayState(), ui::preview::PlayState::stopped);
            EXPECT_TRUE (preview.getPlayButton().isEnabled());
            EXPECT_FALSE (preview.isFollowingThePlayPosition());
            EXPECT_FALSE (preview.isAudioDeviceOpen());
            EXPECT_EQ (preview.getCaption(), "Kick (0.00s)");
        }

        if (! output->exists)
            continue;

        // The other program lets the output go: the next Play plays.
        output->held = false;
        preview.getPlayButton().triggerClick();
        for (int i = 0; i < 100 && preview.getPlayState() != ui::preview::PlayState::playing; ++i)
            testsupport::pumpMessages (10);
        EXPECT_EQ (preview.getPlayState(), ui::preview::PlayState::playing);
        EXPECT_TRUE (preview.isAudioDeviceOpen());
        EXPECT_EQ (preview.getCaption(), "Kick (0.10s)");
    }
}

// The output that opened before has gone (a USB interface unplugged) and the system's default is
// now another one: Play plays on that one, chosen among the outputs there are now.
TEST_F (SamplePreviewTest, WhenTheOutputThatOpenedBeforeHasGonePlayTakesTheDefault)
{
    using Output = testsupport::TestAudioOutputs::Output;
    const auto interface = std::make_shared<Output> (Output { true, false, "USB interface" });
    const auto builtIn = std::make_shared<Output> (Output { true, false, "Built-in output" });
    ui::SamplePreviewComponent preview (std::make_unique<testsupport::TestAudioOutputs> (std::vector { interface, builtIn }));
    preview.setSize (700, 60);
    preview.loadSample (sampleOf (3125, 65535, 16384, "Kick"));

    const auto playOn = [&] (const char* expectedOutput)
    {
        preview.getPlayButton().triggerClick();
        ASSERT_TRUE (testsupport::waitUntil ([&] { return preview.getPlayState() == ui::preview::PlayState::playing; }));
        ASSERT_TRUE (preview.isAudioDeviceOpen());
        EXPECT_EQ (preview.deviceManager.getCurrentAudioDevice()->getName(), expectedOutput);
        EXPECT_EQ (preview.getCaption(), "Kick (0.10s)");

        // Another sample stops it, and the output closes.
        preview.loadSample (sampleOf (3125, 65535, 16384, "Kick"));
        ASSERT_TRUE (testsupport::waitUntil ([&] { return preview.getPlayState() == ui::preview::PlayState::stopped; }));
        EXPECT_FALSE (preview.isAudioDeviceOpen());
    };

    playOn ("USB interface");
    interface->exists = false;
    playOn ("Built-in output");
}

// With an audio output (ALSA's null device, which takes the sound as fast as it comes), the
// device is open only while a sample plays: an open device keeps its thread writing silence. In a
// copy of this test program whose ALSA configuration names that device as the default.
TEST_F (SamplePreviewTest, TheAudioDeviceIsOpenOnlyWhileASamplePlays)
{
    testsupport::ScratchFolder home;
    ASSERT_TRUE ((home / ".asoundrc").replaceWithText ("pcm.!default {\n  type null\n}\n"));
    const auto log = home / "preview.log";
    juce::StringPairArray environment;
    environment.set ("HOME", home.get().getFullPathName());
    juce::ChildProcess withDevice;
    ASSERT_TRUE (testsupport::startThisTestProgram (withDevice, "SamplePreviewTest.DISABLED_WithAnAudioOutput", log, environment));
    EXPECT_TRUE (withDevice.waitForProcessToFinish (120000));
    const auto output = log.loadFileAsString();
    if (output.contains ("[  SKIPPED ]"))
        GTEST_SKIP() << "no ALSA null device here";
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

TEST_F (SamplePreviewTest, DISABLED_WithAnAudioOutput)
{
    ui::SamplePreviewComponent preview;
    preview.loadSample (sampleOf (3125, 65535, 16384, "Kick"));
    if (preview.getCaption() == "Kick (0.00s)")
        GTEST_SKIP() << "no audio output";
    EXPECT_EQ (preview.getCaption(), "Kick (0.10s)");
    EXPECT_FALSE (preview.isAudioDeviceOpen());

    // The click opens the device and starts the transport at once.
    bool clicked = false, openWhilePlaying = false;
    preview.getPlayButton().onClick = [&] {
        clicked = true;
        openWhilePlaying = preview.isAudioDeviceOpen();
    };
    preview.getPlayButton().triggerClick();
    ASSERT_TRUE (testsupport::waitUntil ([&] { return clicked; }));
    EXPECT_TRUE (openWhilePlaying);

    ASSERT_TRUE (testsupport::waitUntil ([&] { return preview.getPlayState() == ui::preview::PlayState::stopped; })); // played to the end
    EXPECT_FALSE (preview.isAudioDeviceOpen());
}

TEST_F (SamplePreviewTest, SpaceBarIsThePlayButtonsShortcut)
{
    ui::SamplePreviewComponent preview;
    EXPECT_TRUE (preview.getPlayButton().isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (preview.getPlayButton().getWantsKeyboardFocus());
    EXPECT_EQ (preview.getPlayButton().getTooltip(), "Play sample preview (spacebar)");
}
} // namespace
