#pragma once

namespace testsupport
{
// Puts the process back as a fresh start finds it: deletes every singleton, the highest layer
// first (a current item before the undo history it listens to), so that the next use of each
// starts afresh; deletes the preferences file of the test run; and forgets the framework's
// translations and a MIDI environment left for new device managers. Scoped test settings (the
// string table's language, a scripted dialog runner, a file fault) restore themselves and are left
// alone. Message thread only; call it from a fixture's SetUp and TearDown.
//
// A new singleton gets its line in SharedState.cpp, in its layer's place.
void resetSharedStateForTesting();
} // namespace testsupport
