#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// What the sample preview computes, apart from the component that draws and plays it.
namespace ui::preview
{
// Playback speed relative to the instrument's rate: speed / 16384, so 16384 plays at the
// recorded pitch and 32768 an octave higher. A speed of 0 (which files and the instrument can
// hold) plays at the lowest speed there is, 1 / 16384, instead of not at all.
double speedRatio (std::uint16_t speed) noexcept;

// Gain from the sample's level: level / 65535.
float gainOfLevel (std::uint16_t level) noexcept;

// The playing time in seconds at the instrument's 31,250 frames a second and the speed ratio;
// 0 while no audio device runs (nothing can play then).
double playingSeconds (std::uint32_t numFrames, double ratio, bool deviceRunning) noexcept;

// "Name (1.00s)".
juce::String caption (const juce::String& sampleName, double seconds);

// The play button's states: stopped, starting (clicked, waiting for the transport) and playing.
enum class PlayState
{
    stopped = 0,
    starting = 1,
    playing = 2,
};

// What a click does in each state.
enum class ClickAction
{
    start,     // stopped: start the transport (the button is disabled until it plays)
    restart,   // playing: back to the beginning
    nothing,   // starting: wait for the transport
};

ClickAction actionOfClick (PlayState state) noexcept;

// The audio outputs Play tries, one after the other until one opens.
enum class OutputToTry
{
    lastOpened,    // the device that opened before, so the sound goes on coming out where it did
    systemDefault, // the system's default among the devices there are now
};

// The device that opened before, when one did, then the default: the one before may have gone
// (a USB interface unplugged) or be held by another program, and the default may be another.
std::vector<OutputToTry> outputsToTry (bool anOutputOpenedBefore);

// The state after the transport reported whether it plays: playing or stopped, whatever came before.
constexpr PlayState stateAfterTransportChange (bool transportPlaying) noexcept
{
    return transportPlaying ? PlayState::playing : PlayState::stopped;
}
} // namespace ui::preview
