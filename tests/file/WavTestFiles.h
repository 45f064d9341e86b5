#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace testsupport
{

/** WAV files written byte by byte, independently of the code under test. */
struct WavBytes
{
    std::vector<uint8_t> bytes;

    void add (const void* data, size_t size)
    {
        const auto* begin = static_cast<const uint8_t*> (data);
        bytes.insert (bytes.end(), begin, begin + size);
    }
    void add (const char* id) { add (id, 4); }
    void add16 (uint16_t value) { bytes.push_back (uint8_t (value)); bytes.push_back (uint8_t (value >> 8)); }
    void add32 (uint32_t value) { add16 (uint16_t (value)); add16 (uint16_t (value >> 16)); }

    void addChunk (const char* id, const std::vector<uint8_t>& body)
    {
        add (id);
        add32 (uint32_t (body.size()));
        add (body.data(), body.size());
        if (body.size() % 2 != 0)
            bytes.push_back (0);
    }

    /** A plain PCM (format 1) or float (format 3) "fmt " chunk of 16 bytes. */
    void addFormat (uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits)
    {
        WavBytes body;
        body.add16 (formatTag);
        body.add16 (channels);
        body.add32 (rate);
        body.add32 (rate * channels * (bits / 8u));
        body.add16 (uint16_t (channels * (bits / 8u)));
        body.add16 (bits);
        addChunk ("fmt ", body.bytes);
    }

    /** A LIST INFO chunk with the given items (ids of four characters). */
    void addInfo (const std::vector<std::pair<const char*, std::string>>& items)
    {
        WavBytes body;
        body.add ("INFO");
        for (const auto& [id, text] : items)
        {
            std::vector<uint8_t> value (text.begin(), text.end());
            value.push_back (0);
            body.addChunk (id, value);
        }
        addChunk ("LIST", body.bytes);
    }

    /** "RIFF" size "WAVE" in front of the chunks added so far. */
    std::vector<uint8_t> finish() const
    {
        WavBytes file;
        file.add ("RIFF");
        file.add32 (uint32_t (bytes.size() + 4));
        file.add ("WAVE");
        file.add (bytes.data(), bytes.size());
        return file.bytes;
    }
};

/** A canonical WAV file: format chunk, optional INFO, then the data chunk. */
inline std::vector<uint8_t> makeWav (uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                                     const std::vector<uint8_t>& data,
                                     const std::vector<std::pair<const char*, std::string>>& info = {})
{
    WavBytes chunks;
    chunks.addFormat (formatTag, channels, rate, bits);
    if (! info.empty())
        chunks.addInfo (info);
    chunks.addChunk ("data", data);
    return chunks.finish();
}

/** Little-endian 16-bit values as data bytes. */
inline std::vector<uint8_t> bytesOf16 (const std::vector<int16_t>& values)
{
    WavBytes data;
    for (auto value : values)
        data.add16 (uint16_t (value));
    return data.bytes;
}

inline void writeFile (const juce::File& file, const std::vector<uint8_t>& bytes)
{
    // The framework's replaceWithData deletes the file when given no bytes: an empty file is made.
    if (bytes.empty())
        ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
    else
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

/** Runs a program with arguments and returns its exit code (-1 when it cannot start); its
    standard output goes into output. */
inline int runProgram (const juce::StringArray& arguments, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        return -1;

    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    if (output != nullptr)
        *output = text;
    return int (process.getExitCode());
}

} // namespace testsupport
