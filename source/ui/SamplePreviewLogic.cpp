/*
 * Pure helpers behind the sample preview that keep no state: they turn a sample's speed, level and
 * frame count into a playback ratio, gain, playing time and caption, pick what a Play click does
 * in each state, and order the output devices to try.
 */
#include "ui/SamplePreviewLogic.h"

#include <algorithm>

namespace ui::preview
{
namespace
{
constexpr double instrumentFramesPerSecond = 31250.0;
constexpr double unitySpeed = 16384.0;
} // namespace

double speedRatio (std::uint16_t speed) noexcept
{
    return std::max<std::uint16_t> (speed, 1) / unitySpeed;
}

float gainOfLevel (std::uint16_t level) noexcept
{
    return static_cast<float> (level) / 65535.0f;
}

double playingSeconds (std::uint32_t numFrames, double ratio, bool deviceRunning) noexcept
{
    // For example, 62,500 frames at speed 8192 (ratio 0.5) last 62500 / (31250 × 0.5) = 4 s.
    return deviceRunning ? numFrames / (instrumentFramesPerSecond * ratio) : 0.0;
}

juce::String caption (const juce::String& sampleName, double seconds)
{
    return sampleName + " (" + juce::String (seconds, 2) + "s)";
}

ClickAction actionOfClick (PlayState state) noexcept
{
    switch (state)
    {
        case PlayState::stopped: return ClickAction::start;
        case PlayState::playing: return ClickAction::restart;
        case PlayState::starting: break;
    }
    return ClickAction::nothing;
}

std::vector<OutputToTry> outputsToTry (bool anOutputOpenedBefore)
{
    if (anOutputOpenedBefore)
        return { OutputToTry::lastOpened, OutputToTry::systemDefault };
    return { OutputToTry::systemDefault };
}
} // namespace ui::preview
