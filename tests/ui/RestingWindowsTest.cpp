// Windows rest while they have nothing to draw (the build lets the framework's redraw timer stop;
// see cmake/JuceRestingWindows.cmake): what a window draws after it has rested must still reach
// the screen. Read back from the X server, as a user would see it.
#include "support/MessagePump.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace
{
class PlainColour final : public juce::Component
{
public:
    juce::Colour colour = juce::Colours::black;
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
};

// The colour the X server shows at the middle of a window, read over a connection of the test's own.
class ScreenReader
{
public:
    ScreenReader() : display (XOpenDisplay (nullptr)) {}
    ~ScreenReader()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    juce::Colour middleOf (juce::Component& window)
    {
        const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
        XImage* image = XGetImage (display, handle, window.getWidth() / 2, window.getHeight() / 2, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        const auto pixel = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        return juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff));
    }

private:
    Display* display;
};

TEST (RestingWindows, WhatAWindowDrawsAfterItRestedStillReachesTheScreen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    testsupport::ignoreXErrorsAsTheApplicationDoes();
    ScreenReader screen;
    ASSERT_TRUE (screen.isOpen());

    PlainColour window;
    window.setBounds (50, 50, 120, 80);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    // New colours, each shown only once the one before has reached the screen, with pauses between
    // them longer than a window takes to come to rest (it lets its drawing image go three seconds
    // after the last drawing).
    const juce::Colour colours[] { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::yellow };
    const int pausesMs[] { 0, 500, 3500, 4500 };
    for (size_t i = 0; i < std::size (colours); ++i)
    {
        testsupport::pumpMessages (pausesMs[i]);
        window.colour = colours[i];
        window.repaint();

        const auto limit = juce::Time::getMillisecondCounter() + 60000;
        while (screen.middleOf (window) != colours[i] && juce::Time::getMillisecondCounter() < limit)
            testsupport::pumpMessages (10);
        EXPECT_EQ (screen.middleOf (window).toString(), colours[i].toString()) << "after a pause of " << pausesMs[i] << " ms";
    }
    window.removeFromDesktop();
}
} // namespace
