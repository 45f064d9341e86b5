// A window keeps asking for its position while its size limits are updated (see
// cmake/juce-patches/window-position-hints.cmake): the framework updates the limits of a resizable window with a
// title bar at each move or resize the X server reports, and wrote its normal hints with the
// limits alone. A window manager that had not placed a new window yet then found no position in
// them and placed the window itself (openbox at the top left of the screen). Here another client
// moves the window, as a window manager does, and the hints must hold the position it was moved
// to, once the program has taken in every event.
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
    void paint (juce::Graphics& g) override
    {
        juce::DocumentWindow::paint (g);
        drawn = true;
    }
    bool drawn = false;
};

// A window that says when it has first been drawn.
class Marker final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        drawn = true;
    }
    bool drawn = false;
};

// Lets the program take in every event the X server has sent it, and send what it asked for
// meanwhile: a window of its own, moved by another client after all of those, is seen moved only
// once the program has handled the events that came before. The marker is first drawn: its first
// drawing asks again for where the program put it, which would undo an earlier move.
class Settler
{
public:
    explicit Settler (Display* connection) : display (connection)
    {
        marker.setBounds (0, 0, 20, 20);
        marker.addToDesktop (0);
        marker.setVisible (true);
    }

    bool settle()
    {
        if (! miditest::waitUntil ([this] { return marker.drawn; }))
            return false;
        (void) juce::Desktop::getMousePosition(); // waits for the server, so sends every request first
        place = place == juce::Point<int> (600, 10) ? juce::Point<int> (640, 10) : juce::Point<int> (600, 10);
        XMoveWindow (display, (::Window) (juce::pointer_sized_uint) marker.getWindowHandle(), place.x, place.y);
        XSync (display, False);
        const auto taken = miditest::waitUntil ([this] { return marker.getScreenPosition() == place; });
        (void) juce::Desktop::getMousePosition();
        return taken;
    }

private:
    Display* display;
    Marker marker;
    juce::Point<int> place;
};

TEST (WindowPositionHint, ARepositionedResizableWindowAsksForItsNewPosition)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    FramedWindow window;
    window.setBounds (300, 200, 250, 300);
    window.setVisible (true);
    // Drawn (its first drawing asks for its bounds again) and at rest where the program put it.
    Settler settler (display);
    ASSERT_TRUE (miditest::waitUntil ([&window] { return window.drawn; }));
    ASSERT_TRUE (settler.settle());

    const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    XMoveWindow (display, handle, 320, 240);
    XSync (display, False);
    // The program has taken the move in, and updated the window's limits while it did.
    const auto settled = settler.settle();

    XSizeHints hints {};
    long supplied = 0;
    const auto read = XGetWMNormalHints (display, handle, &hints, &supplied) != 0;
    XCloseDisplay (display);

    ASSERT_TRUE (settled);
    ASSERT_EQ (window.getScreenPosition(), juce::Point<int> (320, 240)) << "the program did not see the move";
    ASSERT_TRUE (read) << "the window has no normal hints";
    EXPECT_NE (hints.flags & USPosition, 0) << "the position is gone from the hints";
    EXPECT_EQ (juce::Point<int> (hints.x, hints.y), juce::Point<int> (320, 240));
    EXPECT_NE (hints.flags & PMinSize, 0) << "the limits are gone from the hints";
}
} // namespace
