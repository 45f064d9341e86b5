#pragma once

struct _XDisplay; // Xlib's Display, without Xlib's macros

namespace platform::clipboard
{
// Collects the X errors of one connection while requests go to windows of other clients, which
// may vanish at any moment (Xlib's default handler would end the process). Errors of other
// connections go on to the handler installed before the outermost trap. Traps nest: an inner trap
// ends by handing the connection back to the outer one, which also counts the errors the inner
// one saw on it; the outermost puts the previous handler back. Message thread only.
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap (_XDisplay* connection);
    ~X11ErrorTrap();

    X11ErrorTrap (const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator= (const X11ErrorTrap&) = delete;

    // Whether any request sent on the connection since the trap began failed.
    bool sawError();

private:
    _XDisplay* const display;
    _XDisplay* const outerDisplay;
    const bool outerErrorSeen;
};
} // namespace platform::clipboard
