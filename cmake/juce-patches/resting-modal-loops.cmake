# Modal loops that rest. JUCE 7.0.5 runs a dialog's loop (runModalLoop, the framework's alert
# windows and file chooser, our dialog windows) as runDispatchLoopUntil (20) over and over, and
# that loop, whenever nothing is pending, sleeps one millisecond and looks again: a dialog that
# nobody touched woke the message thread about a thousand times a second (and each look asks the X
# connection for buffered input), 2-3 % of a core for as long as it stays open. Here a dialog's
# loop sleeps in poll() until an event, a message (a timer that fires posts one) or input buffered
# beside a descriptor arrives; the dialog's end comes as a message, so the loop sees it at once.
# runDispatchLoopUntil likewise sleeps in poll() until its end time rather than by the millisecond.
# Tests ask how long the poll() the message thread sleeps in may last
# (juce_getEventLoopSleepTimeout, tests/app/RestingDialogsTest.cpp).

begin_patch(resting-modal-loops juce_events native/juce_linux_Messaging.cpp)

replace_once([[
struct InternalRunLoop
{
public:
]] [[
// How long the poll() the message thread sleeps in now may last, in milliseconds; 0 while it is
// awake. Read by tests from another thread.
static std::atomic<int> eventLoopSleepTimeoutMs { 0 };

struct InternalRunLoop
{
public:
]])

replace_once([[
    bool sleepUntilNextEvent (int timeoutMs)
    {
        const ScopedLock sl (lock);
        return poll (pfds.data(), static_cast<nfds_t> (pfds.size()), timeoutMs) != 0;
    }
]] [[
    bool sleepUntilNextEvent (int timeoutMs)
    {
        const ScopedLock sl (lock);
        eventLoopSleepTimeoutMs = timeoutMs;
        const auto result = poll (pfds.data(), static_cast<nfds_t> (pfds.size()), timeoutMs);
        eventLoopSleepTimeoutMs = 0;
        return result != 0;
    }

    // Sleeps until a descriptor is ready, at most `timeoutMs`, unless input already waits beside
    // one (in a library's buffer), which poll() cannot see.
    void sleepUnlessInputIsBuffered (int timeoutMs)
    {
        std::vector<SharedCallback> withBufferedInput;
        addFunctionsWithBufferedInput (withBufferedInput);

        if (withBufferedInput.empty())
            sleepUntilNextEvent (timeoutMs);
    }
]])

replace_once([[
//==============================================================================
void LinuxEventLoop::registerFdCallback (int fd, std::function<void (int)> readCallback, short eventMask)
]] [[
//==============================================================================
// For the loops that dispatch what is pending and then wait (runDispatchLoopUntil, the modal
// loop): sleeps until a descriptor is ready or input is buffered beside one, at most `timeoutMs`.
void juce_sleepUntilNextEvent (int timeoutMs)
{
    if (auto* runLoop = InternalRunLoop::getInstanceWithoutCreating())
        runLoop->sleepUnlessInputIsBuffered (timeoutMs);
}

// For tests: how long the poll() the message thread sleeps in now may last, 0 while it is awake.
int juce_getEventLoopSleepTimeout()
{
    return eventLoopSleepTimeoutMs;
}

//==============================================================================
void LinuxEventLoop::registerFdCallback (int fd, std::function<void (int)> readCallback, short eventMask)
]])

end_patch()

begin_patch(resting-modal-loops juce_events messages/juce_MessageManager.cpp)

replace_once([[
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
]] [[
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
void juce_sleepUntilNextEvent (int timeoutMs); // juce_linux_Messaging.cpp
]])

# Nothing pending: asleep until something arrives or the time is up, not for one millisecond.
replace_once([[
            if (! dispatchNextMessageOnSystemQueue (millisecondsToRunFor >= 0))
                Thread::sleep (1);
        }
        JUCE_CATCH_EXCEPTION

        if (millisecondsToRunFor >= 0 && Time::currentTimeMillis() >= endTime)
]] [[
            if (! dispatchNextMessageOnSystemQueue (millisecondsToRunFor >= 0))
            {
                const auto left = endTime - Time::currentTimeMillis();

                if (left > 0)
                    juce_sleepUntilNextEvent ((int) jmin ((int64) 2000, left));
            }
        }
        JUCE_CATCH_EXCEPTION

        if (millisecondsToRunFor >= 0 && Time::currentTimeMillis() >= endTime)
]])

end_patch()

begin_patch(resting-modal-loops juce_gui_basics components/juce_ModalComponentManager.cpp)

replace_once([[
int ModalComponentManager::runEventLoopForCurrentComponent()
{
]] [[
void juce_sleepUntilNextEvent (int timeoutMs); // juce_events: native/juce_linux_Messaging.cpp

int ModalComponentManager::runEventLoopForCurrentComponent()
{
]])

replace_once([[
            while (! finished)
            {
                if  (! MessageManager::getInstance()->runDispatchLoopUntil (20))
                    break;
            }
]] [[
            while (! finished)
            {
                // What is pending, once; false once the loop has been told to quit.
                if (! MessageManager::getInstance()->runDispatchLoopUntil (0))
                    break;

                // Asleep until an event, a message or buffered input arrives: the dialog's end
                // comes as a message. The two seconds are those of the framework's main loop.
                if (! finished)
                    juce_sleepUntilNextEvent (2000);
            }
]])

end_patch()
