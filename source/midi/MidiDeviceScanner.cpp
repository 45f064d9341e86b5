/*
 * Runs one instrument search at a time across three threads. startScan, on the message thread,
 * clears the last result, opens every port and starts the search thread. run sends the requests
 * and waits on replyArrived, which handleIncomingMessage signals from the driver's thread after
 * judging a reply under foundLock. Every path to an end goes through triggerAsyncUpdate, so
 * handleAsyncUpdate joins the thread, closes the ports and clears scanning on the message thread
 * before telling listeners.
 */
#include "midi/MidiDeviceScanner.h"

#include "midi/InstrumentSearchMessages.h"

namespace midi
{
namespace
{
constexpr int pauseBeforeOpeningMs = 100;
constexpr int pauseBeforeSearchingMs = 100;
constexpr int pauseBeforeClosingMs = 300;
} // namespace

MidiDeviceScanner::MidiDeviceScanner (platform::midi::CallbackMidiPorts& portsToUse, platform::Clock& clockToUse)
    : juce::Thread ("MidiDeviceScannerThread"), ports (portsToUse), clock (clockToUse)
{
}

MidiDeviceScanner::~MidiDeviceScanner()
{
    // Drops a pending end notice, then wakes the search thread's wait so the join does not last
    // the full timeout.
    cancelPendingUpdate();
    replyArrived.signal();
    waitForThreadToExit (-1);
    closeAllPorts();
}

void MidiDeviceScanner::startScan (int familyCode, int memberCode)
{
    if (scanning)
        return;
    scanning = true;
    timeoutMs = nextTimeoutMs;

    {
        const std::lock_guard<std::mutex> guard (foundLock);
        targetFamilyCode = familyCode;
        targetMemberCode = memberCode;
        found = false;
        foundPorts = {};
    }
    // Clears a signal left from an earlier search, which would otherwise end this wait at once.
    replyArrived.reset();

    if (! openAllPorts())
    {
        // There is nothing to search on, but the end notice still comes, with found false.
        triggerAsyncUpdate();
        return;
    }

    clock.sleep (pauseBeforeSearchingMs);
    if (! startThread())
        triggerAsyncUpdate(); // the search ends with nothing found, and says so
}

bool MidiDeviceScanner::isFound() const
{
    const std::lock_guard<std::mutex> guard (foundLock);
    return found;
}

MidiDeviceScanner::FoundPorts MidiDeviceScanner::getFoundPorts() const
{
    const std::lock_guard<std::mutex> guard (foundLock);
    return foundPorts;
}

bool MidiDeviceScanner::openAllPorts()
{
    if (! inputs.empty() || ! outputs.empty())
        return true;

    clock.sleep (pauseBeforeOpeningMs);

    // The lists stay filled while the ports are open, so a reply's input position and echo can be
    // mapped back to device information.
    inputList = ports.getInputDevices();
    outputList = ports.getOutputDevices();
    if (inputList.empty() || outputList.empty())
        return false;

    for (size_t i = 0; i < inputList.size(); ++i)
    {
        const auto position = static_cast<int> (i);
        // Each callback carries its input's position in inputList, which tells where a reply came
        // in.
        auto port = ports.openMessageInput (inputList[i], [this, position] (const std::uint8_t* bytes, std::size_t count) {
            handleIncomingMessage (position, bytes, count);
        });
        if (port != nullptr)
            inputs.push_back ({ position, std::move (port) });
    }

    for (size_t j = 0; j < outputList.size(); ++j)
        if (auto port = ports.openMessageOutput (outputList[j]))
            outputs.push_back ({ static_cast<int> (j), std::move (port) });

    return true;
}

void MidiDeviceScanner::closeAllPorts()
{
    if (! inputs.empty() || ! outputs.empty())
    {
        clock.sleep (pauseBeforeClosingMs);

        while (! inputs.empty())
            inputs.pop_back();
        while (! outputs.empty())
            outputs.pop_back();
    }
    inputList.clear();
    outputList.clear();
}

void MidiDeviceScanner::run()
{
    for (const auto& output : outputs)
    {
        // Each request carries its output's position, which the instrument echoes. Example: a
        // reply with echo 1 means the request sent on outputList[1] reached it.
        const auto request = search::makeRequest (output.position);
        output.port->sendMessageNow (request.data(), request.size());
    }

    clock.wait (replyArrived, timeoutMs);
    triggerAsyncUpdate();
}

void MidiDeviceScanner::handleAsyncUpdate()
{
    // The thread has already been signalled or has timed out, so this join is short. Replies
    // received until the ports close below still count.
    waitForThreadToExit (-1);
    closeAllPorts();
    scanning = false;
    callListeners ([] (MidiDeviceScannerListener& listener) { listener.scanFinished(); });
}

void MidiDeviceScanner::handleIncomingMessage (int inputPosition, const std::uint8_t* bytes, std::size_t count)
{
    const auto reply = search::readReply (bytes, count);
    if (! reply)
        return;

    {
        const std::lock_guard<std::mutex> guard (foundLock);
        if (found)
            return; // the first accepted reply wins
        if (reply->familyCode != targetFamilyCode)
            return;
        if (targetMemberCode != -1 && reply->memberCode != targetMemberCode)
            return;

        found = true;
        foundPorts.inputPosition = inputPosition;
        foundPorts.outputPosition = reply->echo;
        foundPorts.input = inputList[static_cast<size_t> (inputPosition)];
        // The echo comes from the device, so it names the output info only when it lies inside
        // outputList; outputPosition takes it regardless.
        if (reply->echo < static_cast<int> (outputList.size()))
            foundPorts.output = outputList[static_cast<size_t> (reply->echo)];
    }
    replyArrived.signal();
}
} // namespace midi
