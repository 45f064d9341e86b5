# JUCE 7.0.5 redraws each window from a timer at the display's refresh rate (100 Hz where the rate
# is unknown, as under Xvfb) for as long as the window exists, whether or not anything is to be
# drawn: an idle program wakes hundreds of times a second. The framework offers no way to stop it,
# so the modules juce_gui_basics and juce_events are compiled from copies made here, in which a
# window's timer rests while the window has nothing to draw and starts again with the next repaint.
# Only native/juce_linux_Windowing.cpp, native/x11/juce_linux_XWindowSystem.cpp (juce_gui_basics)
# and native/juce_linux_Messaging.cpp (juce_events) differ from the installed modules; the
# configuration fails when the installed JUCE is not the one these changes were written for.
#
# The second change mends a fault of the framework's event loop, with or without resting windows:
# it handles the X connection only when poll() finds its socket readable. But each call that waits
# for the X server's answer (a window's destruction waits for the server; drawing, the drag-and-drop
# code and the pointer queries ask it things) first reads every event already sent into the X
# library's queue, where poll() cannot see it: such an event (the click on a dialog's button, a
# drop) waited for the next event to arrive, which, when nothing else talks to the server, may
# never come. So the event loop, before it sleeps or reports that nothing was pending, asks each
# descriptor that has a check for input buffered on the program's side of it, and runs its callback
# if so; the X connection's check also sends the requests still waiting in the library's buffer.
#
# The third keeps a window's position in its normal hints when its size limits are updated (below).

get_target_property(juce_modules_folder juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
set(patched_modules_folder "${CMAKE_BINARY_DIR}/juce-resting-windows")

# Replaces `old` by `new` in `text`, once; anything else means another JUCE.
function(replace_once old new)
    string(FIND "${text}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file_name} is not the one of JUCE 7.0.5: cannot let idle windows rest")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${text}")
    set(text "${replaced}" PARENT_SCOPE)
endfunction()

# Copies the installed module into the build folder and compiles its sources from the copy; its
# headers are the same as the installed ones.
function(copy_juce_module module)
    set(installed_module "${juce_modules_folder}/${module}")
    file(REMOVE_RECURSE "${patched_modules_folder}/${module}")
    file(COPY "${installed_module}" DESTINATION "${patched_modules_folder}")
    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${installed_module}/" "${patched_modules_folder}/${module}/")
    set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

copy_juce_module(juce_gui_basics)
copy_juce_module(juce_events)

# ---- The resting timer (juce_gui_basics/native/juce_linux_Windowing.cpp)

set(file_name juce_linux_Windowing.cpp)
set(windowing "${patched_modules_folder}/juce_gui_basics/native/juce_linux_Windowing.cpp")
file(READ "${windowing}" text)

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

# ---- Input buffered beside a descriptor (juce_events/native/juce_linux_Messaging.cpp)

set(file_name juce_linux_Messaging.cpp)
set(messaging "${patched_modules_folder}/juce_events/native/juce_linux_Messaging.cpp")
file(READ "${messaging}" text)

replace_once([[
            callbacks.erase (fd);
]] [[
            callbacks.erase (fd);
            bufferedInputChecks.erase (fd);
]])

replace_once([[
    bool dispatchPendingEvents()
    {
        callbackStorage.clear();
        getFunctionsToCallThisTime (callbackStorage);
]] [[
    void setBufferedInputCheck (int fd, std::function<bool()>&& hasBufferedInput)
    {
        const ScopedLock sl (lock);
        bufferedInputChecks[fd] = std::make_shared<std::function<bool()>> (std::move (hasBufferedInput));
    }

    bool dispatchPendingEvents()
    {
        callbackStorage.clear();
        getFunctionsToCallThisTime (callbackStorage);
        addFunctionsWithBufferedInput (callbackStorage);
]])

replace_once([[
    std::vector<pollfd>::iterator getPollfd (int fd)
]] [[
    /*  Appends the callback of each descriptor whose check finds input buffered on this side of
        it, which poll() cannot see. The checks run without the lock.
    */
    void addFunctionsWithBufferedInput (std::vector<SharedCallback>& functions)
    {
        std::vector<std::pair<std::shared_ptr<std::function<bool()>>, SharedCallback>> checks;

        {
            const ScopedLock sl (lock);

            for (auto& [fd, check] : bufferedInputChecks)
            {
                const auto iter = callbacks.find (fd);

                if (iter != callbacks.end())
                    checks.emplace_back (check, iter->second);
            }
        }

        for (auto& [check, callback] : checks)
            if (std::find (functions.begin(), functions.end(), callback) == functions.end() && (*check)())
                functions.push_back (callback);
    }

    std::vector<pollfd>::iterator getPollfd (int fd)
]])

replace_once([[
    std::vector<pollfd> pfds;
]] [[
    std::vector<pollfd> pfds;
    std::map<int, std::shared_ptr<std::function<bool()>>> bufferedInputChecks;
]])

replace_once([[
//==============================================================================
void LinuxEventLoop::registerFdCallback (int fd, std::function<void (int)> readCallback, short eventMask)
]] [[
//==============================================================================
// Gives the descriptor's callback a check that tells whether input waits on this side of the
// descriptor (in a library's buffer), which poll() cannot see: the callback also runs then.
void registerFdBufferedInputCheck (int fd, std::function<bool()> hasBufferedInput)
{
    if (auto* runLoop = InternalRunLoop::getInstanceWithoutCreating())
        runLoop->setBufferedInputCheck (fd, std::move (hasBufferedInput));
}

//==============================================================================
void LinuxEventLoop::registerFdCallback (int fd, std::function<void (int)> readCallback, short eventMask)
]])

file(WRITE "${messaging}" "${text}")

# ---- The X connection's check (juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp)

set(file_name juce_linux_XWindowSystem.cpp)
set(x_window_system "${patched_modules_folder}/juce_gui_basics/native/x11/juce_linux_XWindowSystem.cpp")
file(READ "${x_window_system}" text)

replace_once([[
bool XWindowSystem::initialiseXDisplay()
]] [[
void registerFdBufferedInputCheck (int fd, std::function<bool()> hasBufferedInput); // juce_linux_Messaging.cpp

bool XWindowSystem::initialiseXDisplay()
]])

replace_once([[
                                            } while (display != nullptr);
                                        });

    return true;
}
]] [[
                                            } while (display != nullptr);
                                        });

    // Events that a call waiting for the server read into the library's queue, and requests not
    // yet sent, before the event loop sleeps.
    registerFdBufferedInputCheck (X11Symbols::getInstance()->xConnectionNumber (display),
                                  [this]
                                  {
                                      XWindowSystemUtilities::ScopedXLock xLock;

                                      if (display == nullptr)
                                          return false;

                                      X11Symbols::getInstance()->xFlush (display);
                                      return X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
                                  });

    return true;
}
]])

# Updating a window's size limits wrote its normal hints without the position asked for: each
# event that moves or resizes a resizable window with a title bar and size limits (all document
# windows) does it. A window manager that has not placed a new window yet reads where the window
# asked to be from that property, and without a position places the window itself (openbox at the
# top left): now and then, when the window manager is slow, the window did not open where it was.
# The limits now go beside the position and size.
replace_once([[
void XWindowSystem::updateConstraints (::Window windowH, ComponentPeer& peer) const
{
    XWindowSystemUtilities::ScopedXLock xLock;
]] [[
void XWindowSystem::updateConstraints (::Window windowH, ComponentPeer& peer) const
{
    const auto asked = Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());

    XWindowSystemUtilities::ScopedXLock xLock;
]])

replace_once([[
            hints->flags = PMinSize | PMaxSize;
        }

        X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());
]] [[
            hints->flags = PMinSize | PMaxSize;
        }

        hints->flags |= USSize | USPosition;
        hints->x      = asked.getX();
        hints->y      = asked.getY();
        hints->width  = asked.getWidth();
        hints->height = asked.getHeight();

        X11Symbols::getInstance()->xSetWMNormalHints (display, windowH, hints.get());
]])

file(WRITE "${x_window_system}" "${text}")
