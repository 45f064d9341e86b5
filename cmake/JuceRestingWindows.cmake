# JUCE 7.0.5 redraws each window from a timer at the display's refresh rate (100 Hz where the rate
# is unknown, as under Xvfb) for as long as the window exists, whether or not anything is to be
# drawn: an idle program wakes hundreds of times a second. The framework offers no way to stop it,
# so the module juce_gui_basics is compiled from a copy made here, in which a window's timer rests
# while the window has nothing to draw and starts again with the next repaint. Only
# native/juce_linux_Windowing.cpp differs from the installed module; the configuration fails when
# the installed JUCE is not the one this change was written for.

get_target_property(juce_modules_folder juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
set(installed_module "${juce_modules_folder}/juce_gui_basics")
set(patched_modules_folder "${CMAKE_BINARY_DIR}/juce-resting-windows")
set(patched_module "${patched_modules_folder}/juce_gui_basics")

file(REMOVE_RECURSE "${patched_module}")
file(COPY "${installed_module}" DESTINATION "${patched_modules_folder}")

set(windowing "${patched_module}/native/juce_linux_Windowing.cpp")
file(READ "${windowing}" text)

# Replaces `old` by `new` in `text`, once; anything else means another JUCE.
function(replace_once old new)
    string(FIND "${text}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "juce_linux_Windowing.cpp is not the one of JUCE 7.0.5: cannot let idle windows rest")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${text}")
    set(text "${replaced}" PARENT_SCOPE)
endfunction()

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

file(WRITE "${windowing}" "${text}")

# The module's sources from the copy; its headers are the same as the installed ones.
get_target_property(gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM gui_basics_sources REPLACE "^${installed_module}/" "${patched_module}/")
set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${gui_basics_sources}")
