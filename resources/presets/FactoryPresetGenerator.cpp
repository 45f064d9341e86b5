// Writes the factory preset file that the program carries built in: 12 patterns and 150 short
// sounds, all synthesised here (drums, tones, pads, noise and effects), fitting the instrument's
// 1,944 memory blocks. The build runs it and embeds its output (see resources/CMakeLists.txt).
//
// Usage: factory_preset_generator OUTPUT_FILE

#include "data/PresetData.h"
#include "file/ContainerFiles.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

namespace
{

// Every sound is rendered at this rate, so 0.22 seconds gives 6875 frames.
constexpr double rate = 31250.0;
constexpr double twoPi = 6.283185307179586;
// The total that the sample blocks added up in main may not exceed.
constexpr uint32_t maxBlocks = 1944;

/** A repeatable noise source: the same sounds on every build and every machine. */
class Noise
{
public:
    // The seed is multiplied by an odd constant modulo 2^32 and 1 is added, so seed 0 still starts
    // from the nonzero state 1.
    explicit Noise (uint32_t seed) : state (seed * 2654435761u + 1) {}

    double next()
    {
        // These are xorshift steps, so the sequence depends only on the seed.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to about −1 to +1; a state of 2^31 gives 0.
        return double (state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state;
};

// Note 69 is 440 Hz and each semitone multiplies by 2^(1/12); note 36 gives about 65.4 Hz.
double noteFrequency (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

/** A sound of the given length from a function of time and frame, faded in and out over a few
    milliseconds so that it starts and ends without a click, then scaled to a peak of 0.85. */
std::vector<int16_t> render (double seconds, const std::function<double (double, int)>& voice)
{
    // The frame count is truncated: 0.18 seconds gives 5625 frames.
    const auto frames = int (seconds * rate);
    std::vector<double> signal (size_t (frames), 0.0);
    // Starting above zero keeps a silent voice from dividing by zero when the signal is
    // normalised.
    double peak = 1.0e-9;

    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        // The fade rises over the first 40 frames and falls over the last 200. Frame 20 gets 0.5,
        // and the last frame gets 1/200.
        const auto fade = std::min ({ 1.0, i / 40.0, (frames - i) / 200.0 });
        signal[size_t (i)] = voice (t, i) * fade;
        peak = std::max (peak, std::abs (signal[size_t (i)]));
    }

    std::vector<int16_t> values;
    for (auto value : signal)
        values.push_back (int16_t (std::lround (value / peak * 0.85 * 32767.0)));
    return values;
}

// A sound's name and comment go into its sample information, and its values become the PCM.
struct Sound
{
    juce::String name;
    juce::String comment;
    std::vector<int16_t> values;
};

/** One-pole high-pass of noise: brighter as the coefficient nears 1. */
std::function<double (double, int)> brightNoise (uint32_t seed, double decay, double brightness)
{
    // The generator and the previous value sit behind shared pointers, so every copy of the
    // returned function advances one shared state. It must therefore be called once per frame, in
    // order.
    auto noise = std::make_shared<Noise> (seed);
    auto previous = std::make_shared<double> (0.0);
    return [=] (double t, int)
    {
        const auto n = noise->next();
        // Subtracting a share of the previous value lifts the high frequencies; at 0.9 or more
        // almost only the changes between values remain.
        const auto high = n - brightness * *previous;
        *previous = n;
        return high * std::exp (-t / decay);
    };
}

// The order of the families fixes the sample numbers that the patterns in main refer to.
std::vector<Sound> makeSounds()
{
    std::vector<Sound> sounds;
    const auto add = [&] (const juce::String& name, const juce::String& comment, std::vector<int16_t> values)
    { sounds.push_back ({ name, comment, std::move (values) }); };

    for (int i = 0; i < 16; ++i) // kicks: a sine falling in pitch
    {
        // For i = 0 the pitch falls from 110 Hz toward 42 Hz with a 30 ms time constant, and the
        // volume decays over 60 ms.
        const auto start = 110.0 + 8.0 * i, end = 42.0 + (i % 4) * 4.0, decay = 0.06 + 0.01 * (i % 5);
        // The phase is copied into each mutable voice and added to frame by frame. This works
        // because render calls the voice once per frame, in order.
        double phase = 0;
        add ("Kick " + juce::String (i + 1), "Synthesised kick drum",
             render (0.22, [=] (double t, int) mutable
                     {
                         phase += twoPi * (end + (start - end) * std::exp (-t / 0.03)) / rate;
                         return std::sin (phase) * std::exp (-t / decay);
                     }));
    }

    for (int i = 0; i < 16; ++i) // snares: a short tone under noise
    {
        auto noise = brightNoise (100 + uint32_t (i), 0.05 + 0.005 * i, 0.3 + 0.03 * i);
        const auto tone = 170.0 + 6.0 * i;
        add ("Snare " + juce::String (i + 1), "Synthesised snare drum",
             render (0.18, [=] (double t, int frame)
                     { return 0.6 * noise (t, frame) + 0.5 * std::sin (twoPi * tone * t) * std::exp (-t / 0.03); }));
    }

    for (int i = 0; i < 12; ++i) // closed hats
        add ("Closed Hat " + juce::String (i + 1), "Synthesised closed hi-hat",
             render (0.05 + 0.005 * (i % 4), brightNoise (200 + uint32_t (i), 0.012 + 0.002 * (i % 5), 0.9)));

    for (int i = 0; i < 8; ++i) // open hats
        add ("Open Hat " + juce::String (i + 1), "Synthesised open hi-hat",
             render (0.25, brightNoise (300 + uint32_t (i), 0.08 + 0.01 * i, 0.92)));

    for (int i = 0; i < 8; ++i) // claps: a few bursts, then a tail
    {
        auto noise = brightNoise (400 + uint32_t (i), 1.0, 0.5);
        const auto spacing = 0.009 + 0.001 * i;
        add ("Clap " + juce::String (i + 1), "Synthesised hand clap",
             render (0.2, [=] (double t, int frame)
                     {
                         // For the first three spacings the noise restarts a 3 ms decay each
                         // spacing, then it decays as one tail. For i = 0, bursts start at 0, 9
                         // and 18 ms and the tail at 27 ms.
                         const auto burst = t < 3 * spacing ? std::exp (-std::fmod (t, spacing) / 0.003)
                                                            : std::exp (-(t - 3 * spacing) / 0.05);
                         return noise (t, frame) * burst;
                     }));
    }

    for (int i = 0; i < 12; ++i) // toms
    {
        // The pitches rise by 15% a step, from 80 Hz up to about 372 Hz for i = 11. Each tom
        // starts 1.5 times higher and settles within about 40 ms.
        const auto pitch = 80.0 * std::pow (1.15, i);
        double phase = 0;
        add ("Tom " + juce::String (i + 1), "Synthesised tom",
             render (0.3, [=] (double t, int) mutable
                     {
                         phase += twoPi * pitch * (1.0 + 0.5 * std::exp (-t / 0.04)) / rate;
                         return std::sin (phase) * std::exp (-t / 0.1);
                     }));
    }

    for (int i = 0; i < 8; ++i) // rim shots and clicks
    {
        auto noise = brightNoise (500 + uint32_t (i), 0.004, 0.8);
        const auto pitch = 800.0 + 150.0 * i;
        add ("Rim " + juce::String (i + 1), "Synthesised rim shot",
             render (0.04, [=] (double t, int frame) { return noise (t, frame) + std::sin (twoPi * pitch * t) * std::exp (-t / 0.01); }));
    }

    for (int i = 0; i < 8; ++i) // metal: two detuned squares
    {
        const auto low = 540.0 + 20.0 * i, high = 800.0 + 35.0 * i;
        // The square wave takes the sign of the sine, so it switches at the sine's zero crossings.
        const auto square = [] (double phase) { return std::sin (phase) >= 0 ? 1.0 : -1.0; };
        add ("Metal " + juce::String (i + 1), "Synthesised cowbell and metal",
             render (0.22, [=] (double t, int) { return (square (twoPi * low * t) + square (twoPi * high * t)) * std::exp (-t / 0.06); }));
    }

    static const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    for (int i = 0; i < 12; ++i) // bass: a filtered saw
    {
        // Notes 36 to 47 are named C1 to B1 from the table.
        const auto frequency = noteFrequency (36 + i);
        auto filtered = std::make_shared<double> (0.0);
        add ("Bass " + juce::String (noteNames[i]) + "1", "Synthesised saw bass",
             render (0.35, [=] (double t, int)
                     {
                         const auto saw = 2.0 * std::fmod (frequency * t, 1.0) - 1.0;
                         *filtered += (0.05 + 0.2 * std::exp (-t / 0.08)) * (saw - *filtered);
                         return *filtered * std::exp (-t / 0.3);
                     }));
    }

    for (int i = 0; i < 16; ++i) // leads and tones: sine with a few harmonics
    {
        const auto note = 60 + i;
        const auto frequency = noteFrequency (note);
        // The name uses the note's letter and its octave, note / 12 − 1, so note 60 is "C4" and
        // note 75 is "D#5".
        add ("Tone " + juce::String (noteNames[note % 12]) + juce::String (note / 12 - 1), "Synthesised tone",
             render (0.3, [=] (double t, int)
                     {
                         return (std::sin (twoPi * frequency * t) + 0.3 * std::sin (2 * twoPi * frequency * t)
                                 + 0.15 * std::sin (3 * twoPi * frequency * t))
                              * std::min (1.0, t / 0.01) * std::exp (-t / 0.25);
                     }));
    }

    static const int chords[][3] = { { 0, 4, 7 }, { 0, 3, 7 }, { 0, 4, 9 }, { 0, 5, 7 } };
    static const char* const chordNames[] = { "Major", "Minor", "Sixth", "Sus" };
    for (int i = 0; i < 12; ++i) // pads: slow chords of detuned sines
    {
        // The roots are 48, 53 and 58 for i / 4 = 0, 1, 2, and i % 4 picks the chord and its name.
        const auto root = 48 + (i / 4) * 5;
        const auto& chord = chords[i % 4];
        add ("Pad " + juce::String (chordNames[i % 4]) + " " + juce::String (i / 4 + 1), "Synthesised chord pad",
             render (0.45, [=] (double t, int)
                     {
                         double sum = 0;
                         for (auto interval : chord)
                             for (double detune : { 0.998, 1.002 })
                                 sum += std::sin (twoPi * noteFrequency (root + interval) * detune * t);
                         // Six detuned sines can add up to 6; render's normalisation brings the
                         // peak back to 0.85.
                         return sum * std::min (1.0, t / 0.1);
                     }));
    }

    for (int i = 0; i < 10; ++i) // noise bursts and sweeps
    {
        auto noise = std::make_shared<Noise> (600 + uint32_t (i));
        auto filtered = std::make_shared<double> (0.0);
        const bool rising = i % 2 == 0;
        add ("Noise " + juce::String (rising ? "Rise " : "Fall ") + juce::String (i / 2 + 1), "Synthesised noise sweep",
             render (0.3, [=] (double t, int)
                     {
                         // The amount goes from 0 to 1 over 0.3 seconds, or back for a falling
                         // sweep, which moves the filter coefficient between 0.02 and 0.62.
                         const auto amount = rising ? t / 0.3 : 1.0 - t / 0.3;
                         *filtered += (0.02 + 0.6 * amount) * (noise->next() - *filtered);
                         return *filtered;
                     }));
    }

    for (int i = 0; i < 12; ++i) // effects: zaps, blips and bells
    {
        double phase = 0;
        // The kinds cycle Zap, Blip, Bell, and each name is numbered i / 3 + 1; i = 5 is "Bell 2".
        const auto kind = i % 3;
        const auto base = 200.0 + 90.0 * i;
        static const char* const kindNames[] = { "Zap", "Blip", "Bell" };
        add (juce::String (kindNames[kind]) + " " + juce::String (i / 3 + 1), "Synthesised effect",
             render (kind == 2 ? 0.4 : 0.15, [=] (double t, int) mutable
                     {
                         if (kind == 0)
                         {
                             phase += twoPi * base * 8.0 * std::exp (-t / 0.02) / rate;
                             return std::sin (phase) * std::exp (-t / 0.05);
                         }
                         if (kind == 1)
                             return (std::fmod (base * 2.0 * t, 1.0) < 0.5 ? 1.0 : -1.0) * std::exp (-t / 0.04);
                         // The bell modulates the phase of its sine with a second sine at 1.4
                         // times the frequency, whose depth decays over 100 ms.
                         return std::sin (twoPi * base * t + 2.0 * std::exp (-t / 0.1) * std::sin (twoPi * base * 1.4 * t))
                              * std::exp (-t / 0.15);
                     }));
    }

    return sounds;
}

/** A pattern that names the samples its parts play (the instrument's sequence data stays as the
    initial program has it). */
x58064_data::ProgramData makePattern (const juce::String& name, const std::vector<int>& samples)
{
    x58064_data::ProgramData program;
    // Sample numbers beyond the program's number of parts are ignored.
    for (size_t part = 0; part < samples.size() && part < size_t (x58064_data::numProgramParts); ++part)
    {
        auto* bytes = program.block.data() + x58064_data::firstProgramPartOffset + part * x58064_data::programPartSize;
        // The sample number goes into the first two bytes of the part, low byte first; 138 becomes
        // 0x8A, 0x00.
        bytes[0] = uint8_t (samples[part]);
        bytes[1] = uint8_t (samples[part] >> 8);
        bytes[8] = 0;
    }
    program.setName (name);
    program.information.comment = "Factory pattern";
    // Called last, after every edit to the block and the information.
    program.updateMD5();
    return program;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: factory_preset_generator OUTPUT_FILE\n";
        return 2;
    }

    x58064_data::PresetData preset;
    // The preset is initialised before any field or slot is filled.
    preset.initialize();
    preset.information.dataID = "Factory Presets";
    preset.information.name = "Factory";
    preset.information.author = "pindo sample librarian";
    preset.information.copyright = "Synthesised sounds, free to use";
    preset.information.date = "2026-12-12";
    preset.information.prefix = "F";
    preset.information.version = 1;

    const auto sounds = makeSounds();
    uint32_t blocks = 0;
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        // Sound i goes into sample slot i, so the families keep the numbers listed below.
        auto& sample = preset.getSampleData (int (i));
        sample.pcm.replaceWithValues16 (sounds[i].values.data(), sounds[i].values.size());
        // The length is the number of 16-bit values, one per frame.
        sample.information.setLength (uint32_t (sounds[i].values.size()));
        sample.information.setName (sounds[i].name);
        sample.information.setAuthor (preset.information.author);
        sample.information.setComment (sounds[i].comment);
        sample.updateMD5();
        // The blocks are counted only after the PCM and length are set, and the total is checked
        // against maxBlocks below.
        blocks += sample.getNumBlocks();
    }

    // Sample numbers of the families above: kicks 0, snares 16, closed hats 32, open hats 44,
    // claps 52, toms 60, rims 72, metal 80, bass 88, tones 100, pads 116, noise 128, effects 138.
    const std::vector<std::pair<juce::String, std::vector<int>>> patterns {
        { "Four On The Floor", { 0, 16, 32, 44, 52 } },
        { "Broken Beat", { 3, 19, 34, 46, 73 } },
        { "Half Time", { 6, 22, 36, 54, 62 } },
        { "Shuffle", { 8, 24, 38, 48, 64, 80 } },
        { "Electro", { 10, 26, 40, 56, 138, 141 } },
        { "Bass Groove", { 1, 17, 33, 88, 91, 95 } },
        { "Melody Sketch", { 2, 18, 100, 104, 107, 111 } },
        { "Pad Wash", { 116, 119, 122, 125, 128 } },
        { "Percussion", { 60, 63, 66, 69, 72, 75, 80, 84 } },
        { "Noise Builder", { 128, 129, 130, 131, 44, 52 } },
        { "Effects Lab", { 138, 139, 140, 141, 142, 143, 144 } },
        { "Everything", { 0, 16, 32, 44, 52, 60, 88, 100, 116, 138 } },
    };
    // Patterns fill programs 0 to 11, and the rest keep their initial contents.
    for (size_t i = 0; i < patterns.size(); ++i)
        preset.getProgramData (int (i)) = makePattern (patterns[i].first, patterns[i].second);

    preset.information.numPrograms = uint32_t (patterns.size());
    preset.information.numSamples = uint32_t (sounds.size());

    // The families add up to 150 sounds. The check runs before writing, so nothing is written if
    // the count or the blocks are wrong.
    if (sounds.size() != 150 || blocks > maxBlocks)
    {
        std::cerr << "factory presets: " << sounds.size() << " sounds in " << blocks << " blocks do not fit\n";
        return 1;
    }

    // A relative path is taken from the working directory, and its folder is created before
    // writing.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    output.getParentDirectory().createDirectory();
    // Any nonzero code from the writer is reported and ends the program with 1.
    if (const auto code = x58064_file::PresetFileWriter (preset).write (output); code != 0)
    {
        std::cerr << "factory presets: writing " << argv[1] << " failed with code " << code << "\n";
        return 1;
    }
    return 0;
}
