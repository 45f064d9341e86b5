// A window that draws for the first time asks once more for the bounds the program asked for, and
// never for a position it was only read to have (see cmake/juce-patches/first-paint-position.cmake).
// A window manager puts a new window into its frame and then moves the frame where the window
// asked to be; the framework reads the window's position at the reparenting, and on a busy machine
// read it before the frame had moved, at the top left of the screen, and at its first drawing
// asked for that position. Here the test is the window manager, and holds the frame at the top
// left until the window has drawn; then, as a user would, it moves the frame, and the window that
// draws again after resting must not ask to go anywhere else.
#include "support/MidiTestSupport.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

namespace juce
{
// Whether the window's redraw timer runs: added to the framework by cmake/juce-patches/resting-windows.cmake.
bool juce_isRedrawTimerRunning (ComponentPeer& peer);
} // namespace juce

namespace
{
// A document window with the system's title bar, as the program's own windows are.
class FramedWindow final : public juce::DocumentWindow
{
public:
    FramedWindow() : juce::DocumentWindow ("first paint", juce::Colours::white, juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (true);
    }
    void closeButtonPressed() override {}
    void paint (juce::Graphics& g) override
    {
        juce::DocumentWindow::paint (g);
        ++drawings;
    }
    int drawings = 0;
};

// The window manager, on a connection of its own: frames the window and hears what it asks for.
class WindowManager
{
public:
    static constexpr int left = 10, right = 10, top = 20, bottom = 10;

    WindowManager() : display (XOpenDisplay (nullptr)) {}
    ~WindowManager()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    WindowManager (const WindowManager&) = delete;
    WindowManager& operator= (const WindowManager&) = delete;

    bool isOpen() const { return display != nullptr; }

    // Puts the window into a frame at the top left of the screen, with the frame's extents where
    // the window reads them.
    void frame (::Window window, juce::Rectangle<int> inside)
    {
        client = window;
        frameWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) (inside.getWidth() + left + right),
                                           (unsigned) (inside.getHeight() + top + bottom), 0, 0, 0);
        XSelectInput (display, frameWindow, SubstructureRedirectMask | SubstructureNotifyMask);
        const long extents[] { left, right, top, bottom };
        XChangeProperty (display, client, XInternAtom (display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (extents), 4);
        XReparentWindow (display, client, frameWindow, left, top);
        XMapWindow (display, frameWindow);
        XSync (display, False);
    }

    // Moves the frame, and tells the window where it now is, as a window manager does.
    void moveFrame (juce::Point<int> to)
    {
        XMoveWindow (display, frameWindow, to.x, to.y);
        XSync (display, False);
        XWindowAttributes attributes;
        XGetWindowAttributes (display, client, &attributes);
        XEvent event {};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.event = client;
        event.xconfigure.window = client;
        event.xconfigure.x = to.x + left;
        event.xconfigure.y = to.y + top;
        event.xconfigure.width = attributes.width;
        event.xconfigure.height = attributes.height;
        XSendEvent (display, client, False, StructureNotifyMask, &event);
        XSync (display, False);
    }

    // Handles what has come: maps the window when it asks, and notes each position it asks its
    // frame to take (the frame is not moved).
    void handleEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == MapRequest && event.xmaprequest.window == client)
                XMapWindow (display, client);
            else if (event.type == ConfigureRequest && event.xconfigurerequest.window == client
                     && (event.xconfigurerequest.value_mask & (CWX | CWY)) != 0)
                askedPositions.emplace_back (event.xconfigurerequest.x, event.xconfigurerequest.y);
        }
        XFlush (display);
    }

    // Everything the program's connection has sent so far, handled.
    void handleEverythingSent()
    {
        (void) juce::Desktop::getMousePosition(); // the program waits for the server, so sends every request first
        XSync (display, False);
        handleEvents();
    }

    std::vector<juce::Point<int>> askedPositions;

private:
    Display* display;
    ::Window client = 0, frameWindow = 0;
};

class WindowFirstPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        ASSERT_TRUE (windowManager.isOpen());

        // Made and put on the desktop where the program wants its frame, not shown yet: nothing
        // is drawn before the window manager has framed it.
        window.setBounds (asked);
        window.addToDesktop();
        windowManager.handleEverythingSent();

        windowManager.frame ((::Window) (juce::pointer_sized_uint) window.getWindowHandle(), asked);
        // The program read the window's position in the frame still at the top left.
        ASSERT_TRUE (miditest::waitUntil ([this] {
            const auto* peer = window.getPeer();
            const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize {};
            return window.getScreenPosition() == juce::Point<int> (WindowManager::left, WindowManager::top) && frame
                   && (*frame).getTop() == WindowManager::top;
        })) << "the program did not read the window in its frame";

        window.setVisible (true);
        ASSERT_TRUE (miditest::waitUntil ([this] {
            windowManager.handleEvents();
            return window.drawings > 0;
        }));
        windowManager.handleEverythingSent();
    }

    void TearDown() override { window.removeFromDesktop(); }

    const juce::Rectangle<int> asked { 300, 200, 250, 150 };
    WindowManager windowManager;
    FramedWindow window;
};

TEST_F (WindowFirstPaint, TheFirstDrawingAsksOnlyForWhereTheProgramAskedTheFrameToBe)
{
    for (const auto position : windowManager.askedPositions)
        EXPECT_EQ (position, asked.getTopLeft()) << "the window asked to go where it was read to be";
}

TEST_F (WindowFirstPaint, AWindowMovedSinceDrawsAgainWhereItIs)
{
    const juce::Point<int> movedTo { 500, 400 };
    windowManager.moveFrame (movedTo);
    ASSERT_TRUE (miditest::waitUntil ([this, movedTo] {
        return window.getScreenPosition() == movedTo + juce::Point<int> (WindowManager::left, WindowManager::top);
    }));
    // Rested: the framework let its drawing image go, and the next drawing makes a new one.
    ASSERT_TRUE (miditest::waitUntil ([this] {
        windowManager.handleEvents();
        return ! juce::juce_isRedrawTimerRunning (*window.getPeer());
    }));
    windowManager.askedPositions.clear();

    const auto drawn = window.drawings;
    window.repaint();
    ASSERT_TRUE (miditest::waitUntil ([this, drawn] { return window.drawings > drawn; }));
    windowManager.handleEverythingSent();

    for (const auto position : windowManager.askedPositions)
        EXPECT_EQ (position, movedTo) << "the window asked to go back";
}
} // namespace
