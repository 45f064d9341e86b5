#include "platform/midi/MidiTypes.h"

namespace platform::midi
{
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
    posted.notify_one();
}

MidiNotice MidiNoticeQueue::waitForNext()
{
    std::unique_lock<std::mutex> guard (lock);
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
