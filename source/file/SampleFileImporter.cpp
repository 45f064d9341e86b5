/*
 * Imports a WAV file into a SampleData in this order: it checks the extension, reads the header,
 * checks the converted length, asks the two questions, then streams the data chunk in blocks
 * through PcmRateConverter. The target is reset and filled only after conversion succeeds, so each
 * earlier return leaves it as it was. Settings come from the preferences or from a caller-supplied
 * object.
 */
#include "file/SampleFileImporter.h"

#include "file/PreferencesSampleImportSettings.h"
#include "file/SampleConversion.h"
#include "file/WavFileHeader.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace x58064_file
{
namespace
{
// This bounds memory whatever the file's length; 16-bit stereo frames of 4 bytes give 65,536
// frames per block.
constexpr size_t bytesPerBlock = 256 * 1024;

// This object is shared by every importer made with the two-argument constructor.
const PreferencesSampleImportSettings preferencesSettings;

// Which channel becomes the sample: one of them, or the mean of the first two.
struct ChannelSelection
{
    uint32_t channel = 0;
    bool mixFirstTwo = false;
};

bool hasWavExtension (const juce::String& path)
{
    return path.endsWithIgnoreCase (".wav") || path.endsWithIgnoreCase (".bwf");
}

// Decodes the chosen channel of numFrames frames into destination, or the mean of the first two
// (second is room for the other channel then, and null otherwise).
template <typename Value>
void decodeChosenFrames (const WavFileHeader& header, ChannelSelection selection, const uint8_t* frames, size_t numFrames,
                         Value* destination, Value* second)
{
    // When mixing, selection.channel is 0, so destination gets channel 0 and second gets channel
    // 1, mixed in place.
    decodeWavChannel (header, frames, numFrames, selection.channel, destination);

    if (selection.mixFirstTwo)
    {
        decodeWavChannel (header, frames, numFrames, 1, second);
        mixToMono (destination, second, numFrames, destination);
    }
}

template <typename Value>
std::optional<std::vector<int16_t>> convertFrames (juce::InputStream& input, const WavFileHeader& header,
                                                   ChannelSelection selection, size_t numValues)
{
    const auto bytesPerFrame = header.getBytesPerFrame();
    // The max keeps at least one frame per block.
    const auto framesPerBlock = std::max<size_t> (1, bytesPerBlock / bytesPerFrame);

    std::vector<uint8_t> raw (framesPerBlock * bytesPerFrame);
    std::vector<Value> chosen (framesPerBlock);
    // second stays empty unless mixing; decodeChosenFrames then ignores its pointer.
    std::vector<Value> second (selection.mixFirstTwo ? framesPerBlock : 0);

    PcmRateConverter<Value> converter (header.numFrames, header.sampleRate, numValues);
    std::vector<size_t> needed;

    if (! input.setPosition (header.dataStart))
        return std::nullopt;

    // The loop can end before the last frames when the converter already holds every value.
    for (uint64_t framesRead = 0; framesRead < header.numFrames && converter.needsMoreInput();)
    {
        const auto numFrames = static_cast<size_t> (std::min<uint64_t> (framesPerBlock, header.numFrames - framesRead));
        const auto numBytes = static_cast<int> (numFrames * bytesPerFrame);

        // The frame count was cut to the bytes the file holds: a short read is a failing file.
        if (input.read (raw.data(), numBytes) != numBytes)
            return std::nullopt;

        if (converter.skipsFrames())
        {
            // Far fewer values than frames: only the frames each value is made of are decoded.
            converter.findFramesNeeded (numFrames, needed);
            // Each needed frame is decoded alone at its own index, so chosen keeps frame
            // positions; the other entries hold stale values that process never reads.
            for (const auto index : needed)
                decodeChosenFrames (header, selection, raw.data() + index * bytesPerFrame, 1, chosen.data() + index,
                                    selection.mixFirstTwo ? second.data() + index : nullptr);
        }
        else
        {
            decodeChosenFrames (header, selection, raw.data(), numFrames, chosen.data(), second.data());
        }

        // process always receives the full block count, skipped frames included.
        converter.process (chosen.data(), numFrames);
        framesRead += numFrames;
    }

    return std::move (converter.getValues());
}
} // namespace

SampleFileImporter::SampleFileImporter (x58064_data::SampleData& target, SampleImportQuestions& questions)
    : SampleFileImporter (target, questions, preferencesSettings)
{
}

SampleFileImporter::SampleFileImporter (x58064_data::SampleData& target, SampleImportQuestions& questions,
                                        const SampleImportSettings& settings)
    : target (target), questions (questions), settings (settings)
{
}

juce::String SampleFileImporter::getSampleNameForPath (const juce::String& fullPath)
{
    // Only "/" counts as a separator. For example, "/x/tone.wav" gives "tone", while "/x/.wav"
    // gives ".wav", because nothing lies between the separator and the dot.
    const auto lastSeparator = fullPath.lastIndexOfChar ('/');
    const auto lastDot = fullPath.lastIndexOfChar ('.');

    if (lastSeparator + 1 < lastDot)
        return fullPath.substring (lastSeparator + 1, lastDot);
    return fullPath.substring (lastSeparator + 1);
}

int SampleFileImporter::read (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    if (! hasWavExtension (path))
        return file::ReadErrorInvalidType;

    std::unique_ptr<platform::ReadOnlyFile> input;
    if (platform::openForReading (file, std::numeric_limits<uint64_t>::max(), input) != platform::ReadStatus::ok)
        return file::ReadErrorOpenFile;

    return readStream (*input, path);
}

int SampleFileImporter::readStream (juce::InputStream& input, const juce::String& path)
{
    if (! hasWavExtension (path))
        return file::ReadErrorInvalidType;

    WavFileHeader header;
    // Every header result other than ok becomes an invalid-type error.
    if (readWavFileHeader (input, header) != WavHeaderResult::ok)
        return file::ReadErrorInvalidType;

    const auto convertedLength = getConvertedLength (header.numFrames, header.sampleRate);
    // The length is compared as a double, so huge frame counts cannot overflow, and this check
    // comes before any question is asked.
    if (convertedLength > static_cast<double> (maxConvertedLength))
        return file::ReadErrorInvalidType;

    // Only higher rates ask; lower rates are raised without a question.
    if (header.sampleRate > instrumentSampleRate && settings.shouldWarnBeforeDownsampling()
        && ! questions.confirmDownsampling())
        return file::ReadErrorCancelled;

    ChannelSelection selection;
    if (header.numChannels > 1)
    {
        auto choice = settings.getRememberedDownmix();
        if (choice == downmixAsk)
            choice = questions.chooseDownmix();

        // A reply of downmixAsk also cancels, like downmixCancel.
        if (choice == downmixAsk || choice == downmixCancel)
            return file::ReadErrorCancelled;

        // Every other choice keeps channel 0, alone or as half of the mix.
        selection.channel = choice == downmixKeepRight ? 1 : 0;
        selection.mixFirstTwo = choice == downmixMonoMix;
    }

    // This check follows the questions, so the user may be asked about a file that is then
    // rejected.
    if (header.numFrames == 0)
        return file::ReadErrorInvalidType;

    // convertedLength is already whole (a frame count or a rounded value) and within
    // maxConvertedLength.
    const auto numValues = static_cast<size_t> (convertedLength);
    auto values = header.isFloatingPoint ? convertFrames<float> (input, header, selection, numValues)
                                         : convertFrames<int32_t> (input, header, selection, numValues);
    if (! values)
        return file::ReadErrorInvalidType;

    // The target is changed only from here on, after every check has passed.
    target.reset();
    target.information.setName (getSampleNameForPath (path));
    target.pcm.replaceWithValues16 (values->data(), values->size());
    target.information.setLength (static_cast<uint32_t> (values->size()));
    target.information.setAuthor (header.artist);
    target.information.setComment (header.comment);
    // The MD5 is computed after the PCM and the information have been replaced.
    target.updateMD5();
    return file::ReadErrorNoError;
}
} // namespace x58064_file
