/*
 * Routes X errors on one display into a flag instead of the previous handler, for as long as a
 * trap object lives on that display. Traps save the display and flag they found and restore them
 * when they end, so traps on the same display can nest.
 */
#include "platform/clipboard/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace platform::clipboard
{
namespace
{
Display* trappedDisplay = nullptr;
bool errorSeen = false;
XErrorHandler previousHandler = nullptr;
int depth = 0;

// Returning 0 records the error and lets the connection carry on; errors from any other display go
// to the handler that was in place before the outermost trap.
int handleError (Display* errorDisplay, XErrorEvent* error)
{
    if (errorDisplay == trappedDisplay)
    {
        errorSeen = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler (errorDisplay, error) : 0;
}
} // namespace

X11ErrorTrap::X11ErrorTrap (_XDisplay* connection)
    : display (connection), outerDisplay (trappedDisplay), outerErrorSeen (errorSeen)
{
    XSync (display, False); // errors of earlier requests are not this trap's
    trappedDisplay = display;
    errorSeen = false;
    if (depth++ == 0)
        previousHandler = XSetErrorHandler (&handleError);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync (display, False);
    const bool seenHere = errorSeen;
    if (--depth == 0)
    {
        XSetErrorHandler (previousHandler);
        previousHandler = nullptr;
    }
    trappedDisplay = outerDisplay;
    // The outer trap inherits the inner one's error only when both trap the same display; an error
    // on another display stays with the inner trap.
    errorSeen = outerErrorSeen || (seenHere && outerDisplay == display);
}

bool X11ErrorTrap::sawError()
{
    XSync (display, False);
    return errorSeen;
}
} // namespace platform::clipboard
