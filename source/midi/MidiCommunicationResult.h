#pragma once

namespace midi
{
// How a transfer with the instrument ended (an int); the progress dialog shows each code's title
// and detail.
namespace MidiCommunicationResult
{
enum Code : int
{
    noError = 0,
    canceled = 1,
    failedToOpenDialog = 2,
    timeout = 3,
    wrongTargetDevice = 4,
    refusedWhileReceiving = 5,
    refusedWhileWriting = 6,
    writeError = 7,
    memoryFull = 8,
    messageBroken = 9,
};
} // namespace MidiCommunicationResult
} // namespace midi
