#pragma once

#include <sys/types.h>

namespace testsupport
{
// An X server (Xvfb) for this process alone, so that no other test can take its keyboard focus or
// move its pointer, nor own its clipboard. CTest asks for it through the environment variable
// LIBRARIAN_OWN_DISPLAY=1 (see tests/CMakeLists.txt): then the server is started before the
// framework connects to any display, DISPLAY names it, and the variable is removed so that a
// program this process starts (a second start of the program) shares the display instead of
// making one more. Without the variable the process keeps the display it was given.
//
// The server ends with this object, and with the process however it ends (a crash or a time-out
// of CTest's included): it is told to when its parent dies.
//
// Threads: made and destroyed on the main thread, before any other thread starts and after all
// have ended.
class OwnDisplay
{
public:
    OwnDisplay();
    ~OwnDisplay();

    OwnDisplay (const OwnDisplay&) = delete;
    OwnDisplay& operator= (const OwnDisplay&) = delete;

    // False when one was asked for and could not be started (the reason went to standard error).
    bool isUsable() const noexcept { return usable; }

private:
    pid_t server = -1;
    bool usable = true;
};
} // namespace testsupport
