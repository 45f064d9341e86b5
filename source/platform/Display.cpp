/*
 * Probes the X display that DISPLAY names over a short-lived connection of its own, and reports
 * that name.
 */
#include "platform/Display.h"

#include <X11/Xlib.h>

namespace platform
{
bool canOpenDisplay()
{
    Display* display = XOpenDisplay (nullptr);
    // A null connection means nothing answered there, including when DISPLAY is unset.
    if (display == nullptr)
        return false;
    XCloseDisplay (display);
    return true;
}

std::string displayName()
{
    return XDisplayName (nullptr);
}
} // namespace platform
