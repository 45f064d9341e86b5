#pragma once

#include <string>

/** The X display the program's windows go to. The framework does not stop when it cannot connect
    to one: it goes on with no screen at all and crashes at the first window it places. So the
    program asks first, on a connection of its own that is closed at once, before the framework
    or anything else of the program starts. Any thread. */
namespace platform
{
/** Whether the display that DISPLAY names answers. */
bool canOpenDisplay();

/** The display that DISPLAY names, as the X library reads it (bytes from outside, not
    checked); empty when DISPLAY is not set. */
std::string displayName();
} // namespace platform
