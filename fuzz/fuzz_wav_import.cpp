// Feeds arbitrary bytes to the WAV import as a file's content, answering its questions from the
// first byte. A successful import must give a sample the rest of the system can trust.

#include "file/SampleFileImporter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Stops the run with the reason on standard error, so every broken rule below shows up as a crash.
void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "import gave a bad sample: %s\n", what);
        std::abort();
    }
}

// Both import answers come from the one answer byte: bit 7 clear confirms downsampling, and the
// byte modulo 5 picks the downmix; 0x1B (27) confirms and picks 2.
struct Answers final : x58064_file::SampleImportQuestions
{
    explicit Answers (std::uint8_t choice) : choice (choice) {}

    bool confirmDownsampling() override { return (choice & 0x80) == 0; }
    int chooseDownmix() override { return choice % 5; }

    std::uint8_t choice;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    Answers answers (data[0]);
    x58064_file::FixedSampleImportSettings settings;
    // Bit 6 of the same byte turns on the warning, and bits 3 to 5 give the remembered downmix, so
    // 0x58 warns and remembers 3.
    settings.warnBeforeDownsampling = (data[0] & 0x40) != 0;
    settings.rememberedDownmix = (data[0] >> 3) & 7;

    x58064_data::SampleData sample;
    // The stream starts past the answer byte and only borrows the fuzzer's memory.
    juce::MemoryInputStream input (data + 1, size - 1, false);
    const auto code = x58064_file::SampleFileImporter (sample, answers, settings).readStream (input, "/fuzz/input.wav");

    // Any code other than 0, 2 or 3 counts as a failure of the import itself.
    requireThat (code == 0 || code == 2 || code == 3, "known code");
    if (code == 0)
    {
        const auto length = sample.information.getLength();
        requireThat (length <= x58064_file::SampleFileImporter::maxConvertedLength, "bounded length");
        // Each frame takes two bytes of PCM, so 50 frames must give 100 bytes.
        requireThat (sample.pcm.getSize() == std::size_t (length) * 2, "PCM matches the length");
        requireThat (sample.information.getRecord().getLength() == length, "record length");
        // The name must be the path's file name without its extension.
        requireThat (sample.information.getName() == "input", "name");
    }
    else
    {
        // A failed import must leave the sample equal to a default one.
        requireThat (sample == x58064_data::SampleData(), "untouched on failure");
    }
    return 0;
}
