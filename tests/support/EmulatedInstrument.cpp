/*
 * Emulates an instrument on a virtual MIDI bus for tests. Bytes the instrument hears arrive
 * through the receiver on its output device and are gathered into SysEx messages by heard. Each
 * message is logged and matched to a Behaviour, by message count first and by function byte
 * second, and reply builds the answers from identity, program and sample state guarded by
 * stateLock. Answers go out at once through send, or are queued in scheduled in due-time order for
 * the worker thread in run, which wakes on scheduleChanged. scheduleLock guards the queue and
 * counters, and sendLock keeps pieces from different senders apart on the wire. Tests drive a
 * clock they control through hasWorkNow, getNextReplyTime and timeAdvanced.
 */
#include "support/EmulatedInstrument.h"

#include <algorithm>

namespace testsupport
{
namespace
{
// Takes the byte at index count-1 first and shifts it up as each earlier byte is added, so bytes
// 34 12 with count 2 give 0x1234.
std::uint32_t readLittleEndian (const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Lowest byte first; bits above 8*count are dropped, so 65535 in two bytes becomes FF FF.
void writeLittleEndian (std::uint8_t* bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t> (value >> (8 * i));
}

// An empty sample has a zero name and zero length, with 65535 at offset 28 and 16384 at offset 30,
// the places setSample writes level and speed.
EmulatedInstrument::Sample emptySample()
{
    EmulatedInstrument::Sample sample;
    writeLittleEndian (sample.record.data() + 28, 65535, 2);
    writeLittleEndian (sample.record.data() + 30, 16384, 2);
    return sample;
}
} // namespace

// Length is in two-byte frames, stored at offset 24; setSample writes pcm.size()/2 there.
std::uint32_t EmulatedInstrument::Sample::getLength() const
{
    return readLittleEndian (record.data() + 24, 4);
}

// Zero length takes no blocks; otherwise (length+8)/2047+1, so 2038 frames take one block and 2039
// take two. The 64-bit sum keeps lengths near 2^32, such as the hugeSampleLength value, from
// wrapping.
std::uint32_t EmulatedInstrument::blocksFor (std::uint32_t length)
{
    return length == 0 ? 0 : static_cast<std::uint32_t> ((std::uint64_t (length) + 8) / 2047 + 1);
}

//==============================================================================
// Eight-bit data in seven-bit bytes: for every run of up to seven bytes, one byte that collects
// their top bits (byte k's in bit k), then the bytes without them.
EmulatedInstrument::Bytes EmulatedInstrument::pack7 (const std::uint8_t* data, std::size_t count, bool garble)
{
    // One lead byte per group of up to seven, so 8 bytes pack into 8 + 2 = 10. The vector starts
    // zeroed, which lets top bits be ORed into each lead.
    Bytes packed (count + (count + 6) / 7);
    auto* out = packed.data();
    for (std::size_t start = 0; start < count; start += 7)
    {
        // The reference to the lead is taken before its data bytes are written, since out moves
        // past it.
        auto& lead = *out++;
        for (std::size_t k = 0; k < 7 && start + k < count; ++k)
        {
            const auto byte = data[start + k];
            lead = static_cast<std::uint8_t> (lead | ((byte >> 7) << k));
            *out++ = byte & 0x7F;
        }
        // Clearing every lead drops all top bits, giving data that unpacks to wrong values.
        if (garble)
            lead = 0;
    }
    return packed;
}

// Stops when count bytes are out or the packed input ends. The resize trims to what was unpacked,
// so callers compare the size with what they expected to spot short input.
EmulatedInstrument::Bytes EmulatedInstrument::unpack7 (const std::uint8_t* packed, std::size_t packedCount, std::size_t count)
{
    Bytes data (count);
    std::size_t unpacked = 0, position = 0;
    while (unpacked < count && position < packedCount)
    {
        const auto lead = packed[position++];
        for (int k = 0; k < 7 && unpacked < count && position < packedCount; ++k)
            data[unpacked++] = static_cast<std::uint8_t> (packed[position++] | (((lead >> k) & 1) << 7));
    }
    data.resize (unpacked);
    return data;
}

//==============================================================================
EmulatedInstrument::EmulatedInstrument (platform::midi::VirtualMidiBus& bus, platform::Clock& clockToUse, const juce::String& name)
    : inputName (name + " Out"), outputName (name + " In"),
      in (bus.addInputDevice (name + " Out")), out (bus.addOutputDevice (name + " In")), clock (clockToUse),
      currentProgram (programBlockSize, 0)
{
    // Every program starts as programBlockSize zero bytes and every sample empty before the
    // receiver and worker start.
    programs.fill (Bytes (programBlockSize, 0));
    samples.fill (emptySample());
    // heard runs on whichever thread the bus delivers on, not on the worker.
    out.setReceiver ([this] (const std::uint8_t* bytes, std::size_t count) { heard (bytes, count); });
    worker = std::thread ([this] { run(); });
}

// The receiver goes first so no new answers start. stopping is set under scheduleLock so run
// cannot miss it between its check and its wait. Pieces still queued are never sent.
EmulatedInstrument::~EmulatedInstrument()
{
    out.setReceiver (nullptr);
    {
        const std::lock_guard<std::mutex> guard (scheduleLock);
        stopping = true;
    }
    scheduleChanged.notify_all();
    worker.join();
}

void EmulatedInstrument::setIdentity (const Identity& newIdentity) { const std::lock_guard<std::mutex> g (stateLock); identity = newIdentity; }
EmulatedInstrument::Identity EmulatedInstrument::getIdentity() { const std::lock_guard<std::mutex> g (stateLock); return identity; }
// at throws for a number outside the array.
void EmulatedInstrument::setProgram (int number, const Bytes& block) { const std::lock_guard<std::mutex> g (stateLock); programs.at (size_t (number)) = block; }
EmulatedInstrument::Bytes EmulatedInstrument::getProgram (int number) { const std::lock_guard<std::mutex> g (stateLock); return programs.at (size_t (number)); }
void EmulatedInstrument::setCurrentProgram (const Bytes& block) { const std::lock_guard<std::mutex> g (stateLock); currentProgram = block; }
EmulatedInstrument::Bytes EmulatedInstrument::getCurrentProgram() { const std::lock_guard<std::mutex> g (stateLock); return currentProgram; }
EmulatedInstrument::Sample EmulatedInstrument::getSample (int number) { const std::lock_guard<std::mutex> g (stateLock); return samples.at (size_t (number)); }
std::vector<EmulatedInstrument::Bytes> EmulatedInstrument::getLog() { const std::lock_guard<std::mutex> g (stateLock); return log; }
int EmulatedInstrument::getNumMessagesHeard() { const std::lock_guard<std::mutex> g (stateLock); return static_cast<int> (log.size()); }

// Sums blocksFor over every sample slot, including empty ones, which add zero.
std::uint32_t EmulatedInstrument::getBlocksUsed()
{
    const std::lock_guard<std::mutex> guard (stateLock);
    std::uint32_t used = 0;
    for (const auto& sample : samples)
        used += blocksFor (sample.getLength());
    return used;
}

// The name is cut to 24 bytes with the rest of the record left zero. With an odd pcm size the last
// byte is kept in pcm but not counted in the length.
bool EmulatedInstrument::setSample (int number, const juce::String& name, const Bytes& pcm, std::uint16_t level, std::uint16_t speed)
{
    auto sample = emptySample();
    const auto length = static_cast<std::uint32_t> (pcm.size() / 2);
    for (int i = 0; i < std::min (name.length(), 24); ++i)
        sample.record[size_t (i)] = static_cast<std::uint8_t> (name[i]);
    writeLittleEndian (sample.record.data() + 24, length, 4);
    writeLittleEndian (sample.record.data() + 28, level, 2);
    writeLittleEndian (sample.record.data() + 30, speed, 2);
    sample.pcm = pcm;

    // The slot's current sample is left out of the total, so replacing a two-block sample with a
    // two-block sample never fails. Over memoryBlocks, nothing changes and false is returned. Both
    // getters take stateLock themselves, so it is locked only afterwards.
    if (getBlocksUsed() - blocksFor (getSample (number).getLength()) + blocksFor (length) > memoryBlocks)
        return false;
    const std::lock_guard<std::mutex> guard (stateLock);
    samples.at (size_t (number)) = sample;
    return true;
}

// Keyed by the function byte at index 6; messages without one are looked up under deviceInquiry.
void EmulatedInstrument::setBehaviour (int functionCode, Behaviour behaviour)
{
    const std::lock_guard<std::mutex> guard (stateLock);
    byFunction[functionCode] = std::move (behaviour);
}

// n counts heard messages from 1, the log size once the message is logged, and wins over any
// behaviour set by function.
void EmulatedInstrument::setBehaviourForMessage (int n, Behaviour behaviour)
{
    const std::lock_guard<std::mutex> guard (stateLock);
    byMessage[n] = std::move (behaviour);
}

void EmulatedInstrument::clearBehaviours()
{
    const std::lock_guard<std::mutex> guard (stateLock);
    byFunction.clear();
    byMessage.clear();
}

//==============================================================================
void EmulatedInstrument::heard (const std::uint8_t* bytes, std::size_t count)
{
    // Data bytes are kept only while a message is open, F0 starts a new one and drops any
    // unfinished one, F7 closes it, and other status bytes are ignored.
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto byte = bytes[i];
        if (byte < 0x80)
        {
            // A run of data bytes at once.
            auto end = i + 1;
            while (end < count && bytes[end] < 0x80)
                ++end;
            if (! partial.empty())
                partial.insert (partial.end(), bytes + i, bytes + end);
            // Leaves i on the last data byte so the loop's increment lands on the next status
            // byte.
            i = end - 1;
        }
        else if (byte == 0xF0)
            partial.assign (1, byte);
        else if (! partial.empty() && byte == 0xF7)
        {
            partial.push_back (byte);
            // The message is moved out and partial is cleared explicitly, so partial is empty
            // before answer runs.
            const auto message = std::move (partial);
            partial.clear();
            answer (message);
        }
    }
}

void EmulatedInstrument::answer (const Bytes& message)
{
    Behaviour behaviour;
    {
        const std::lock_guard<std::mutex> guard (stateLock);
        log.push_back (message);
        // Universal messages (byte 1 = 7E) and ones shorter than seven bytes have no function byte
        // and use deviceInquiry.
        const auto key = message.size() >= 7 && message[1] != 0x7E ? int (message[6]) : deviceInquiry;
        if (auto found = byMessage.find (int (log.size())); found != byMessage.end())
            behaviour = found->second;
        else if (auto foundByFunction = byFunction.find (key); foundByFunction != byFunction.end())
            behaviour = foundByFunction->second;
    }

    // onArrival runs after stateLock is released, so it may call the setters. A silent behaviour
    // still leaves the message in the log.
    if (behaviour.onArrival)
        behaviour.onArrival();
    if (behaviour.silent)
        return;

    auto replies = reply (message, behaviour);
    if (replies.empty())
        return;
    // duplicate repeats only the last reply.
    if (behaviour.duplicate)
        replies.push_back (replies.back());

    bool inOrder = false;
    {
        const std::lock_guard<std::mutex> guard (scheduleLock);
        inOrder = answersInOrder;
    }
    // In in-order mode even undelayed replies are queued, so they cannot overtake replies still
    // waiting.
    if (behaviour.delayMs == 0 && behaviour.chunkPauseMs == 0 && ! inOrder)
        send (replies);
    else
        schedule (replies, behaviour.delayMs, behaviour.chunkPauseMs);
}

// A zero delay sends on the caller's thread and skips the queue, whatever answersInOrder says.
void EmulatedInstrument::sendUnsolicited (const Bytes& message, std::uint32_t delayMs)
{
    if (delayMs == 0)
        send ({ message });
    else
        schedule ({ message }, delayMs, 0);
}

void EmulatedInstrument::setAnswersInOrder (bool inOrder)
{
    const std::lock_guard<std::mutex> guard (scheduleLock);
    answersInOrder = inOrder;
}

// Times compare by signed 32-bit difference, so ordering holds across millisecond-counter
// wraparound.
void EmulatedInstrument::schedule (const std::vector<Bytes>& messages, std::uint32_t delayMs, std::uint32_t chunkPauseMs)
{
    {
        const std::lock_guard<std::mutex> guard (scheduleLock);
        auto due = clock.getMillisecondCounter() + delayMs;
        if (answersInOrder && ! scheduled.empty() && std::int32_t (scheduled.back().due - due) > 0)
            due = scheduled.back().due; // after the replies still waiting, which go first at equal times
        for (const auto& message : messages)
        {
            // Each message is cut into chunkSize pieces spaced chunkPauseMs apart, and due keeps
            // rising across messages. With the clock at 100, delay 5, pause 10 and three chunks,
            // pieces are due at 105, 115 and 125, and the next message starts at 135.
            for (std::size_t start = 0; start < message.size(); start += chunkSize, due += chunkPauseMs)
            {
                const auto end = std::min (message.size(), start + chunkSize);
                // upper_bound places the piece after every piece with the same due time, so equal
                // times go out in the order queued.
                const auto at = std::upper_bound (scheduled.begin(), scheduled.end(), due,
                                                  [] (std::uint32_t time, const Scheduled& item) { return std::int32_t (time - item.due) < 0; });
                scheduled.insert (at, Scheduled { due, Bytes (message.begin() + std::ptrdiff_t (start), message.begin() + std::ptrdiff_t (end)) });
            }
        }
    }
    scheduleChanged.notify_all();
}

std::vector<EmulatedInstrument::Bytes> EmulatedInstrument::reply (const Bytes& message, const Behaviour& behaviour)
{
    // Copied under stateLock; replyToMaker takes that lock again itself.
    const auto id = getIdentity();

    // Identity request: F0 7E <device> 06 01 F7.
    if (message.size() == 6 && message[1] == 0x7E && message[3] == 0x06 && message[4] == 0x01)
    {
        // wrongFamily adds one to the family code and wrongMaker puts 7C in place of the maker
        // byte. Codes go out low seven bits first, so family 0x0123 becomes 23 01.
        const auto family = id.familyCode + (behaviour.wrongFamily ? 1 : 0);
        Bytes identityReply { 0xF0, 0x7E, std::uint8_t (id.channel), 0x06, 0x02,
                              std::uint8_t (behaviour.wrongMaker ? 0x7C : id.manufacturer),
                              std::uint8_t (family & 0x7F), std::uint8_t ((family >> 8) & 0x7F),
                              std::uint8_t (id.memberCode & 0x7F), std::uint8_t ((id.memberCode >> 8) & 0x7F),
                              0x01, 0x00, 0x00, 0x00 };
        // Fourteen bytes before F7; identityLengthChange pads with zeros or cuts before the
        // closing F7 is added.
        identityReply.resize (size_t (std::int64_t (identityReply.size()) + behaviour.identityLengthChange), 0x00);
        identityReply.push_back (0xF7);
        return { identityReply };
    }

    // The librarian's instrument search: F0 <maker> 50 00 <echo> F7, answered with the echo and the
    // identity, F0 <maker> 50 01 00 <echo> <family low> <family high> <member low> <member high>
    // 00 00 00 00 F7.
    if (message.size() == 6 && message[1] == id.manufacturer && message[2] == 0x50 && message[3] == 0x00)
    {
        const auto family = id.familyCode + (behaviour.wrongFamily ? 1 : 0);
        // message[4] is echoed back at index 5.
        return { { 0xF0, std::uint8_t (behaviour.wrongMaker ? 0x7C : id.manufacturer), 0x50, 0x01, 0x00, message[4],
                   std::uint8_t (family & 0x7F), std::uint8_t ((family >> 8) & 0x7F),
                   std::uint8_t (id.memberCode & 0x7F), std::uint8_t ((id.memberCode >> 8) & 0x7F),
                   0x00, 0x00, 0x00, 0x00, 0xF7 } };
    }

    // Only messages to this instrument: F0 <maker> 3n 00 <family high> <family low> <function>.
    const bool forMe = message.size() >= 8 && message[1] == id.manufacturer && (message[2] >> 4) == 3 && message[3] == 0
                    && message[4] == ((id.familyCode >> 8) & 0x7F) && message[5] == (id.familyCode & 0x7F)
                    && (! id.hearsOnlyItsChannel || (message[2] & 0x0F) == id.channel);
    // Requests carry the family high byte first, the reverse of the identity replies. The channel
    // nibble is checked only when hearsOnlyItsChannel is set.
    if (! forMe)
        return {};
    // These three behaviours replace normal handling, in this order of precedence; 24 is sent as
    // the refusal and 25 as memory full.
    if (behaviour.brokenDumpFunction != 0)
    {
        // The number bytes of a dump and no more: shorter than any whole dump of these functions.
        return { makeMessage (id, std::uint8_t (behaviour.brokenDumpFunction), { 0x00, 0x00 }, behaviour) };
    }
    if (behaviour.refuse)
        return { makeMessage (id, 0x24, {}, behaviour) };
    if (behaviour.memoryFull)
        return { makeMessage (id, 0x25, {}, behaviour) };
    return replyToMaker (message, behaviour);
}

std::vector<EmulatedInstrument::Bytes> EmulatedInstrument::replyToMaker (const Bytes& message, const Behaviour& behaviour)
{
    // The lock is held through the whole switch because cases read and write programs, samples and
    // currentProgram.
    const std::lock_guard<std::mutex> guard (stateLock);
    const auto function = message[6];
    const auto body = message.data() + 7;
    // forMe guaranteed eight bytes or more; the body excludes the seven header bytes and the
    // closing F7.
    const auto bodySize = message.size() - 8;
    const auto refusal = std::vector<Bytes> { makeMessage (identity, 0x24, {}, behaviour) };
    const auto acknowledgement = std::vector<Bytes> { makeMessage (identity, 0x23, {}, behaviour) };
    // Two seven-bit bytes, low first: 05 01 gives 133. It is -1 for a shorter body, which every
    // sample case refuses before computing bodySize - 2.
    const auto sampleNumber = bodySize >= 2 ? body[0] | (body[1] << 7) : -1;

    const auto numbered = [&] (int number, bool twoBytes, const Bytes& data) {
        // numberOffset makes the number in the reply differ from the one requested.
        number += behaviour.numberOffset;
        Bytes replyBody { std::uint8_t (number & 0x7F) };
        if (twoBytes)
            replyBody.push_back (std::uint8_t ((number >> 7) & 0x7F));
        const auto packed = pack7 (data.data(), data.size(), behaviour.garblePacking);
        replyBody.insert (replyBody.end(), packed.begin(), packed.end());
        return replyBody;
    };

    switch (function)
    {
        // Function 11 asks for the current program; the answer is 41 with the packed block.
        case 0x11: return { makeMessage (identity, 0x41, pack7 (currentProgram.data(), currentProgram.size(), behaviour.garblePacking), behaviour) };

        case 0x1D:
            if (bodySize < 1 || body[0] >= numPrograms)
                return refusal;
            // A program dump (4D) carries a one-byte number and sample dumps carry two.
            return { makeMessage (identity, 0x4D, numbered (body[0], false, programs[body[0]]), behaviour) };

        case 0x1E:
        {
            if (sampleNumber < 0 || sampleNumber >= numSamples)
                return refusal;
            Bytes record (samples[size_t (sampleNumber)].record.begin(), samples[size_t (sampleNumber)].record.end());
            // Only the copy sent is changed; the stored record keeps its length.
            if (behaviour.hugeSampleLength)
                writeLittleEndian (record.data() + 24, 0xFFFFFFF0, 4);
            return { makeMessage (identity, 0x4E, numbered (sampleNumber, true, record), behaviour) };
        }

        case 0x1F:
            if (sampleNumber < 0 || sampleNumber >= numSamples)
                return refusal;
            return { makeMessage (identity, 0x4F, numbered (sampleNumber, true, samples[size_t (sampleNumber)].pcm), behaviour) };

        case 0x41:
            // currentProgram is replaced even when the data is short, and only then refused.
            currentProgram = unpack7 (body, bodySize, programBlockSize);
            return currentProgram.size() == programBlockSize ? acknowledgement : refusal;

        case 0x4D:
            if (bodySize < 1 || body[0] >= numPrograms)
                return refusal;
            // unpack7 cuts longer data to the block size and the resize pads shorter data with
            // zeros, so any dump with a valid number is acknowledged.
            programs[body[0]] = unpack7 (body + 1, bodySize - 1, programBlockSize);
            programs[body[0]].resize (programBlockSize, 0);
            return acknowledgement;

        case 0x4E:
        {
            if (sampleNumber < 0 || sampleNumber >= numSamples)
                return refusal;
            // The header must unpack to the full 32-byte record.
            const auto record = unpack7 (body + 2, bodySize - 2, 32);
            if (record.size() != 32)
                return refusal;
            const auto length = readLittleEndian (record.data() + 24, 4);
            std::uint32_t usedByOthers = 0;
            for (int i = 0; i < numSamples; ++i)
                usedByOthers += i == sampleNumber ? 0 : blocksFor (samples[size_t (i)].getLength());
            if (usedByOthers + blocksFor (length) > memoryBlocks)
                return { makeMessage (identity, 0x25, {}, behaviour) };
            auto& sample = samples[size_t (sampleNumber)];
            std::copy (record.begin(), record.end(), sample.record.begin());
            // The data is zeroed to length*2 bytes until a 4F message fills it.
            sample.pcm.assign (size_t (length) * 2, 0);
            return acknowledgement;
        }

        case 0x4F:
        {
            if (sampleNumber < 0 || sampleNumber >= numSamples)
                return refusal;
            auto& sample = samples[size_t (sampleNumber)];
            const auto count = size_t (sample.getLength()) * 2;
            // The data must be exactly twice the length from the stored header; anything shorter
            // is refused and leaves pcm as it was.
            auto pcm = unpack7 (body + 2, bodySize - 2, count);
            if (pcm.size() != count)
                return refusal;
            sample.pcm = std::move (pcm);
            return acknowledgement;
        }

        // Functions not listed get no reply.
        default: return {};
    }
}

EmulatedInstrument::Bytes EmulatedInstrument::makeMessage (const Identity& identity, std::uint8_t function, const Bytes& body,
                                                           const Behaviour& behaviour)
{
    const auto family = identity.familyCode + (behaviour.wrongFamily ? 1 : 0);
    Bytes message { 0xF0, std::uint8_t (behaviour.wrongMaker ? 0x7C : identity.manufacturer), std::uint8_t (0x30 | (identity.channel & 0x0F)),
                    0x00, std::uint8_t ((family >> 8) & 0x7F), std::uint8_t (family & 0x7F), function };
    message.insert (message.end(), body.begin(), body.end());
    // truncateBy cuts from the end but never the leading F0; a bare seven-byte header cut by 3
    // leaves four bytes before F7.
    message.resize (message.size() - std::min (behaviour.truncateBy, message.size() - 1));
    message.push_back (0xF7);
    return message;
}

//==============================================================================
void EmulatedInstrument::send (const std::vector<Bytes>& messages)
{
    // Recursive because sendPiece locks it again on the same thread; chunks of an immediate send
    // have no pauses between them.
    const std::lock_guard<std::recursive_mutex> wire (sendLock); // whole messages, never interleaved
    for (const auto& message : messages)
        for (std::size_t start = 0; start < message.size(); start += chunkSize)
        {
            const auto end = std::min (message.size(), start + chunkSize);
            sendPiece ({ 0, Bytes (message.begin() + std::ptrdiff_t (start), message.begin() + std::ptrdiff_t (end)) });
        }
}

void EmulatedInstrument::sendPiece (const Scheduled& piece)
{
    {
        const std::lock_guard<std::mutex> guard (scheduleLock);
        // Counted before the wire so hasWorkNow reports work for the whole in.send.
        ++sending;
    }
    {
        const std::lock_guard<std::recursive_mutex> wire (sendLock);
        in.send (piece.bytes.data(), piece.bytes.size());
    }
    const std::lock_guard<std::mutex> guard (scheduleLock);
    bytesSent += static_cast<std::int64_t> (piece.bytes.size());
    --sending;
}

void EmulatedInstrument::run()
{
    // scheduleLock is held except while a piece is sent.
    std::unique_lock<std::mutex> guard (scheduleLock);
    while (! stopping)
    {
        // Due once the clock has reached the piece's time, by signed difference as in schedule.
        if (! scheduled.empty() && std::int32_t (clock.getMillisecondCounter() - scheduled.front().due) >= 0)
        {
            const auto piece = std::move (scheduled.front());
            scheduled.erase (scheduled.begin());
            // Raised before unlocking so hasWorkNow never sees an empty queue and nothing sending
            // between taking a piece and sending it.
            ++sending; // still counted while sendPiece takes over
            guard.unlock();
            sendPiece (piece);
            guard.lock();
            --sending;
            continue;
        }
        // With nothing scheduled only a new reply or the end can wake it; a reply waiting for its
        // time is looked at every millisecond (the clock may be one that tests move on).
        if (scheduled.empty())
            scheduleChanged.wait (guard);
        else
            scheduleChanged.wait_for (guard, std::chrono::milliseconds (1));
    }
}

bool EmulatedInstrument::hasWorkNow()
{
    const std::lock_guard<std::mutex> guard (scheduleLock);
    // True while a piece is being sent or one is already due; a piece due later does not count.
    return sending > 0 || (! scheduled.empty() && std::int32_t (clock.getMillisecondCounter() - scheduled.front().due) >= 0);
}

std::optional<std::uint32_t> EmulatedInstrument::getNextReplyTime()
{
    const std::lock_guard<std::mutex> guard (scheduleLock);
    if (scheduled.empty())
        return std::nullopt;
    // The front of the queue is the earliest since schedule keeps it sorted.
    return scheduled.front().due;
}

std::int64_t EmulatedInstrument::getNumBytesSent()
{
    const std::lock_guard<std::mutex> guard (scheduleLock);
    return bytesSent;
}

void EmulatedInstrument::timeAdvanced()
{
    // Wakes run so it checks due times again after a test has moved its clock.
    scheduleChanged.notify_all();
}
} // namespace testsupport
