// The WAV import of a minute of 48 kHz stereo 24-bit audio against sox converting the same file to
// 31,250 Hz mono 16-bit (sox in.wav -r 31250 -c 1 -b 16 out.wav), timed in the same iteration.
// The counter "ratio" is the import's time over sox's; the goal is below 1.

#include "file/SampleFileImporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{

// Answers the importer's questions without a person: it accepts the downsampling and chooses the
// mono mix. The import then does the same conversion that sox is given, a lower rate and one
// channel.
struct MixEveryFile final : x58064_file::SampleImportQuestions
{
    bool confirmDownsampling() override { return true; }
    int chooseDownmix() override { return downmixMonoMix; }
};

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** 60 s of two detuned tones with some noise, 48 kHz, stereo, 24-bit, written once per run. */
juce::File makeInput (const juce::File& folder)
{
    // bytesPerFrame is two channels of three bytes each. A minute is 2,880,000 frames, so the data
    // chunk holds 17,280,000 bytes.
    constexpr int rate = 48000, frames = rate * 60, bytesPerFrame = 6;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes. That is "WAVE" (4), the fmt chunk (8
    // + 16) and the data header (8), which makes 36, plus the data: 17,280,036.
    out.writeInt (36 + frames * bytesPerFrame);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // PCM format 1, 2 channels, the rate, the byte rate (48,000 × 6 = 288,000), the block
    // alignment of 6 and 24 bits per sample.
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (rate);
    out.writeInt (rate * bytesPerFrame);
    out.writeShort (bytesPerFrame);
    out.writeShort (24);
    out.write ("data", 4);
    out.writeInt (frames * bytesPerFrame);

    juce::Random random (7);
    for (int i = 0; i < frames; ++i)
    {
        for (double pitch : { 440.0, 443.0 })
        {
            // An amplitude of 6,000,000 plus noise of ±1000 stays below 2^23 = 8,388,608, so each
            // value fits a signed 24-bit sample. The loop writes left (440 Hz), then right (443
            // Hz).
            const auto value = int (6000000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * pitch * i / rate))
                             + random.nextInt (2000) - 1000;
            // Three bytes per sample, little-endian: the low byte, then the upper 16 bits.
            out.writeByte (char (value));
            out.writeShort (short (value >> 8));
        }
    }

    const auto file = folder.getChildFile ("minute.wav");
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

void importAgainstSox (benchmark::State& state)
{
    // TemporaryFile only supplies a unique path, and the next line turns that path into a folder.
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto input = makeInput (folder.getFile());
    const auto soxOutput = folder.getFile().getChildFile ("sox.wav");

    MixEveryFile questions;
    x58064_file::FixedSampleImportSettings settings;
    double importSeconds = 0, soxSeconds = 0;

    for (auto _ : state)
    {
        // The import and sox are timed apart within the same iteration. Their sums become the
        // per-iteration milliseconds and the ratio.
        auto start = std::chrono::steady_clock::now();
        x58064_data::SampleData sample;
        // A fresh SampleData each iteration, so every import starts from an empty sample.
        const auto code = x58064_file::SampleFileImporter (sample, questions, settings).read (input);
        importSeconds += secondsSince (start);
        if (code != 0)
        {
            state.SkipWithError ("the import failed");
            break;
        }

        start = std::chrono::steady_clock::now();
        juce::ChildProcess sox;
        // A failure to start, more than 120 s of waiting or a nonzero exit code all end the run
        // with an error.
        if (! sox.start (juce::StringArray { "sox", input.getFullPathName(), "-r", "31250", "-c", "1", "-b", "16",
                                             soxOutput.getFullPathName() })
            || ! sox.waitForProcessToFinish (120000) || sox.getExitCode() != 0)
        {
            state.SkipWithError ("sox is needed (scripts/setup installs it)");
            break;
        }
        soxSeconds += secondsSince (start);
    }

    folder.getFile().deleteRecursively();
    // soxSeconds stays 0 when the first iteration broke off, and then no counters are reported and
    // no division by zero happens.
    if (soxSeconds > 0)
    {
        state.counters["import_ms"] = 1000.0 * importSeconds / double (state.iterations());
        state.counters["sox_ms"] = 1000.0 * soxSeconds / double (state.iterations());
        state.counters["ratio"] = importSeconds / soxSeconds;
    }
}

} // namespace

BENCHMARK (importAgainstSox)->Name ("WavImport/Minute48kStereo24Bit")->Unit (benchmark::kMillisecond)->Iterations (3);
