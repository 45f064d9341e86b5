/*
 * Exercises X11ErrorTrap, which catches the X protocol errors of one Display while it lives and
 * reports them through sawError. The fixture opens two connections to the same display and
 * installs countError, so every error that escapes the traps raises errorsOutsideTraps. failOn
 * provokes one error per call and waits until it has been handled. The tests cover nesting, the
 * return of the previous handler, an inner trap's error also showing in an outer trap on the same
 * connection, and errors of another connection passing through to the previous handler.
 */
#include "platform/clipboard/X11ErrorTrap.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Xlib comes last: its macros would disturb the headers above.
#include <X11/Xlib.h>

namespace
{
using platform::clipboard::X11ErrorTrap;

// The errors that reach the handler installed before any trap.
int errorsOutsideTraps = 0;
int countError (Display*, XErrorEvent*)
{
    ++errorsOutsideTraps;
    return 0;
}

class X11ErrorTrapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        first = XOpenDisplay (nullptr);
        second = XOpenDisplay (nullptr);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        errorsOutsideTraps = 0;
        // XSetErrorHandler returns the handler it replaces; TearDown puts it back.
        handlerBefore = XSetErrorHandler (&countError);
    }

    void TearDown() override
    {
        // After a skip, first is still null and nothing was installed that needs undoing.
        if (first == nullptr)
            return;
        XSetErrorHandler (handlerBefore);
        XCloseDisplay (second);
        XCloseDisplay (first);
    }

    // A request that fails: there is no window 1.
    static void failOn (Display* display)
    {
        XMapWindow (display, 1);
        // XSync waits for the server's answer, so the error reaches the handler before failOn
        // returns rather than later, outside the trap.
        XSync (display, False);
    }

    // The handler installed now.
    static XErrorHandler currentHandler()
    {
        // Xlib has no call that only reads the handler, so countError is installed briefly and the
        // returned handler is put back.
        const auto current = XSetErrorHandler (&countError);
        XSetErrorHandler (current);
        return current;
    }

    Display* first = nullptr;
    Display* second = nullptr;
    XErrorHandler handlerBefore = nullptr;
};

TEST_F (X11ErrorTrapTest, NestedTrapsPutThePreviousHandlerBackAndLaterErrorsReachIt)
{
    {
        X11ErrorTrap outer (first);
        failOn (first);
        {
            X11ErrorTrap inner (first);
            EXPECT_FALSE (inner.sawError()) << "an inner trap starts afresh";
            failOn (first);
            EXPECT_TRUE (inner.sawError());
        }
        EXPECT_TRUE (outer.sawError());
    }

    ASSERT_EQ (currentHandler(), &countError) << "a trap's handler left installed would call itself for ever";
    EXPECT_EQ (errorsOutsideTraps, 0);

    failOn (first); // without a trap: the previous handler, once
    EXPECT_EQ (errorsOutsideTraps, 1);
}

TEST_F (X11ErrorTrapTest, TheOuterTrapCountsWhatAnInnerTrapSawOnItsConnection)
{
    X11ErrorTrap outer (first);
    {
        X11ErrorTrap inner (first);
        failOn (first);
    }
    EXPECT_TRUE (outer.sawError());
}

TEST_F (X11ErrorTrapTest, ErrorsOfOtherConnectionsGoToThePreviousHandler)
{
    {
        X11ErrorTrap trap (first);
        failOn (second);
        EXPECT_FALSE (trap.sawError());
        // The error on second went past the trap on first to countError: the count goes from 0 to
        // 1.
        EXPECT_EQ (errorsOutsideTraps, 1);

        {
            X11ErrorTrap other (second);
            failOn (second);
            EXPECT_TRUE (other.sawError());
        }
        // The trap on first stays clear even though other saw an error on second.
        EXPECT_FALSE (trap.sawError()) << "the inner trap's connection was another";
        failOn (first);
        EXPECT_TRUE (trap.sawError());
    }
    // Still 1: the error on second that other caught never reached countError.
    EXPECT_EQ (errorsOutsideTraps, 1);
    EXPECT_EQ (currentHandler(), &countError);
}
} // namespace
