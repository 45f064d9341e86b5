// Windows rest while they have nothing to draw (the build lets the framework's redraw timer stop;
// see cmake/juce-patches/resting-windows.cmake): once its last drawing is on the screen a window's timer
// stops, a repaint starts it, and what a window draws after it has rested must still reach the
// screen. Read back from the X server, as a user would see it.
#include "support/MessagePump.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace juce
{
// Whether the window's redraw timer runs: added to the framework by cmake/juce-patches/resting-windows.cmake.
bool juce_isRedrawTimerRunning (ComponentPeer& peer);

// Whether it runs at the display's rate, not only once more to let the drawing image go: added by
// cmake/juce-patches/resting-blinking-windows.cmake.
bool juce_isRedrawTimerAtTheDisplayRate (ComponentPeer& peer);

// How many times a caret blinks before it rests, and whether it still blinks: added by
// cmake/juce-patches/resting-caret.cmake.
void juce_setCaretBlinksBeforeRestForTesting (int blinks);
bool juce_isCaretBlinking (const CaretComponent& caret);
} // namespace juce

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

class RestingWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        ASSERT_TRUE (screen.isOpen());

        window.setBounds (50, 50, 120, 80);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }

    void TearDown() override { window.removeFromDesktop(); }

    // A text box in the window, holding the keyboard.
    void addTextBoxWithTheKeyboard (juce::TextEditor& box)
    {
        box.setBounds (10, 10, 100, 24);
        window.addAndMakeVisible (box);
        ASSERT_TRUE (testsupport::waitUntil ([&] { return box.isShowing(); }));
        box.grabKeyboardFocus();
        ASSERT_TRUE (testsupport::waitUntil ([&] { return box.hasKeyboardFocus (false); }));
    }

    static juce::CaretComponent* caretOf (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
                return caret;
            if (auto* found = caretOf (*child))
                return found;
        }
        return nullptr;
    }

    // Shows a new colour and waits until it has reached the screen.
    void showAndWait (juce::Colour colour)
    {
        window.colour = colour;
        window.repaint();
        testsupport::waitUntil ([&] { return screen.middleOf (window) == colour; });
    }

    bool isRedrawTimerRunning() { return juce::juce_isRedrawTimerRunning (*window.getPeer()); }
    bool isRedrawTimerAtTheDisplayRate() { return juce::juce_isRedrawTimerAtTheDisplayRate (*window.getPeer()); }

    ScreenReader screen;
    PlainColour window;
};

// Nothing here measures time: the timer is seen to stop (within the common wait) and to start.
TEST_F (RestingWindows, OnceTheLastDrawingIsOnTheScreenTheRedrawTimerStopsAndARepaintStartsIt)
{
    for (const auto colour : { juce::Colours::red, juce::Colours::lime })
    {
        showAndWait (colour);
        ASSERT_EQ (screen.middleOf (window).toString(), colour.toString());
        ASSERT_TRUE (testsupport::waitUntil ([&] { return ! isRedrawTimerRunning(); }))
            << "the redraw timer still runs after the window's last drawing reached the screen";

        window.repaint();
        EXPECT_TRUE (isRedrawTimerRunning()) << "a repaint of a rested window did not start its timer";
    }
}

TEST_F (RestingWindows, WhatAWindowDrawsAfterItRestedStillReachesTheScreen)
{
    // New colours, each shown only once the one before has reached the screen, with pauses between
    // them longer than a window takes to come to rest (it lets its drawing image go three seconds
    // after the last drawing).
    const juce::Colour colours[] { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::yellow };
    const int pausesMs[] { 0, 500, 3500, 4500 };
    for (size_t i = 0; i < std::size (colours); ++i)
    {
        testsupport::pumpMessages (pausesMs[i]);
        showAndWait (colours[i]);
        EXPECT_EQ (screen.middleOf (window).toString(), colours[i].toString()) << "after a pause of " << pausesMs[i] << " ms";
    }
}
// A text box with the keyboard focus redraws its caret twice a second; between two blinks the
// window has nothing to draw, and its timer runs no more than to let the drawing image go.
TEST_F (RestingWindows, AWindowWithABlinkingCaretRestsBetweenTheBlinks)
{
    juce::TextEditor box;
    addTextBoxWithTheKeyboard (box);

    auto* caret = caretOf (box);
    ASSERT_NE (caret, nullptr);

    // Seen resting, and the caret seen blinking on both sides of it.
    int blinks = 0;
    bool rested = false;
    auto shown = caret->isVisible();
    ASSERT_TRUE (testsupport::waitUntil ([&] {
        if (caret->isVisible() != shown)
        {
            shown = ! shown;
            ++blinks;
        }
        if (blinks >= 2 && ! isRedrawTimerAtTheDisplayRate())
        {
            rested = true;
            blinks = 0;
        }
        return rested && blinks >= 2;
    })) << "the window's redraw timer ran at the display's rate between the caret's blinks";
}

// A caret left alone stops blinking, shown, and wakes nobody but to see once a second whether it
// should still be shown: it hides while a dialog blocks its box. A move of the caret (typing)
// makes it blink again. The blinking is shortened to three blinks here, from about ten seconds.
TEST_F (RestingWindows, ACaretLeftAloneStopsBlinkingShownAndBlinksAgainOnceItMoves)
{
    struct ShortBlinking
    {
        ShortBlinking() { juce::juce_setCaretBlinksBeforeRestForTesting (3); }
        ~ShortBlinking() { juce::juce_setCaretBlinksBeforeRestForTesting (26); }
    } shortBlinking;

    juce::TextEditor box;
    addTextBoxWithTheKeyboard (box);
    auto* caret = caretOf (box);
    ASSERT_NE (caret, nullptr);

    ASSERT_TRUE (testsupport::waitUntil ([&] { return ! juce::juce_isCaretBlinking (*caret); })) << "the caret never stopped blinking";
    ASSERT_TRUE (testsupport::waitUntil ([&] { return caret->isVisible(); })) << "the caret rests hidden";

    box.insertTextAtCaret ("a");
    EXPECT_TRUE (juce::juce_isCaretBlinking (*caret)) << "typing did not make the caret blink again";
    ASSERT_TRUE (testsupport::waitUntil ([&] { return ! juce::juce_isCaretBlinking (*caret) && caret->isVisible(); }));

    // Resting, it still looks whether it should be shown: a dialog that blocks the box (and leaves
    // it the keyboard, so nothing moves the caret) hides it.
    PlainColour dialog;
    dialog.setBounds (200, 50, 80, 60);
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    dialog.enterModalState (false);
    EXPECT_TRUE (testsupport::waitUntil ([&] { return ! caret->isVisible(); })) << "a resting caret stayed shown in a box a dialog blocks";
    dialog.exitModalState (0);
    EXPECT_TRUE (testsupport::waitUntil ([&] { return caret->isVisible(); })) << "the resting caret did not come back once the dialog had gone";
}
} // namespace
