/*
 * Tests a parser that takes input buffers one at a time and reports what they hold to a Receiver:
 * short messages, how many exclusive bytes each buffer carried, and each exclusive message once it
 * ends. A recording receiver turns every call into one line, and table cases feed their buffers in
 * order and compare those lines. The constructor's argument caps the size of an exclusive message,
 * and reset drops a message still being built.
 */
#include "midi/MidiInputParser.h"
#include "support/Bytes.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testsupport::Bytes;
using testsupport::hex;

// Writes every call down as one line: "short 90 40 7F", "data 3", "sysex F0 01 F7".
class Recorder final : public midi::MidiInputParser::Receiver
{
public:
    // Calls in the order the parser made them.
    std::vector<std::string> calls;

    void shortMessage (const CQLXMidiMessage& message) override
    {
        calls.push_back ("short " + hex (message.GetData(), message.GetLength()));
    }

    // A buffer whose exclusive bytes do not end the message gives only this count. When the
    // message ends in the buffer, exclusiveMessage records the count as well, so each buffer shows
    // one data line: F0 01 02 | 03 F7 gives "data 3", "data 2", then the whole message.
    void exclusiveData (int count, const std::uint8_t*) override { calls.push_back ("data " + std::to_string (count)); }

    void exclusiveMessage (int count, const std::uint8_t*, const CQLXMidiMessage& message) override
    {
        calls.push_back ("data " + std::to_string (count));
        calls.push_back ("sysex " + hex (message.GetData(), message.GetLength()));
    }
};

struct ParserCase
{
    const char* name;
    std::vector<Bytes> buffers;
    std::vector<std::string> expected;
    // The exclusive size limit handed to the parser; 1000 unless a case sets it.
    std::size_t limit = 1000;
};

class MidiInputParserTable : public ::testing::TestWithParam<ParserCase>
{
};

TEST_P (MidiInputParserTable, ReportsWhatTheBuffersHold)
{
    const auto& testCase = GetParam();
    midi::MidiInputParser parser (testCase.limit);
    Recorder recorder;
    for (const auto& buffer : testCase.buffers)
        parser.parse (buffer.data(), buffer.size(), recorder);
    EXPECT_EQ (recorder.calls, testCase.expected);
}

// The counts follow the bytes in the buffer from the message's F0 onward: F0 01 F8 02 F7 gives
// "data 5" because the clock byte is counted, yet the clock is left out of the message. Active
// sensing, or a status byte, abandons the message: it reports nothing more, and a stray F7
// afterwards comes out as a short message. In the limit cases, an 8-byte message at limit 8 is
// kept; a 9-byte one reports only its first buffer and no message, and the next message still
// comes through.
const ParserCase parserCases[] = {
    { "MessageSplitOverTwoBuffers",
      { { 0xF0, 0x01, 0x02 }, { 0x03, 0xF7 } },
      { "data 3", "data 2", "sysex F0 01 02 03 F7" } },
    { "MessageSplitOverThreeBuffers",
      { { 0xF0, 0x01 }, { 0x02 }, { 0x03, 0xF7, 0x90, 0x40, 0x7F } },
      { "data 2", "data 1", "data 2", "sysex F0 01 02 03 F7", "short 90 40 7F" } },
    { "TwoMessagesBackToBack",
      { { 0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7 } },
      { "data 3", "sysex F0 01 F7", "data 3", "sysex F0 02 F7" } },
    { "ShortMessagesAroundAnExclusiveOne",
      { { 0x90, 0x40, 0x7F, 0xF0, 0x01, 0xF7, 0xC0, 0x05 } },
      { "short 90 40 7F", "data 3", "sysex F0 01 F7", "short C0 05" } },
    { "TimingClockInsideAMessageLeavesItWhole",
      { { 0xF0, 0x01, 0xF8, 0x02, 0xF7 } },
      { "short F8", "data 5", "sysex F0 01 02 F7" } },
    { "TimingClockInTheSecondBuffer",
      { { 0xF0, 0x01 }, { 0xF8, 0x02, 0xF7 } },
      { "data 2", "short F8", "data 3", "sysex F0 01 02 F7" } },
    { "ActiveSensingInsideAMessageAbandonsIt",
      { { 0xF0, 0x01, 0xFE, 0x02, 0xF7 } },
      { "short FE", "short F7" } },
    { "StatusByteInsideAMessageAbandonsIt",
      { { 0xF0, 0x01, 0x02, 0x90, 0x40, 0x7F } },
      { "short 90 40 7F" } },
    { "NewMessageAtTheStartOfABufferReplacesAnUnfinishedOne",
      { { 0xF0, 0x01, 0x02 }, { 0xF0, 0x03, 0xF7 } },
      { "data 3", "data 3", "sysex F0 03 F7" } },
    { "NewMessageInsideABufferReplacesAnUnfinishedOne",
      { { 0xF0, 0x01, 0xF0, 0x02, 0xF7 } },
      { "data 3", "sysex F0 02 F7" } },
    { "NoteOnCutShortReportsNothing",
      { { 0x90, 0x40 } },
      {} },
    { "DataWithoutStatusIsDropped",
      { { 0x01, 0x02, 0x90, 0x40, 0x7F } },
      { "short 90 40 7F" } },
    { "MessageAtTheSizeLimitIsKept",
      { { 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7 } },
      { "data 8", "sysex F0 01 02 03 04 05 06 F7" },
      8 },
    { "MessageBeyondTheSizeLimitIsDropped",
      { { 0xF0, 0x01, 0x02, 0x03 }, { 0x04, 0x05, 0x06, 0x07, 0xF7 }, { 0xF0, 0x01, 0xF7 } },
      { "data 4", "data 3", "sysex F0 01 F7" },
      8 },
};

// Test names come from the case names, which must be unique.
INSTANTIATE_TEST_SUITE_P (Midi, MidiInputParserTable, ::testing::ValuesIn (parserCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (MidiInputParser, ResetForgetsAnUnfinishedMessage)
{
    midi::MidiInputParser parser (100);
    Recorder recorder;
    const Bytes first { 0xF0, 0x01 }, second { 0x02, 0xF7 };
    parser.parse (first.data(), first.size(), recorder);
    parser.reset();
    parser.parse (second.data(), second.size(), recorder);
    // After reset, the F7 in the second buffer has no message to close and is reported alone as a
    // short message.
    EXPECT_EQ (recorder.calls, (std::vector<std::string> { "data 2", "short F7" }));
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiInputParser);
ALSO_UNDER_THREAD_SANITIZER (MidiInputParserTable);
