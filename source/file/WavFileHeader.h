#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace x58064_file
{
/** What the import needs to know of a WAV file before it reads any audio: the sample format, where
    the frames lie and the two texts it keeps (artist and comment of the LIST INFO chunk).

    The header is read by our own code rather than by the framework's WAV reader, whose chunk parser
    allocates whatever sizes a file declares: here every size is bounded by the bytes the file holds
    before anything is read or allocated.
*/
struct WavFileHeader
{
    static constexpr uint32_t maxChannels = 64;

    uint32_t numChannels = 0;
    uint32_t bitsPerSample = 0; ///< 8, 16, 24 or 32
    bool isFloatingPoint = false; ///< 32-bit IEEE float samples; otherwise integer PCM
    uint32_t sampleRate = 0;

    int64_t dataStart = 0; ///< position of the first frame in the file
    uint64_t numFrames = 0; ///< whole frames the file really holds (at most what its data chunk declares)

    juce::String artist;  ///< "IART" of the LIST INFO chunk, empty when absent
    juce::String comment; ///< "COMM" of the LIST INFO chunk, empty when absent

    uint32_t getBytesPerFrame() const noexcept { return numChannels * (bitsPerSample / 8); }
};

enum class WavHeaderResult
{
    ok,
    notWav,     ///< no RIFF (or RF64) WAVE file, or no format or data chunk
    unsupported ///< a WAV file, but of a sample format the import does not read
};

/** Reads and checks the header of the WAV file in the stream. Supported: integer PCM of 8, 16, 24
    or 32 bits and 32-bit floating point, plain or in the extensible format, 1 to 64 channels, a
    sample rate above 0. The stream's position afterwards is unspecified. */
WavHeaderResult readWavFileHeader (juce::InputStream& input, WavFileHeader& header);

/** Turns numFrames frames of raw WAV bytes into one channel of 32-bit values in the raw form of the
    framework's readers: left-justified integers (full scale ±2^31) for integer files, floats (as
    their bit patterns) for floating-point ones. */
void decodeWavChannel (const WavFileHeader& header, const uint8_t* frames, size_t numFrames, uint32_t channel,
                       int32_t* destination);
void decodeWavChannel (const WavFileHeader& header, const uint8_t* frames, size_t numFrames, uint32_t channel,
                       float* destination);
} // namespace x58064_file
