// Writes a small seed corpus for fuzz_wav_import: WAV files of every supported sample format, a
// few channel counts and rates, with and without an INFO list. The first byte of each seed is the
// fuzzer's answer byte.

#include "SeedCorpus.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{

// The writer puts out four-character identifiers and 16- and 32-bit values in little-endian order,
// as RIFF needs.
struct Writer
{
    juce::MemoryOutputStream out;

    void id (const char* text) { out.write (text, 4); }
    void u16 (int value) { out.writeShort (short (value)); }
    void u32 (juce::uint32 value) { out.writeInt (int (value)); }
};

// Builds the fmt chunk, an optional LIST INFO chunk and the data chunk. It then puts the answer
// byte, the RIFF header and "WAVE" in front of them.
juce::MemoryBlock wavFile (int formatTag, int channels, juce::uint32 rate, int bits, int frames, bool withInfo, bool extensible)
{
    Writer chunks;
    // For example, two channels of 24 bits give 6 bytes per frame.
    const auto bytesPerFrame = channels * (bits / 8);

    chunks.id ("fmt ");
    // The extensible form is 40 bytes: the 16 of the plain form, a 2-byte extension size and 22
    // bytes of extension.
    chunks.u32 (extensible ? 40 : 16);
    chunks.u16 (extensible ? 0xfffe : formatTag);
    chunks.u16 (channels);
    chunks.u32 (rate);
    chunks.u32 (rate * juce::uint32 (bytesPerFrame));
    chunks.u16 (bytesPerFrame);
    chunks.u16 (bits);
    if (extensible)
    {
        // The extension holds the valid bits, a channel mask of 0 and then the format tag as the
        // first four bytes of the subformat. The 12 fixed bytes of the subformat follow it.
        chunks.u16 (22);
        chunks.u16 (bits);
        chunks.u32 (0);
        chunks.u32 (juce::uint32 (formatTag));
        const unsigned char tail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        chunks.out.write (tail, 12);
    }

    if (withInfo)
    {
        chunks.id ("LIST");
        // 36 bytes are "INFO" plus two subchunks, each with an 8-byte header and 8 bytes of text.
        chunks.u32 (4 + 8 + 8 + 8 + 8);
        chunks.id ("INFO");
        chunks.id ("IART");
        chunks.u32 (8);
        chunks.out.write ("artist\0\0", 8);
        chunks.id ("COMM");
        chunks.u32 (8);
        chunks.out.write ("comment\0", 8);
    }

    chunks.id ("data");
    chunks.u32 (juce::uint32 (frames * bytesPerFrame));
    for (int i = 0; i < frames * bytesPerFrame; ++i)
        chunks.out.writeByte (char (127 * std::sin (i * 0.05)));
    // An odd data size gets a pad byte, as RIFF chunks need; the seed of 3 mono 8-bit frames has 3
    // bytes and gets one.
    if ((frames * bytesPerFrame) % 2 != 0)
        chunks.out.writeByte (0);

    Writer file;
    // 0x58 has bit 7 clear, so downsampling is confirmed. 88 modulo 5 chooses downmix 3.
    file.out.writeByte (char (0x40 | (3 << 3))); // answers: warn, remember mono mix
    file.id ("RIFF");
    // The RIFF size counts "WAVE" and the chunks, but not the answer byte or the RIFF header
    // itself.
    file.u32 (juce::uint32 (chunks.out.getDataSize() + 4));
    file.id ("WAVE");
    file.out << chunks.out.getMemoryBlock();
    return file.out.getMemoryBlock();
}

} // namespace

int main (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;
    const auto& folder = *corpus;

    struct Seed
    {
        int formatTag, channels;
        juce::uint32 rate;
        int bits, frames;
        bool info, extensible;
    };
    // Edge cases include a rate of 1 with 3 frames, an empty data chunk, float (tag 3) data and a
    // three-channel extensible file.
    const Seed seeds[] = {
        { 1, 1, 31250, 16, 40, true, false },  { 1, 2, 44100, 16, 30, false, false }, { 1, 1, 8000, 8, 25, true, false },
        { 1, 2, 48000, 24, 20, false, true },  { 1, 1, 96000, 32, 20, false, false }, { 3, 2, 22050, 32, 20, true, false },
        { 3, 3, 31250, 32, 10, false, true },  { 1, 1, 1, 8, 3, false, false },       { 1, 2, 44100, 16, 0, false, false },
    };

    int number = 0;
    for (const auto& seed : seeds)
    {
        const auto bytes = wavFile (seed.formatTag, seed.channels, seed.rate, seed.bits, seed.frames, seed.info, seed.extensible);
        // Files are named seed0.wav upward; the first failed write ends the program with 1.
        if (! folder.getChildFile ("seed" + juce::String (number++) + ".wav").replaceWithData (bytes.getData(), bytes.getSize()))
            return 1;
    }
    return 0;
}
