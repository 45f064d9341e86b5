#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** The conversion of one channel of WAV audio into the instrument's form, 16-bit values at
    31,250 Hz.

    Input comes in the raw form of the WAV readers: floats for floating-point files, 32-bit integers
    left-justified (full scale ±2^31) for integer files.

    At exactly 31,250 Hz every frame gives one value: floats round (x × 32767), integers keep their
    upper 16 bits, rounded ((x + 32768) >> 16). At any other rate r the count of values is
    round (31250 / r × frames); value i is the mean of the two neighbouring frames k and k + 1 (k
    alone at the last frame) around a position that starts at 0 and grows by r / 31250 for each
    value, k being its integer part. Integers are first scaled by 2^-31 to floats; the mean is
    rounded from (b × 0.5 + a × 0.5) × 32767, all in single precision, halves away from zero.
    Results beyond the 16-bit range are clamped; a NaN gives 0.
*/
namespace x58064_file
{
constexpr double instrumentSampleRate = 31250.0;

/** Values a conversion of numFrames frames at sourceRate gives (a double; it may be huge). */
double getConvertedLength (uint64_t numFrames, double sourceRate);

/** Turns consecutive blocks of frames of one channel into 16-bit values, without holding more
    than one block of the input. Value is float or int32_t. */
template <typename Value>
class PcmRateConverter
{
public:
    /** numOutputValues must be getConvertedLength (numInputFrames, sourceRate), checked by the caller. */
    PcmRateConverter (uint64_t numInputFrames, double sourceRate, size_t numOutputValues);

    /** The next numFrames input frames, in order. */
    void process (const Value* frames, size_t numFrames);

    /** False once every value is made: the rest of the input is not needed. */
    bool needsMoreInput() const noexcept { return ! finished; }

    /** True when the conversion looks at only some of the frames (it reduces the rate more than
        twofold): only those that findFramesNeeded names need decoding. */
    bool skipsFrames() const noexcept { return ! atNativeRate && step > 2.0; }

    /** The indices within the next block of numFrames frames that process() will look at, in
        increasing order; the frames at other indices may hold anything. */
    void findFramesNeeded (size_t numFrames, std::vector<size_t>& indices) const;

    const std::vector<int16_t>& getValues() const noexcept { return values; }
    std::vector<int16_t>& getValues() noexcept { return values; }

private:
    void processAtNativeRate (const Value* frames, size_t numFrames);
    void processResampling (const Value* frames, size_t numFrames);

    // Walks the positions from at (with made values made) for as long as block frames up to
    // blockEnd hold frames k and k + 1, calling visit (k, hasNext) for each value; true when the
    // conversion is finished (every value made, or the input ended).
    template <typename Visit>
    bool walkPositions (uint64_t blockEnd, double& at, size_t& made, Visit&& visit) const;

    const uint64_t numInputFrames;
    const bool atNativeRate;
    const double step;
    std::vector<int16_t> values;

    uint64_t blockStart = 0; // input frame number of the next block
    Value previousFrame {};  // the last frame of the previous block
    double position = 0.0;
    size_t numValuesMade = 0;
    bool finished = false;
};

/** Whole-channel forms of the conversion; each returns the number of values written. */
size_t convertFloatToPcm (const float* values, size_t count, double sourceRate, std::vector<int16_t>& destination);
size_t convertIntToPcm (const int32_t* values, size_t count, double sourceRate, std::vector<int16_t>& destination);

/** Mean of two channels: floats (L + R) × 0.5 in single precision, integers (L + R) / 2 in 64 bits
    rounded down. */
void mixToMono (const float* left, const float* right, size_t count, float* destination);
void mixToMono (const int32_t* left, const int32_t* right, size_t count, int32_t* destination);
} // namespace x58064_file
