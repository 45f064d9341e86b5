// What every reader does with a path that holds no file it can read, and with files made to be
// slow: each gives its code at once, never blocks and never reads for long.
#include "file/ContainerFiles.h"
#include "file/SampleFileImporter.h"
#include "file/ToneDrafterLibraryDataImporter.h"
#include "file/WavTestFiles.h"
#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;

struct NoQuestions final : x58064_file::SampleImportQuestions
{
    bool confirmDownsampling() override { return true; }
    int chooseDownmix() override { return downmixKeepLeft; }
};

struct Reader
{
    const char* extension;
    std::function<int (const juce::File&)> read;
};

std::vector<Reader> everyReader()
{
    return {
        { ".qarnetlib", [] (const juce::File& f) { x58064_data::LibraryData l; return x58064_file::LibraryFileReader (l).read (f); } },
        { ".qarnetpatt", [] (const juce::File& f) { x58064_data::ProgramData p; return x58064_file::ProgramFileReader (p).read (f); } },
        { ".qarnetsmpl", [] (const juce::File& f) { x58064_data::SampleData s; return x58064_file::SampleFileReader (s).read (f); } },
        { ".qarnetpreset", [] (const juce::File& f) { x58064_data::PresetData p; return x58064_file::PresetFileReader (p).read (f); } },
        { ".wav", [] (const juce::File& f) {
              x58064_data::SampleData s;
              NoQuestions questions;
              x58064_file::FixedSampleImportSettings settings;
              settings.warnBeforeDownsampling = false;
              settings.rememberedDownmix = downmixKeepLeft;
              return x58064_file::SampleFileImporter (s, questions, settings).read (f);
          } },
        { ".qarnet_all", [] (const juce::File& f) { x58064_data::LibraryData l; return x58064_file::ToneDrafterLibraryDataImporter (l).read (f); } },
    };
}

/** Runs the read on a thread of its own; the code, or -1 when it has not ended within a bound far
    above what it needs even on a loaded machine (a reader that blocks never ends at all). */
int readWithin (std::chrono::seconds bound, const std::function<int()>& read)
{
    auto pending = std::async (std::launch::async, read);
    return pending.wait_for (bound) == std::future_status::ready ? pending.get() : -1;
}

struct FilesThatCannotBeReadTest : ::testing::Test
{
    testsupport::ScratchFolder scratch;

    juce::File makeFifo (const juce::String& name)
    {
        const auto fifo = scratch / name;
        EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        return fifo;
    }

    juce::File makeLink (const juce::String& name, const char* target)
    {
        const auto link = scratch / name;
        EXPECT_EQ (::symlink (target, link.getFullPathName().toRawUTF8()), 0);
        return link;
    }

    // A file of the given size whose bytes after the first ones are a hole: it takes no room and
    // reads as zeros.
    juce::File makeSparseFile (const juce::String& name, const std::vector<uint8_t>& start, off_t size)
    {
        const auto file = scratch / name;
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE (fd, 0);
        EXPECT_EQ (::write (fd, start.data(), start.size()), ssize_t (start.size()));
        EXPECT_EQ (::ftruncate (fd, size), 0);
        ::close (fd);
        return file;
    }
};

TEST_F (FilesThatCannotBeReadTest, EveryReaderGivesCouldNotOpenForWhatIsNoRegularFile)
{
    for (const auto& reader : everyReader())
    {
        const juce::String ext (reader.extension);
        const auto folder = scratch / ("folder" + ext);
        ASSERT_TRUE (folder.createDirectory());

        const juce::File places[] = {
            scratch / ("missing" + ext),
            folder,
            makeFifo ("fifo" + ext),                    // opening it to read would wait for a writer
            makeLink ("zero" + ext, "/dev/zero"),       // endless
            makeLink ("dangling" + ext, "/nowhere/at/all"),
            scratch / ("missing-folder/inside" + ext),
        };

        for (const auto& place : places)
            EXPECT_EQ (readWithin (60s, [&] { return reader.read (place); }), file::ReadErrorOpenFile)
                << place.getFileName();
    }
}

TEST_F (FilesThatCannotBeReadTest, AHugeSparseWavOfEmptyChunksIsRefusedQuickly)
{
    // RIFF and WAVE, then 2 GiB of zeros: chunk after empty chunk, with neither format nor data.
    const std::vector<uint8_t> start { 'R', 'I', 'F', 'F', 0xf4, 0xff, 0xff, 0x7f, 'W', 'A', 'V', 'E' };
    const auto wav = makeSparseFile ("empty chunks.wav", start, off_t (2) << 30);

    x58064_data::SampleData sample;
    NoQuestions questions;
    x58064_file::FixedSampleImportSettings settings;
    settings.warnBeforeDownsampling = false;
    settings.rememberedDownmix = downmixKeepLeft;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ (x58064_file::SampleFileImporter (sample, questions, settings).read (wav), file::ReadErrorInvalidType);

    // Loosely: it used to take a minute; bench/HugeFileBench holds the figure.
    EXPECT_LT (std::chrono::steady_clock::now() - begin, 10s);
}

TEST_F (FilesThatCannotBeReadTest, AHugeSparseOlderLibraryOfEmptySectionsIsRefusedQuickly)
{
    // A library header that claims 2^32 - 1 children, then 2 GiB of zeros: empty sections, each
    // skipped by its data size of 0.
    std::vector<uint8_t> header (32, 0);
    std::copy_n ("LibraryD", 8, header.begin());
    header[8] = 32;
    std::fill_n (header.begin() + 20, 4, 0xff);
    const auto library = makeSparseFile ("empty sections.qarnet_all", header, off_t (2) << 30);

    x58064_data::LibraryData target;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ (x58064_file::ToneDrafterLibraryDataImporter (target).read (library), file::ReadErrorInvalidType1);

    // Loosely: it used to take 20 s; bench/HugeFileBench holds the figure.
    EXPECT_LT (std::chrono::steady_clock::now() - begin, 5s);
}

// A WAV file that another program cuts short while it is imported is refused: it never reads as
// silence up to its old length.
TEST_F (FilesThatCannotBeReadTest, AWavCutShortWhileItIsImportedIsRefused)
{
    const auto pcm = testsupport::bytesOf16 (std::vector<int16_t> (50000, 1000));
    const auto bytes = testsupport::makeWav (1, 1, 31250, 16, pcm);
    const auto wav = scratch / "cut short.wav";
    testsupport::writeFile (wav, bytes);

    // Before the first byte is read, all but 1,000 frames go.
    bool cut = false;
    platform::ScopedFileFaultForTesting otherProgram ([&] (platform::FileStep step)
    {
        if (step == platform::FileStep::read && ! std::exchange (cut, true))
        {
            EXPECT_EQ (::truncate (wav.getFullPathName().toRawUTF8(), off_t (bytes.size() - pcm.size() + 2000)), 0);
        }
        return false;
    });

    x58064_data::SampleData sample;
    NoQuestions questions;
    x58064_file::FixedSampleImportSettings settings;
    settings.warnBeforeDownsampling = false;
    EXPECT_EQ (x58064_file::SampleFileImporter (sample, questions, settings).read (wav), file::ReadErrorInvalidType);
    EXPECT_TRUE (cut);
}

} // namespace
