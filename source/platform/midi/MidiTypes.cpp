/*
 * Implements the device-list helpers and the notice queue that open devices post into from their
 * own threads. The device-list helpers and the byte counter are plain functions with no shared
 * state. The queue pairs a mutex-guarded deque with a condition variable, so waitForNext blocks
 * until post has added something and then hands notices out in posting order.
 */
#include "platform/midi/MidiTypes.h"

namespace platform::midi
{
int findDeviceByName (const std::vector<MidiDeviceInfo>& devices, const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return static_cast<int> (i);
    return -1;
}

// Worked examples: 0x45 is below 0x80 and gives 0; 0xC5 falls in the 0xC0 to 0xDF range and gives
// 2; 0x93 is below 0xF0 and gives 3; 0xF2 gives 3; 0xF8 reaches the end and gives 1.
std::size_t shortMessageBytes (std::uint8_t status)
{
    if (status < 0x80 || status == 0xF0 || status == 0xF7)
        return 0;
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;
    if (status < 0xF0 || status == 0xF2)
        return 3;
    return 1;
}

void numberDuplicateNames (std::vector<MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add (device.name);

    names.appendNumbersToDuplicates (true, true);

    for (size_t i = 0; i < devices.size(); ++i)
        devices[i].name = names[static_cast<int> (i)];
}

void MidiNoticeQueue::post (const MidiNotice& notice)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        notices.push_back (notice);
    }
    // Notified after the guard is released, so the woken receiver does not at once block on a
    // mutex still held here.
    posted.notify_one();
}

MidiNotice MidiNoticeQueue::waitForNext()
{
    std::unique_lock<std::mutex> guard (lock);
    // The predicate handles spurious wakeups, and it returns at once when notices are already
    // waiting.
    posted.wait (guard, [this] { return ! notices.empty(); });
    const auto notice = notices.front();
    notices.pop_front();
    return notice;
}

void MidiNoticeQueue::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    notices.clear();
}
} // namespace platform::midi
