# Windows that rest between two blinks of a caret. A window's redraw timer (resting-windows.cmake)
# rests only once the window has let go of its drawing image, three seconds after its last use; a
# text box with the keyboard focus redraws its caret twice a second, so a window with one (the file
# chooser's name box, a dialog's text field) never let go of its image and ran its timer at the
# display's rate for as long as it stayed open: a chooser nobody touched took more than one percent
# of a core and hundreds of wake-ups a second. Here a window that has drawn everything and only
# holds its image runs its timer once more, when the image is due to go, and a repaint starts it
# at the display's rate again (tests/ui/RestingWindowsTest.cpp).

begin_patch(resting-blinking-windows juce_gui_basics native/juce_linux_Windowing.cpp)

replace_once([[
        if (! vBlankManager.isTimerRunning())
        {
            updateVBlankTimer();

            if (! vBlankManager.isTimerRunning())
                vBlankManager.startTimerHz (100);
        }
    }
]] [[
        if (! vBlankManager.isTimerRunning() || redrawTimerOnlyLetsTheImageGo)
        {
            redrawTimerOnlyLetsTheImageGo = false;
            vBlankManager.stopTimer();
            updateVBlankTimer();

            if (! vBlankManager.isTimerRunning())
                vBlankManager.startTimerHz (100);
        }
    }

    bool isRedrawTimerAtTheDisplayRate() const noexcept { return vBlankManager.isTimerRunning() && ! redrawTimerOnlyLetsTheImageGo; }
]])

replace_once([[
        bool hasNothingToDo() const
        {
]] [[
        // Everything drawn and on the screen; the image goes this many milliseconds from now.
        std::optional<int> onlyHoldsTheImage() const
        {
            if (! regionsNeedingRepaint.isEmpty() || image.isNull()
                || XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) != 0)
                return {};

            const auto now = Time::getApproximateMillisecondCounter();
            const auto goesAt = lastTimeImageUsed + 3000;
            return goesAt > now ? (int) (goesAt - now) : 0;
        }

        bool hasNothingToDo() const
        {
]])

replace_once([[
        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->hasNothingToDo()))
            vBlankManager.stopTimer();
    }
]] [[
        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->hasNothingToDo()))
        {
            vBlankManager.stopTimer();
            redrawTimerOnlyLetsTheImageGo = false;
        }
        else if (vBlankListeners.isEmpty() && repainter != nullptr)
        {
            // Once more, a little after the image is due to go (the clock it is timed by is approximate).
            if (const auto imageGoesInMs = repainter->onlyHoldsTheImage())
            {
                vBlankManager.startTimer (*imageGoesInMs + 50);
                redrawTimerOnlyLetsTheImageGo = true;
            }
        }
    }

    bool redrawTimerOnlyLetsTheImageGo = false;
]])

# For the test of a window with a blinking caret (tests/ui/RestingWindowsTest.cpp).
replace_once([[
bool juce_isRedrawTimerRunning (ComponentPeer& peer)
{
    auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer);
    return linuxPeer != nullptr && linuxPeer->isRedrawTimerRunning();
}
]] [[
bool juce_isRedrawTimerRunning (ComponentPeer& peer)
{
    auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer);
    return linuxPeer != nullptr && linuxPeer->isRedrawTimerRunning();
}

bool juce_isRedrawTimerAtTheDisplayRate (ComponentPeer& peer)
{
    auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer);
    return linuxPeer != nullptr && linuxPeer->isRedrawTimerAtTheDisplayRate();
}
]])

end_patch()
