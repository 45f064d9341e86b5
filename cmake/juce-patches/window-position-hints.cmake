# A window's position in its normal hints. Updating a window's size limits wrote its normal hints
# without the position asked for: each event that moves or resizes a resizable window with a title
# bar and size limits (all document windows) does it. A window manager that has not placed a new
# window yet reads where the window asked to be from that property, and without a position places
# the window itself (openbox at the top left): now and then, when the window manager was slow, the
# window did not open where it was. The limits now go beside the position and size.
#
# The limits are updated when the X server reports a move, and the framework did it before it read
# where the window now is: the hints kept the position from before the move. They are now written
# once the window's new bounds are known (tests/ui/WindowPositionHintTest.cpp).

begin_patch(window-position-hints juce_gui_basics native/x11/juce_linux_XWindowSystem.cpp)

replace_once([[
void XWindowSystem::updateConstraints (::Window windowH, ComponentPeer& peer) const
{
    XWindowSystemUtilities::ScopedXLock xLock;
]] [[
void XWindowSystem::updateConstraints (::Window windowH, ComponentPeer& peer) const
{
    const auto placed = Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());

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
        hints->x      = placed.getX();
        hints->y      = placed.getY();
        hints->width  = placed.getWidth();
        hints->height = placed.getHeight();

        X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());
]])

end_patch()

begin_patch(window-position-hints juce_gui_basics native/juce_linux_Windowing.cpp)

replace_once([[
        if (isConstrainedNativeWindow())
            XWindowSystem::getInstance()->updateConstraints (windowH);

        auto physicalBounds = XWindowSystem::getInstance()->getWindowBounds (windowH, parentWindow);

        updateScaleFactorFromNewBounds (physicalBounds, true);

        bounds = parentWindow == 0 ? Desktop::getInstance().getDisplays().physicalToLogical (physicalBounds)
                                   : physicalBounds / currentScaleFactor;
]] [[
        auto physicalBounds = XWindowSystem::getInstance()->getWindowBounds (windowH, parentWindow);

        updateScaleFactorFromNewBounds (physicalBounds, true);

        bounds = parentWindow == 0 ? Desktop::getInstance().getDisplays().physicalToLogical (physicalBounds)
                                   : physicalBounds / currentScaleFactor;

        // The hints carry the window's bounds: written once they are known.
        if (isConstrainedNativeWindow())
            XWindowSystem::getInstance()->updateConstraints (windowH);
]])

end_patch()
