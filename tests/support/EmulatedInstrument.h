#pragma once

#include "platform/midi/Clock.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/Bytes.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace testsupport
{
// An instrument on a virtual MIDI bus that answers the librarian the way the real one does: it
// keeps 16 programs, a current program and 200 samples (their 32-byte records and PCM) within a
// memory of 1,944 blocks, answers the device inquiry, the librarian's instrument search, the
// requests and the dumps, and logs every message it hears. It speaks with a codec of its own, so
// that tests of the product's codec do not test it against itself.
//
// It can be told to misbehave for one function code or for the n-th message it hears (see
// Behaviour). Replies go out at once, from the thread that sent the request, in chunks of at most
// 2,048 bytes as a real port delivers them; a delayed reply goes out from the instrument's own
// thread once the clock has reached its time.
class EmulatedInstrument
{
public:
    using Bytes = testsupport::Bytes;

    static constexpr int numPrograms = 16;
    static constexpr int numSamples = 200;
    static constexpr std::uint32_t memoryBlocks = 1944;
    static constexpr std::size_t programBlockSize = 7936;
    static constexpr std::size_t chunkSize = 2048;

    // The key for the device inquiry in setBehaviour (function codes are 0x00 to 0x7F).
    static constexpr int deviceInquiry = 0x100;

    // How to answer one message. The defaults answer correctly.
    struct Behaviour
    {
        bool silent = false;            // no reply at all (and nothing is stored)
        std::uint32_t delayMs = 0;      // the reply waits this long on the clock
        std::uint32_t chunkPauseMs = 0; // and pauses this long between its chunks
        bool refuse = false;            // a refusal (0x24) instead of the reply
        bool memoryFull = false;        // memory full (0x25) instead of the reply
        std::size_t truncateBy = 0;     // bytes taken out before the reply's F7
        bool garblePacking = false;     // the packed data lose their top bits
        int numberOffset = 0;           // the reply names another program or sample
        bool duplicate = false;         // the reply goes out twice
        bool wrongFamily = false;       // the reply names family code + 1
        bool wrongMaker = false;        // the reply names manufacturer 0x7C
        int identityLengthChange = 0;   // the identity reply gains (or loses) bytes before its F7
        bool hugeSampleLength = false;  // a sample header reply gives the length 0xFFFFFFF0
        int brokenDumpFunction = 0;     // a dump of this function (0x41, 0x4D, 0x4E), cut short, instead of the reply
        std::function<void()> onArrival; // runs when the message arrives, before any reply
    };

    struct Identity
    {
        std::uint8_t manufacturer = 0x7D;
        int familyCode = 0x0258;
        int memberCode = 0x0001;
        int channel = 0; // 0 to 15; the identity reply's device identifier
        bool hearsOnlyItsChannel = false; // a message of the maker for another channel goes unanswered
    };

    struct Sample
    {
        std::array<std::uint8_t, 32> record {}; // name (24), length (4), level (2), speed (2), little-endian
        Bytes pcm;

        std::uint32_t getLength() const;
    };

    // Plugs "<name> In" and "<name> Out" into the bus. Every sample starts empty (level 65535,
    // speed 16384), every program and the current program as a block of zeros.
    EmulatedInstrument (platform::midi::VirtualMidiBus& bus, platform::Clock& clock, const juce::String& name = "pindo sample");
    ~EmulatedInstrument();

    const juce::String inputName, outputName; // as the librarian sees them

    // State, for setting up and checking.
    void setIdentity (const Identity& newIdentity);
    Identity getIdentity();
    void setProgram (int number, const Bytes& block);
    Bytes getProgram (int number);
    void setCurrentProgram (const Bytes& block);
    Bytes getCurrentProgram();
    // Puts a sample in place; false when the memory cannot take it.
    bool setSample (int number, const juce::String& name, const Bytes& pcm, std::uint16_t level = 65535, std::uint16_t speed = 16384);
    Sample getSample (int number);
    std::uint32_t getBlocksUsed();
    static std::uint32_t blocksFor (std::uint32_t length);

    // Whether the replies keep the order of the messages they answer, however they are delayed: a
    // reply is never sent before the reply to an earlier message. Off by default: each delayed
    // reply goes out at its own time.
    void setAnswersInOrder (bool inOrder);

    // Sends a message of the test's own, after `delayMs` on the clock (at once for 0).
    void sendUnsolicited (const Bytes& message, std::uint32_t delayMs = 0);

    // Every message heard, in order.
    std::vector<Bytes> getLog();
    int getNumMessagesHeard();

    // Misbehaviour for every message with this function code (or deviceInquiry), or for the n-th
    // message heard (counting from 1, the inquiry included); the n-th takes precedence.
    void setBehaviour (int functionCode, Behaviour behaviour);
    void setBehaviourForMessage (int n, Behaviour behaviour);
    void clearBehaviours();

    // For a clock that runs the world: whether a reply is being sent or is due now, when the next
    // delayed reply is due, how many bytes were sent, and a nudge after the time moved on.
    bool hasWorkNow();
    std::optional<std::uint32_t> getNextReplyTime();
    std::int64_t getNumBytesSent();
    void timeAdvanced();

private:
    // A piece of a reply, due at a time on the clock.
    struct Scheduled
    {
        std::uint32_t due;
        Bytes bytes;
    };

    void heard (const std::uint8_t* bytes, std::size_t count);
    void answer (const Bytes& message);
    std::vector<Bytes> reply (const Bytes& message, const Behaviour& behaviour);
    std::vector<Bytes> replyToMaker (const Bytes& message, const Behaviour& behaviour);
    static Bytes makeMessage (const Identity& identity, std::uint8_t function, const Bytes& body, const Behaviour& behaviour);
    void send (const std::vector<Bytes>& messages);
    void schedule (const std::vector<Bytes>& messages, std::uint32_t delayMs, std::uint32_t chunkPauseMs);
    void sendPiece (const Scheduled& piece);
    void run();

    static Bytes pack7 (const std::uint8_t* data, std::size_t count, bool garble);
    static Bytes unpack7 (const std::uint8_t* packed, std::size_t packedCount, std::size_t count);

    platform::midi::VirtualMidiBus::InputDevice& in;
    platform::midi::VirtualMidiBus::OutputDevice& out;
    platform::Clock& clock;

    std::mutex stateLock; // everything below
    Identity identity;
    Bytes currentProgram;
    std::array<Bytes, numPrograms> programs;
    std::array<Sample, numSamples> samples;
    std::vector<Bytes> log;
    Bytes partial; // an exclusive message still arriving
    std::map<int, Behaviour> byFunction, byMessage;

    std::recursive_mutex sendLock; // one reply on the wire at a time
    std::mutex scheduleLock;
    std::condition_variable scheduleChanged;
    std::vector<Scheduled> scheduled; // by due time
    bool answersInOrder = false;
    int sending = 0;
    std::int64_t bytesSent = 0;
    bool stopping = false;
    std::thread worker;
};
} // namespace testsupport
