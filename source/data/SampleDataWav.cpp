#include "data/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>

namespace x58064_data
{
namespace
{
// The framework's writer stores the data size as a signed 32-bit number.
constexpr uint64_t maxWavFrames = uint64_t { 1 } << 30;
constexpr int framesPerPiece = 4096;
} // namespace

bool SampleData::writeWav (juce::MemoryOutputStream& stream) const
{
    if (format != 0 || bitsPerSample != 16 || bytesPerSample != 2 || numChannels == 0 || sampleRate <= 0.0)
        return false;

    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::riffInfoArtist, information.getAuthor());
    metadata.set (juce::WavAudioFormat::riffInfoComments, information.getComment());

    // The writer owns the stream it writes to and rewrites the header when it is deleted, so it
    // writes into a block of its own that is appended afterwards.
    juce::MemoryBlock wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (wav, false), sampleRate, numChannels, bitsPerSample, metadata, 0));
        if (writer == nullptr)
            return false;

        // 16-bit values go in as left-justified integers: the writer keeps their upper 16 bits
        // exactly, where its floating-point path would round positive values one step down.
        const auto numFrames = std::min<uint64_t> (information.getLength(), maxWavFrames);

        // As in the sample data dump, a byte missing at the end counts as 0: a last odd byte is
        // the low byte of one more value.
        const auto valuesHeld = pcm.getNumValues16();
        const auto valueAt = [this, valuesHeld] (uint64_t index) -> int {
            if (index < valuesHeld)
                return pcm.getValue16 (static_cast<size_t> (index));
            if (index == valuesHeld && pcm.getSize() % 2 == 1)
                return pcm.getData()[pcm.getSize() - 1];
            return 0;
        };
        std::vector<std::vector<int>> channels (numChannels, std::vector<int> (framesPerPiece));
        std::vector<const int*> channelPointers;
        for (auto& channel : channels)
            channelPointers.push_back (channel.data());
        channelPointers.push_back (nullptr); // the framework's channel lists end with null

        for (uint64_t start = 0; start < numFrames; start += framesPerPiece)
        {
            const auto count = static_cast<int> (std::min<uint64_t> (framesPerPiece, numFrames - start));
            for (int i = 0; i < count; ++i)
            {
                for (size_t c = 0; c < numChannels; ++c)
                {
                    const auto index = (start + static_cast<uint64_t> (i)) * numChannels + c;
                    channels[c][static_cast<size_t> (i)] = static_cast<int> (static_cast<uint32_t> (valueAt (index)) << 16);
                }
            }

            if (! writer->write (channelPointers.data(), count))
                return false;
        }
    }

    return stream.write (wav.getData(), wav.getSize());
}
} // namespace x58064_data
