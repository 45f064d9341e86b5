// Saving and loading a full library file against the physical floor measured in the same run: raw
// zlib deflate and inflate of the same entries at the same settings (level 5, raw, window bits
// -15, memory level 8). The counters "ratio" give the file's time over zlib's; the goal is at most
// 1.2. For comparison, the same entries as loose files through the zip and unzip tools ("zip_ms",
// "unzip_ms"; left out where the tools are missing).

#include "file/ContainerFiles.h"
#include "ZlibFloor.h"

#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t totalFrames = 3979305; // exactly the instrument's sample memory

using zlibfloor::Clock;
using zlibfloor::secondsSince;

/** 16 programs with varied blocks and 200 samples of decaying tones with noise, of varied
    lengths that add up to the instrument's whole memory. */
const x58064_data::LibraryData& fullLibrary()
{
    static const auto library = []
    {
        auto made = std::make_unique<x58064_data::LibraryData>();
        juce::Random random (42);

        for (int i = 0; i < x58064_data::numLibraryPrograms; ++i)
        {
            auto& program = made->getProgramData (i);

            for (size_t b = 128; b < x58064_data::programBlockSize - 4; ++b)
                program.block[b] = static_cast<uint8_t> (random.nextInt (b % 7 == 0 ? 256 : 4));

            program.setBinaryData (program.block.data());
            program.setName ("Pattern " + juce::String (i));
        }

        // Lengths between roughly a quarter and twice the average, scaled to the total.
        std::vector<double> weights;
        double weightSum = 0;

        for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
            weightSum += weights.emplace_back (0.25 + random.nextDouble() * 1.75);

        uint32_t framesLeft = totalFrames;

        for (int i = 0; i < x58064_data::numLibrarySamples; ++i)
        {
            const auto frames = i + 1 == x58064_data::numLibrarySamples
                                    ? framesLeft
                                    : static_cast<uint32_t> (totalFrames * weights[size_t (i)] / weightSum);
            framesLeft -= frames;

            auto& sample = made->getSampleData (i);
            sample.information.setName ("Sample " + juce::String (i));
            sample.information.setAuthor ("bench");
            sample.setLength (frames);

            const auto pitch = 0.005 + random.nextDouble() * 0.2;
            const auto noise = 1 + random.nextInt (200);

            for (uint32_t f = 0; f < frames; ++f)
            {
                const auto envelope = 24000.0 * std::exp (-4.0 * f / double (frames));
                const auto tone = std::sin (f * pitch) + 0.3 * std::sin (f * pitch * 2.7);
                sample.pcm.setValue16 (f, static_cast<int16_t> (envelope * tone * 0.7 + random.nextInt (noise) - noise / 2));
            }

            sample.updateMD5();
        }

        return made;
    }();

    return *library;
}

/** The file's entries, uncompressed and as stored, for the floor and the tools. */
struct Entries
{
    std::vector<juce::String> names;
    std::vector<juce::MemoryBlock> data;
    std::vector<std::pair<const Bytef*, uInt>> compressed; // into the archive
    juce::MemoryBlock archive;
    size_t totalBytes = 0;
};

const Entries& libraryEntries()
{
    static const auto entries = []
    {
        Entries made;
        x58064_file::LibraryFileWriter (fullLibrary()).writeToMemory (made.archive);
        file::MemoryBasedZipUncompressor zip (made.archive.getData(), made.archive.getSize());
        zip.readAllEntries();

        for (const auto& record : zip.getEntryRecords())
        {
            made.names.push_back (record.name);
            made.data.push_back (zip.getEntryData (record.name));
            made.totalBytes += made.data.back().getSize();
        }

        made.compressed = zlibfloor::storedEntryBytes (made.archive);

        return made;
    }();

    return entries;
}

/** Runs a tool and returns the seconds it took; negative when it could not be run or failed. */
double toolSeconds (const juce::StringArray& command)
{
    const auto start = Clock::now();
    juce::ChildProcess process;

    if (! process.start (command, 0) || ! process.waitForProcessToFinish (120000) || process.getExitCode() != 0)
        return -1;

    return secondsSince (start);
}

bool toolExists (const char* name)
{
    juce::ChildProcess which;
    return which.start (juce::StringArray { "which", name }, 0) && which.waitForProcessToFinish (10000)
           && which.getExitCode() == 0;
}

class ScratchFolder
{
public:
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("librarian-bench", "");
};

void report (benchmark::State& state, double fileSeconds, double zlibSeconds)
{
    const auto iterations = static_cast<double> (state.iterations());
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (libraryEntries().totalBytes));
    state.counters["file_ms"] = 1000.0 * fileSeconds / iterations;
    state.counters["zlib_ms"] = 1000.0 * zlibSeconds / iterations;
    state.counters["ratio"] = fileSeconds / zlibSeconds;
}

//==============================================================================
void saveFullLibrary (benchmark::State& state)
{
    libraryEntries(); // made before the clock runs
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("library.qarnetlib");
    double fileSeconds = 0, zlibSeconds = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        const auto code = x58064_file::LibraryFileWriter (fullLibrary()).write (file);
        fileSeconds += secondsSince (start);

        if (code != 0)
            state.SkipWithError ("the library could not be saved");

        zlibSeconds += zlibfloor::timeRawDeflate (libraryEntries().data,
                                                  [] (const juce::MemoryBlock& block) -> const juce::MemoryBlock& { return block; });
    }

    report (state, fileSeconds, zlibSeconds);

    // The tools, once: the same entries as loose files.
    if (toolExists ("zip"))
    {
        const auto loose = scratch.folder.getChildFile ("loose");
        loose.createDirectory();

        for (size_t i = 0; i < libraryEntries().names.size(); ++i)
            loose.getChildFile (libraryEntries().names[i]).replaceWithData (libraryEntries().data[i].getData(),
                                                                            libraryEntries().data[i].getSize());

        const auto seconds = toolSeconds ({ "sh", "-c", "cd '" + loose.getFullPathName() + "' && zip -q -5 -X ../tool.zip *" });

        if (seconds >= 0)
            state.counters["zip_ms"] = 1000.0 * seconds;
    }
}

void loadFullLibrary (benchmark::State& state)
{
    libraryEntries();
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("library.qarnetlib");
    file.replaceWithData (libraryEntries().archive.getData(), libraryEntries().archive.getSize());
    auto library = std::make_unique<x58064_data::LibraryData>();
    double fileSeconds = 0, zlibSeconds = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        const auto code = x58064_file::LibraryFileReader (*library).read (file);
        fileSeconds += secondsSince (start);

        if (code != 0 || *library != fullLibrary())
            state.SkipWithError ("the library did not read back");

        zlibSeconds += zlibfloor::timeRawInflate (libraryEntries().compressed);
    }

    report (state, fileSeconds, zlibSeconds);

    if (toolExists ("unzip"))
    {
        const auto seconds = toolSeconds ({ "unzip", "-q", "-o", file.getFullPathName(), "-d",
                                            scratch.folder.getChildFile ("unzipped").getFullPathName() });

        if (seconds >= 0)
            state.counters["unzip_ms"] = 1000.0 * seconds;
    }
}
} // namespace

BENCHMARK (saveFullLibrary)->Name ("LibraryFile/SaveFullLibrary")->Unit (benchmark::kMillisecond);
BENCHMARK (loadFullLibrary)->Name ("LibraryFile/LoadFullLibrary")->Unit (benchmark::kMillisecond);
