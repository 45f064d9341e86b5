# One dispatch, one list. JUCE 7.0.5's Linux event loop copies the callbacks of the ready
# descriptors into a member vector and walks it. A callback that runs a modal loop (a click that
# opens a dialog, a menu command, a file drop) enters the dispatch again, and the inner dispatch
# clears and refills that same vector under the outer walk: the outer one then calls a callback
# that was not ready or is gone, reads a vector the inner one reallocated, and reports whether
# anything was dispatched from what the inner one last found. That last answer left the main loop
# asleep in poll() for good after a quit taken inside a dialog's loop: told that nothing was
# dispatched, it never looked at the quit again. Here each dispatch walks a list of its own and
# reports what it called itself (tests/ui/ReentrantDispatchTest.cpp).

begin_patch(reentrant-dispatch juce_events native/juce_linux_Messaging.cpp)

replace_once([[
    bool dispatchPendingEvents()
    {
        callbackStorage.clear();
        getFunctionsToCallThisTime (callbackStorage);
        addFunctionsWithBufferedInput (callbackStorage);

        // CriticalSection should be available during the callback
        for (auto& fn : callbackStorage)
            (*fn)();

        return ! callbackStorage.empty();
    }
]] [[
    bool dispatchPendingEvents()
    {
        // A list of this dispatch's own: a callback may run a nested loop that dispatches again.
        std::vector<SharedCallback> functionsToCall;
        getFunctionsToCallThisTime (functionsToCall);
        addFunctionsWithBufferedInput (functionsToCall);

        // CriticalSection should be available during the callback
        for (auto& fn : functionsToCall)
            (*fn)();

        return ! functionsToCall.empty();
    }
]])

replace_once([[
    std::vector<SharedCallback> callbackStorage;
]] "")

end_patch()
