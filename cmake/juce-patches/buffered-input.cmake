# Input buffered beside a descriptor. The framework's event loop handles the X connection only
# when poll() finds its socket readable. But each call that waits for the X server's answer (a
# window's destruction waits for the server; drawing, the drag-and-drop code and the pointer
# queries ask it things) first reads every event already sent into the X library's queue, where
# poll() cannot see it: such an event (the click on a dialog's button, a drop) waited for the next
# event to arrive, which, when nothing else talks to the server, may never come. So the event loop,
# before it sleeps or reports that nothing was pending, asks each descriptor that has a check for
# input buffered on the program's side of it, and runs its callback if so; the X connection's
# check also sends the requests still waiting in the library's buffer
# (tests/ui/BufferedXEventsTest.cpp).

begin_patch(buffered-input juce_events native/juce_linux_Messaging.cpp)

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

end_patch()

begin_patch(buffered-input juce_gui_basics native/x11/juce_linux_XWindowSystem.cpp)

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

end_patch()
