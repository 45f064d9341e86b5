#pragma once

#include "midi/MidiCommunicationTask.h"

namespace testsupport
{
// A task whose bare wait for a reply tests can call: no message goes out and the connection's
// reply bookkeeping is left as it is, so the program itself only ever waits inside an exchange.
template <typename Task>
struct WaitingTask final : Task
{
    using Task::Task;
    using Task::waitForReply;
};
} // namespace testsupport
