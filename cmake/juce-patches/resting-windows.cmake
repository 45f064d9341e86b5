# Windows that rest. JUCE 7.0.5 redraws each window from a timer at the display's refresh rate
# (100 Hz where the rate is unknown, as under Xvfb) for as long as the window exists, whether or
# not anything is to be drawn: an idle program woke hundreds of times a second. Here a window's
# timer rests while the window has nothing to draw and starts again with the next repaint; tests
# ask whether it runs (juce_isRedrawTimerRunning, tests/ui/RestingWindowsTest.cpp).

begin_patch(resting-windows juce_gui_basics native/juce_linux_Windowing.cpp)

# A repaint wakes the window's timer; tests can ask whether it runs.
replace_once([[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
]] [[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        if (! vBlankManager.isTimerRunning())
        {
            updateVBlankTimer();

            if (! vBlankManager.isTimerRunning())
                vBlankManager.startTimerHz (100);
        }
    }

    bool isRedrawTimerRunning() const noexcept { return vBlankManager.isTimerRunning(); }
]])

# The timer rests once nothing is left to draw, no paint is on its way to the X server and the
# drawing image has been let go (three seconds after its last use). Nothing in the program uses
# the framework's vertical-blank listeners, which would need it running.
replace_once([[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]] [[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->hasNothingToDo()))
            vBlankManager.stopTimer();
    }
]])

replace_once([[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
]] [[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        bool hasNothingToDo() const
        {
            return regionsNeedingRepaint.isEmpty() && image.isNull()
                   && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }
]])

# For the tests that check that an idle window rests (tests/ui/RestingWindowsTest.cpp).
replace_once([[
ComponentPeer* Component::createNewPeer (int styleFlags, void* nativeWindowToAttachTo)
{
    return new LinuxComponentPeer (*this, styleFlags, (::Window) nativeWindowToAttachTo);
}
]] [[
ComponentPeer* Component::createNewPeer (int styleFlags, void* nativeWindowToAttachTo)
{
    return new LinuxComponentPeer (*this, styleFlags, (::Window) nativeWindowToAttachTo);
}

bool juce_isRedrawTimerRunning (ComponentPeer& peer)
{
    auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer);
    return linuxPeer != nullptr && linuxPeer->isRedrawTimerRunning();
}
]])

end_patch()
