// A window keeps asking for its position while its size limits are updated (see
// cmake/juce-patches/window-position-hints.cmake): the framework updates the limits of a resizable window with a
// title bar at each move or resize the X server reports, and wrote its normal hints with the
// limits alone. A window manager that had not placed a new window yet then found no position in
// them and placed the window itself (openbox at the top left of the screen). Here another client
// moves the window, as a window manager does, and the hints must still hold the position.
#include "support/MidiTestSupport.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace
{
// A resizable document window with the system's title bar, as the program's own windows are.
class FramedWindow final : public juce::DocumentWindow
{
public:
    FramedWindow() : juce::DocumentWindow ("hints", juce::Colours::white, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, false);
    }
    void closeButtonPressed() override {}
};

TEST (WindowPositionHint, ARepositionedResizableWindowStillAsksForItsPosition)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    FramedWindow window;
    window.setBounds (300, 200, 250, 300);
    window.setVisible (true);
    ASSERT_TRUE (miditest::waitUntil ([&window] { return window.isShowing() && window.getPeer() != nullptr; }));

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    XMoveWindow (display, handle, 320, 240);
    XSync (display, False);
    // The program has taken the move in, and updated the window's limits while it did.
    const auto moved = miditest::waitUntil ([&window] { return window.getScreenPosition() == juce::Point<int> (320, 240); });

    XSizeHints hints {};
    long supplied = 0;
    const auto read = XGetWMNormalHints (display, handle, &hints, &supplied) != 0;
    XCloseDisplay (display);

    ASSERT_TRUE (moved) << "the program did not see the move";
    ASSERT_TRUE (read) << "the window has no normal hints";
    EXPECT_NE (hints.flags & USPosition, 0) << "the position is gone from the hints";
    EXPECT_EQ (juce::Point<int> (hints.x, hints.y), juce::Point<int> (320, 240));
    EXPECT_NE (hints.flags & PMinSize, 0) << "the limits are gone from the hints";
}
} // namespace
