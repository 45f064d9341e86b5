/*
 * Converts one channel of WAV frames to 16-bit values at the instrument's rate, either block by
 * block through PcmRateConverter or all at once through convertWhole. A caller sizes the converter
 * with getConvertedLength and feeds consecutive blocks to process until needsMoreInput turns
 * false. At the native rate each frame gives one value; otherwise walkPositions steps a fractional
 * position through the input, and each value is the mean of frames k and k + 1. Between blocks the
 * converter keeps the position, the count of values made, the next block's frame number and the
 * previous block's last frame, so a pair can straddle two blocks. findFramesNeeded replays the
 * same walk on copies of that state, so it names the frames process will read.
 */
#include "file/SampleConversion.h"

#include <algorithm>
#include <cmath>

namespace x58064_file
{
namespace
{
int16_t clampToPcm (float rounded)
{
    // std::clamp passes a NaN through unchanged, so NaN is caught before the cast.
    if (std::isnan (rounded))
        return 0;
    // For example, 1.5 × 32767 rounds to 49151, which is clamped to 32767.
    return static_cast<int16_t> (std::clamp (rounded, -32768.0f, 32767.0f));
}

int16_t pcmFromUnitValue (float value) { return clampToPcm (std::round (value * 32767.0f)); }

int16_t pcmAtNativeRate (float value) { return pcmFromUnitValue (value); }

int16_t pcmAtNativeRate (int32_t value)
{
    // The input is widened to 64 bits so adding half of 2^16 cannot overflow; this rounds to
    // nearest. For example, 0x7FFF8000 + 0x8000 = 0x80000000, which shifts to 32768, and the min
    // then limits it to 32767.
    const auto upper = (static_cast<int64_t> (value) + 32768) >> 16;
    return static_cast<int16_t> (std::min<int64_t> (upper, 32767));
}

float toUnitValue (float value) { return value; }
float toUnitValue (int32_t value) { return static_cast<float> (value) * (1.0f / 2147483648.0f); }

template <typename Value>
size_t convertWhole (const Value* values, size_t count, double sourceRate, std::vector<int16_t>& destination)
{
    // The whole channel is passed as a single block.
    PcmRateConverter<Value> converter (count, sourceRate, static_cast<size_t> (getConvertedLength (count, sourceRate)));
    converter.process (values, count);
    destination = std::move (converter.getValues());
    return destination.size();
}
} // namespace

double getConvertedLength (uint64_t numFrames, double sourceRate)
{
    // Only a rate of exactly 31250 counts as native. For example, 1000 frames at 44100 Hz give
    // round (31250 / 44100 × 1000) = round (708.6) = 709 values.
    if (sourceRate == instrumentSampleRate)
        return static_cast<double> (numFrames);
    return std::round (instrumentSampleRate / sourceRate * static_cast<double> (numFrames));
}

template <typename Value>
PcmRateConverter<Value>::PcmRateConverter (uint64_t numInputFrames, double sourceRate, size_t numOutputValues)
    : numInputFrames (numInputFrames),
      atNativeRate (sourceRate == instrumentSampleRate),
      step (sourceRate / instrumentSampleRate),
      values (numOutputValues, 0),
      finished (numOutputValues == 0 || numInputFrames == 0)
{
}

template <typename Value>
void PcmRateConverter<Value>::process (const Value* frames, size_t numFrames)
{
    if (finished || numFrames == 0)
        return;

    if (atNativeRate)
        processAtNativeRate (frames, numFrames);
    else
        processResampling (frames, numFrames);

    blockStart += numFrames;
    // processResampling reads this saved frame when frame k of a pair lies in the previous block.
    previousFrame = frames[numFrames - 1];

    // This also finishes the conversion when the input runs out; any values not reached stay 0.
    if (blockStart >= numInputFrames)
        finished = true;
}

template <typename Value>
void PcmRateConverter<Value>::processAtNativeRate (const Value* frames, size_t numFrames)
{
    // Room left limits the count, so frames beyond numOutputValues are ignored.
    const auto count = std::min (numFrames, values.size() - numValuesMade);
    for (size_t i = 0; i < count; ++i)
        values[numValuesMade + i] = pcmAtNativeRate (frames[i]);

    numValuesMade += count;
    finished = numValuesMade == values.size();
}

template <typename Value>
template <typename Visit>
bool PcmRateConverter<Value>::walkPositions (uint64_t blockEnd, double& at, size_t& made, Visit&& visit) const
{
    while (made < values.size())
    {
        const auto k = static_cast<uint64_t> (at);

        if (k >= numInputFrames)
            return true; // the values left stay 0

        const bool hasNext = k + 1 < numInputFrames;
        // The walk stops without making a value and keeps at and made, so the next block resumes
        // at this value. For example, with blocks of 100 frames, position 99.2 gives k = 99 and
        // needs frame 100, so it waits; frame 99 then comes from previousFrame.
        if (k >= blockEnd || (hasNext && k + 1 >= blockEnd))
            return false; // needs a later block

        visit (k, hasNext);
        ++made;
        at += step;
    }

    return true;
}

template <typename Value>
void PcmRateConverter<Value>::processResampling (const Value* frames, size_t numFrames)
{
    // Frame blockStart - 1 is previousFrame: a position never falls further back than that, since
    // the previous block stopped only when it lacked frame k + 1.
    const auto frameAt = [&] (uint64_t k) { return k < blockStart ? previousFrame : frames[k - blockStart]; };

    finished = walkPositions (blockStart + numFrames, position, numValuesMade, [&] (uint64_t k, bool hasNext)
    {
        const auto a = toUnitValue (frameAt (k));
        const auto b = hasNext ? toUnitValue (frameAt (k + 1)) : a;
        // For example, a = 0.5 and b = 0.25 give 0.375 × 32767 = 12287.6, which rounds to 12288.
        values[numValuesMade] = pcmFromUnitValue (b * 0.5f + a * 0.5f);
    });
}

template <typename Value>
void PcmRateConverter<Value>::findFramesNeeded (size_t numFrames, std::vector<size_t>& indices) const
{
    indices.clear();
    const auto add = [&] (uint64_t k) {
        // Frames before the block come from previousFrame. Consecutive values often share a k, so
        // duplicates are skipped; indices stay increasing because positions only grow.
        if (k >= blockStart && (indices.empty() || indices.back() < k - blockStart))
            indices.push_back (static_cast<size_t> (k - blockStart));
    };

    if (atNativeRate)
    {
        for (size_t i = 0; i < numFrames; ++i)
            indices.push_back (i);
        return;
    }

    // The walk runs on copies, so this const method leaves the converter's state for process.
    auto at = position;
    auto made = numValuesMade;
    walkPositions (blockStart + numFrames, at, made, [&] (uint64_t k, bool hasNext) {
        add (k);
        if (hasNext)
            add (k + 1);
    });

    // process stores this frame as previousFrame, so it must be decoded even when no value uses
    // it.
    if (numFrames > 0)
        add (blockStart + numFrames - 1); // kept for the next block
}

// The template is defined here, so these are its only two usable types.
template class PcmRateConverter<float>;
template class PcmRateConverter<int32_t>;

size_t convertFloatToPcm (const float* values, size_t count, double sourceRate, std::vector<int16_t>& destination)
{
    return convertWhole (values, count, sourceRate, destination);
}

size_t convertIntToPcm (const int32_t* values, size_t count, double sourceRate, std::vector<int16_t>& destination)
{
    return convertWhole (values, count, sourceRate, destination);
}

void mixToMono (const float* left, const float* right, size_t count, float* destination)
{
    for (size_t i = 0; i < count; ++i)
        destination[i] = (left[i] + right[i]) * 0.5f;
}

void mixToMono (const int32_t* left, const int32_t* right, size_t count, int32_t* destination)
{
    // The 64-bit sum cannot overflow, and the shift rounds down: -3 + 0 gives -2.
    for (size_t i = 0; i < count; ++i)
        destination[i] = static_cast<int32_t> ((static_cast<int64_t> (left[i]) + right[i]) >> 1);
}
} // namespace x58064_file
