/*
 * Checks the archives MemoryBasedZipBuilder writes: exact header bytes, an empty archive, offsets
 * that count from where the stream starts, failure at the first refused write, limits that plain
 * zip fields cannot exceed, and acceptance by unzip and Python's zipfile. Entries are added first,
 * and writeArchive then writes the whole archive to any juce::OutputStream, returning false when a
 * write is refused or a limit is passed.
 */
#include "file/MemoryBasedZipBuilder.h"
#include "file/ZipTestBytes.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{

using file::MemoryBasedZipBuilder;
using namespace ziptest;

// Writes the builder to a fresh memory stream and returns its bytes for comparison.
Bytes build (MemoryBasedZipBuilder& builder)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (builder.writeArchive (out));
    return toBytes (out.getMemoryBlock());
}

// With a stored name given, the archive holds that name instead of the entry's own name.
void addText (MemoryBasedZipBuilder& builder, const juce::String& name, const std::string& text,
              const juce::String& storedName = {})
{
    builder.addEntry (name, text.data(), text.size(), storedName);
}

/** Audio-like bytes: a slow wave with noise, neither trivial nor incompressible. */
juce::MemoryBlock varied (std::size_t size, int seed)
{
    juce::MemoryBlock block (size);
    juce::Random random (seed);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t (128 + 100 * std::sin (double (i) / 40.0) + random.nextInt (16));

    return block;
}

/** Random bytes, which deflate makes a little longer. */
juce::MemoryBlock noise (std::size_t size)
{
    juce::MemoryBlock block (size);
    // A fixed seed makes the noise the same on every run.
    juce::Random (7).fillBitsRandomly (block.getData(), size);
    return block;
}

/** A stream that takes a fixed number of bytes and refuses every write after that. */
class FailingStream : public juce::OutputStream
{
public:
    explicit FailingStream (std::size_t capacityToUse) : capacity (capacityToUse) {}

    bool write (const void*, std::size_t size) override
    {
        // Because written never exceeds capacity, the subtraction cannot wrap; a write that does
        // not fit whole is refused and nothing is counted.
        if (size > capacity - written)
            return false;

        written += size;
        return true;
    }

    void flush() override {}
    // Seeking is refused, so the roomy case below shows the builder succeeds without going back
    // over written bytes.
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return juce::int64 (written); }

private:
    std::size_t capacity, written = 0;
};

//==============================================================================
TEST (MemoryBasedZipBuilder, WritesTheFixedHeaderBytes)
{
    MemoryBasedZipBuilder builder;
    // The archive must hold "a.txt", not "ignored".
    addText (builder, "ignored", "hello", "a.txt");
    addText (builder, "empty", "");

    const auto expected = join ({
        // local header of "a.txt": signature, version needed 10, flags 0, method 8, time 0,
        // date 0x4221, CRC, compressed 7, uncompressed 5, name length 5, extra length 0
        { 0x50, 0x4b, 0x03, 0x04, 0x0a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x42,
          0x86, 0xa6, 0x10, 0x36, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00 },
        ascii ("a.txt"),
        { 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00 }, // "hello", raw deflate
        // local header of "empty" at 42: CRC 0, compressed 2, uncompressed 0
        { 0x50, 0x4b, 0x03, 0x04, 0x0a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x42,
          0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00 },
        ascii ("empty"),
        { 0x03, 0x00 }, // nothing, raw deflate
        // central record of "a.txt" at 79: made by 20, needed 10, flags, method, time, date, CRC,
        // sizes, name length, extra 0, comment 0, disk 0, internal 0, external 0, offset 0
        { 0x50, 0x4b, 0x01, 0x02, 0x14, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x42,
          0x86, 0xa6, 0x10, 0x36, 0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
        ascii ("a.txt"),
        // central record of "empty" at 130, local header at 42
        { 0x50, 0x4b, 0x01, 0x02, 0x14, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x21, 0x42,
          0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x00, 0x00, 0x00 },
        ascii ("empty"),
        // end record at 181: disks 0 and 0, 2 entries twice, directory of 102 bytes at 79, no comment
        { 0x50, 0x4b, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00,
          0x66, 0x00, 0x00, 0x00, 0x4f, 0x00, 0x00, 0x00, 0x00, 0x00 },
    });

    EXPECT_EQ (build (builder), expected);

    const auto& entries = builder.getEntries();
    // The second local header starts at 42: 30 header bytes, 5 name bytes and 7 deflated bytes of
    // the first entry.
    EXPECT_EQ (entries[1].headerOffset, 42u);
    // The stored checksum is the CRC in the header, read little-endian from 0x86, 0xa6, 0x10,
    // 0x36.
    EXPECT_EQ (entries[0].checksum, 0x3610a686u);
}

TEST (MemoryBasedZipBuilder, AnEmptyArchiveIsTheEndRecordAlone)
{
    MemoryBasedZipBuilder builder;
    // With no entries, the archive is only the 22-byte end record, with every count, size and
    // offset zero.
    const Bytes expected { 0x50, 0x4b, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ (build (builder), expected);
}

TEST (MemoryBasedZipBuilder, OffsetsCountFromTheStreamsStartingPosition)
{
    MemoryBasedZipBuilder builder;
    addText (builder, "a.txt", "hello");
    const auto alone = build (builder);

    juce::MemoryOutputStream out;
    out.write ("prefix", 6);
    ASSERT_TRUE (builder.writeArchive (out));
    // The offsets count from where the stream started, so the archive after the six prefix bytes
    // matches the one written alone, byte for byte.
    EXPECT_EQ (toBytes (out.getMemoryBlock()), join ({ ascii ("prefix"), alone }));
}

TEST (MemoryBasedZipBuilder, StopsAtTheFirstRefusedWrite)
{
    MemoryBasedZipBuilder builder;
    addText (builder, "a.txt", "hello");
    addText (builder, "b.txt", "world");
    const auto size = build (builder).size();

    // The capacities end within the first header (29), one byte into the first data (36), inside
    // later entries, one byte before the end record starts (size - 23), and one byte short of the
    // end (size - 1).
    for (std::size_t capacity : { std::size_t (0), std::size_t (29), std::size_t (36), std::size_t (50),
                                  std::size_t (90), size - 23, size - 1 })
    {
        FailingStream stream (capacity);
        EXPECT_FALSE (builder.writeArchive (stream)) << capacity;
    }

    // A capacity of exactly the archive size is enough.
    FailingStream roomy (size);
    EXPECT_TRUE (builder.writeArchive (roomy));
}

//==============================================================================
TEST (MemoryBasedZipBuilder, RefusesWhatPlainZipCannotDescribe)
{
    // With 32-bit fields lowered to 1,000, the size and offset checks are reached with small data.
    const auto small = MemoryBasedZipBuilder::Limits { 1000, 0xffff };
    const auto normal = MemoryBasedZipBuilder::Limits {};

    const auto emptyEntries = [] (int count)
    {
        return [count] (MemoryBasedZipBuilder& b)
        {
            for (int i = 0; i < count; ++i)
                b.addEntry ("e" + juce::String (i), nullptr, 0);
        };
    };

    // Noise deflates longer than 1000 bytes and fails, 1000 zeros fit, 1001 zeros fail, four noise
    // entries push offsets past 1000, 20 empty entries make a 970-byte directory that fits, 22
    // make 1068 that do not, and names fit in 16 bits up to 65535 bytes.
    const struct
    {
        const char* what;
        MemoryBasedZipBuilder::Limits limits;
        std::function<void (MemoryBasedZipBuilder&)> fill;
        bool fits;
    } cases[] = {
        { "compressed entry over the size limit", small, [] (auto& b) { b.addEntry ("a", noise (1000)); }, false },
        { "entry of zeros at the size limit", small, [] (auto& b) { b.addEntry ("a", juce::MemoryBlock (1000, true)); }, true },
        { "entry over the size limit", small, [] (auto& b) { b.addEntry ("a", juce::MemoryBlock (1001, true)); }, false },
        { "offsets over the limit", small, [] (auto& b) { for (int i = 0; i < 4; ++i) b.addEntry ("e" + juce::String (i), noise (300)); }, false },
        { "directory of 970 bytes", small, emptyEntries (20), true },
        { "directory of 1,068 bytes", small, emptyEntries (22), false },
        { "name of 65,535 bytes", normal, [] (auto& b) { b.addEntry (juce::String::repeatedString ("n", 0xffff), nullptr, 0); }, true },
        { "name of 65,536 bytes", normal, [] (auto& b) { b.addEntry (juce::String::repeatedString ("n", 0x10000), nullptr, 0); }, false },
    };

    for (const auto& c : cases)
    {
        MemoryBasedZipBuilder builder (c.limits);
        c.fill (builder);
        juce::MemoryOutputStream out;
        EXPECT_EQ (builder.writeArchive (out), c.fits) << c.what;
    }
}

TEST (MemoryBasedZipBuilder, RefusesMoreThan65535Entries)
{
    MemoryBasedZipBuilder builder;

    // 65535 entries with no name of their own are all stored as "e".
    for (int i = 0; i < 0xffff; ++i)
        builder.addEntry ({}, nullptr, 0, "e");

    juce::MemoryOutputStream fits;
    ASSERT_TRUE (builder.writeArchive (fits));
    // The entry count sits at bytes 8 and 9 of the 22-byte end record, read little-endian.
    const auto* end = static_cast<const std::uint8_t*> (fits.getData()) + fits.getDataSize() - 22;
    EXPECT_EQ (end[8] | (end[9] << 8), 0xffff);

    builder.addEntry ({}, nullptr, 0, "e");
    juce::MemoryOutputStream tooMany;
    EXPECT_FALSE (builder.writeArchive (tooMany));
    // One entry too many is refused before anything is written, so the stream stays empty.
    EXPECT_EQ (tooMany.getDataSize(), 0u);
}

//==============================================================================
TEST (MemoryBasedZipBuilder, ArchivesPassIndependentZipReaders)
{
    MemoryBasedZipBuilder builder;
    // This XML text is the 51 bytes Python reports below.
    addText (builder, "FileInformation.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Root/>\r\n");
    builder.addEntry ("Smpl_000.smpl_bin", varied (300000, 2));
    builder.addEntry ("Smpl_001.smpl_bin", nullptr, 0);
    // 7936 zero bytes stand in for a program binary.
    builder.addEntry ("Prog_000.prog_bin", juce::MemoryBlock (7936, true));

    testsupport::ScratchFolder folder;
    const auto archive = folder / "library.zip";
    juce::MemoryOutputStream out;
    ASSERT_TRUE (builder.writeArchive (out));
    ASSERT_TRUE (archive.replaceWithData (out.getData(), out.getDataSize()));

    juce::String output;
    // unzip -t checks every entry's CRC and prints "No errors detected" only when all match.
    EXPECT_EQ (testsupport::runCommand ({ "unzip", "-t", archive.getFullPathName() }, output), 0) << output;
    EXPECT_TRUE (output.contains ("No errors detected")) << output;

    const auto script = "import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "bad = z.testzip()\n"
                        "print(bad if bad else 'ok')\n"
                        "for i in z.infolist(): print(i.filename, i.file_size, i.date_time, i.create_version, i.extract_version)\n";
    // Python's zipfile reads the same archive, checks each CRC with testzip, and lists each
    // entry's size, timestamp and versions.
    EXPECT_EQ (testsupport::runCommand ({ "python3", "-c", script, archive.getFullPathName() }, output), 0) << output;
    // CRLF line ends are made plain newlines; every entry carries the same fixed timestamp, and
    // versions 20 and 10 match the made-by and needed fields of the headers above.
    EXPECT_EQ (output.trim().replace ("\r\n", "\n"),
               juce::String ("ok\n"
                             "FileInformation.xml 51 (2013, 1, 1, 0, 0, 0) 20 10\n"
                             "Smpl_000.smpl_bin 300000 (2013, 1, 1, 0, 0, 0) 20 10\n"
                             "Smpl_001.smpl_bin 0 (2013, 1, 1, 0, 0, 0) 20 10\n"
                             "Prog_000.prog_bin 7936 (2013, 1, 1, 0, 0, 0) 20 10"));
}

} // namespace
