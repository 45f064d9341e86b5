# A window's position in its normal hints. Updating a window's size limits wrote its normal hints
# without the position asked for: each event that moves or resizes a resizable window with a title
# bar and size limits (all document windows) does it. A window manager that has not placed a new
# window yet reads where the window asked to be from that property, and without a position places
# the window itself (openbox at the top left): now and then, when the window manager was slow, the
# window did not open where it was. The limits now go beside the position and size
# (tests/ui/WindowPositionHintTest.cpp).

begin_patch(window-position-hints juce_gui_basics native/x11/juce_linux_XWindowSystem.cpp)

replace_once([[
void XWindowSystem::updateConstraints (::Window windowH, ComponentPeer& peer) const
{
    XWindowSystemUtilities::ScopedXLock xLock;
]] [[
void XWindowSystem::updateConstraints (::Window windowH, ComponentPeer& peer) const
{
    const auto asked = Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());

    XWindowSystemUtilities::ScopedXLock xLock;
]])

replace_once([[
            hints->flags = PMinSize | PMaxSize;
        }

        X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());
]] [[
            hints->flags = PMinSize | PMaxSize;
        }

        hints->flags |= USSize | USPosition;
        hints->x      = asked.getX();
        hints->y      = asked.getY();
        hints->width  = asked.getWidth();
        hints->height = asked.getHeight();

        X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());
]])

end_patch()
