// An X event that a call waiting for the X server read into the X library's queue, where poll()
// cannot see it, is still handled (see cmake/juce-patches/buffered-input.cmake): once windows rest, nothing
// else may come from the server to wake the event loop, and a click on a dialog's button waited
// there for good. Here the click comes from another connection, and the program's own connection
// reads it while it asks the server where the pointer is.
#include "support/MessagePump.h"
#include "support/MidiTestSupport.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
class ClickCounter final : public juce::Component
{
public:
    int clicks = 0;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    void mouseUp (const juce::MouseEvent&) override { ++clicks; }
};

// A click (press and release of the first button) at the middle of `window`, sent by a client of
// its own; returns once the X server has passed it on.
bool clickFromAnotherClient (juce::Component& window)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    for (const int type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = handle;
        event.xbutton.root = DefaultRootWindow (display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = window.getWidth() / 2;
        event.xbutton.y = window.getHeight() / 2;
        event.xbutton.x_root = window.getScreenX() + event.xbutton.x;
        event.xbutton.y_root = window.getScreenY() + event.xbutton.y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent (display, handle, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

TEST (BufferedXEvents, AClickReadWhileTheProgramWaitedForTheServerIsHandled)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    ClickCounter window;
    window.setBounds (60, 60, 160, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (miditest::waitUntil ([&window] { return window.isShowing() && window.getPeer() != nullptr; }));
    // The window has drawn, come to rest, and the server has nothing more to tell.
    testsupport::pumpMessages (4000);

    ASSERT_TRUE (clickFromAnotherClient (window));
    // Asking where the pointer is waits for the server's answer, and reads the click, sent before
    // that answer, into the library's queue: the socket is empty again.
    (void) juce::Desktop::getMousePosition();

    EXPECT_TRUE (miditest::waitUntil ([&window] { return window.clicks == 1; })) << "the click waits in the X library's queue";
    window.removeFromDesktop();
}
} // namespace
