/*
 * Acts as an X11 clipboard manager for tests: the constructor opens its own display connection,
 * takes the CLIPBOARD_MANAGER selection with a hidden 1×1 window, and starts a thread that handles
 * requests for that selection. When a SAVE_TARGETS request arrives, the thread reads the listed
 * targets from the requestor's property, converts CLIPBOARD to each target in turn, and stores
 * each result under the target's atom name. Only this thread touches the display until the
 * destructor joins it; the stored data is shared under savedLock with getSaved.
 */
#include "support/FakeClipboardManager.h"

#include <poll.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport
{
struct FakeClipboardManager::Connection
{
    explicit Connection (Display* connectedDisplay)
        : display (connectedDisplay),
          window (XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0)),
          clipboard (XInternAtom (display, "CLIPBOARD", False)),
          manager (XInternAtom (display, "CLIPBOARD_MANAGER", False)),
          saveTargets (XInternAtom (display, "SAVE_TARGETS", False)),
          keep (XInternAtom (display, "FAKE_MANAGER_KEEP", False))
    {
        XSetSelectionOwner (display, manager, window, CurrentTime);
        XSync (display, False);
        // The thread starts only after XSync, so the ownership is already in effect when the first
        // request can arrive.
        thread = std::thread ([this] { run(); });
    }

    ~Connection()
    {
        // run checks the flag at least every 20 ms, or after a save that is in progress, so join
        // returns soon after; the window and display are freed only once the thread no longer uses
        // them.
        stop = true;
        thread.join();
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    void run()
    {
        while (! stop)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (event.type == SelectionRequest && event.xselectionrequest.selection == manager)
                    save (event.xselectionrequest);
            }
            pollfd descriptor { ConnectionNumber (display), POLLIN, 0 };
            // Waits up to 20 ms for input on the X connection, so that stop is checked again even
            // when no events arrive.
            poll (&descriptor, 1, 20);
        }
    }

    void save (const XSelectionRequestEvent& request)
    {
        XSelectionEvent answer {};
        answer.type = SelectionNotify;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;
        // Any target other than SAVE_TARGETS is answered with property None, which refuses it.
        answer.property = None;

        if (request.target == saveTargets)
        {
            for (const auto target : readTargets (request.requestor, request.property))
                fetch (target, request.time);
            answer.property = request.property;
        }

        XSendEvent (display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*> (&answer));
        XFlush (display);
    }

    std::vector<Atom> readTargets (Window requestor, Atom property)
    {
        std::vector<Atom> targets;
        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;
        // Reads at most 64 atoms; with format 32, Xlib returns the items as longs, whatever the
        // size of an atom on the wire.
        if (XGetWindowProperty (display, requestor, property, 0, 64, False, XA_ATOM, &type, &format, &numItems, &bytesAfter, &data) == Success
            && format == 32)
            for (unsigned long i = 0; i < numItems; ++i)
                targets.push_back (static_cast<Atom> (reinterpret_cast<const long*> (data)[i]));
        if (data != nullptr)
            XFree (data);
        return targets;
    }

    void fetch (Atom target, Time time)
    {
        XConvertSelection (display, clipboard, target, keep, window, time);
        XFlush (display);

        XEvent event;
        // Polls every 10 ms for up to about 5 seconds; if no answer arrives, the target is
        // skipped. Only a SelectionNotify for this window is taken from the queue, and other
        // events stay there for run.
        for (int waited = 0; ! XCheckTypedWindowEvent (display, window, SelectionNotify, &event); waited += 10)
        {
            if (waited > 5000)
                return;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        if (event.xselection.property == None)
            return;

        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;
        // Deletes the property after reading it, so the next target's data starts fresh; only
        // 8-bit data of at most 262,144 bytes is kept.
        if (XGetWindowProperty (display, window, keep, 0, 1 << 16, True, AnyPropertyType, &type, &format, &numItems, &bytesAfter, &data) == Success
            && format == 8)
        {
            char* name = XGetAtomName (display, target);
            const std::lock_guard<std::mutex> lock (savedLock);
            // A later save of the same target replaces the earlier data.
            saved[juce::String (name)] = std::vector<uint8_t> (data, data + numItems);
            XFree (name);
        }
        if (data != nullptr)
            XFree (data);
    }

    Display* const display;
    const Window window;
    const Atom clipboard, manager, saveTargets, keep;

    std::atomic<bool> stop { false };
    std::thread thread;

    mutable std::mutex savedLock;
    std::map<juce::String, std::vector<uint8_t>> saved;
};

FakeClipboardManager::FakeClipboardManager (const juce::String& displayName)
{
    // If the display cannot be opened, connection stays null and isRunning reports false.
    if (Display* display = XOpenDisplay (displayName.toRawUTF8()))
        connection = std::make_unique<Connection> (display);
}

FakeClipboardManager::~FakeClipboardManager() = default;

bool FakeClipboardManager::isRunning() const
{
    return connection != nullptr;
}

std::map<juce::String, std::vector<uint8_t>> FakeClipboardManager::getSaved() const
{
    const std::lock_guard<std::mutex> lock (connection->savedLock);
    return connection->saved;
}
} // namespace testsupport
