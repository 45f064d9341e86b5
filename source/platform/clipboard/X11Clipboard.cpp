#include "platform/clipboard/X11Clipboard.h"

#include <juce_events/juce_events.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

// Xlib comes last: its macros (None, Bool, Status, True, False) would disturb the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace juce
{
// The hidden window from which the framework's own connection (the one of DISPLAY) serves text
// copied in the program's text fields; 0 until the framework's windowing starts.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace platform::clipboard
{
namespace
{
using Bytes = std::vector<uint8_t>;
using SharedBytes = std::shared_ptr<const Bytes>;

// The longest the wait for the X server sleeps before it looks at the clock again.
constexpr int pollMilliseconds = 50;

// The most atoms a TARGETS answer may list; a longer list is taken as no answer.
constexpr unsigned long maxTargets = 1024;

// Collects the X errors of one connection while requests go to windows of other clients, which
// may vanish at any moment (Xlib's default handler would end the process). Traps nest (a request
// that failed is cleaned up under a trap of its own): only the outermost installs the handler and
// puts the one it found back, and errors of other connections go on to that one. Message thread
// only.
class ScopedErrorTrap
{
public:
    explicit ScopedErrorTrap (Display* connection) : display (connection)
    {
        XSync (display, False);
        if (depth++ == 0)
        {
            trappedDisplay = display;
            errorSeen = false;
            previousHandler = XSetErrorHandler (&ScopedErrorTrap::handleError);
        }
    }

    ~ScopedErrorTrap()
    {
        XSync (display, False);
        if (--depth == 0)
        {
            XSetErrorHandler (previousHandler);
            trappedDisplay = nullptr;
        }
    }

    // Whether any request sent so far under the outermost trap failed.
    bool sawError()
    {
        XSync (display, False);
        return errorSeen;
    }

private:
    static int handleError (Display* errorDisplay, XErrorEvent* error)
    {
        if (errorDisplay == trappedDisplay)
        {
            errorSeen = true;
            return 0;
        }
        return previousHandler != nullptr ? previousHandler (errorDisplay, error) : 0;
    }

    Display* const display;

    static inline int depth = 0;
    static inline Display* trappedDisplay = nullptr;
    static inline bool errorSeen = false;
    static inline XErrorHandler previousHandler = nullptr;
};

Atom intern (Display* display, const char* name)
{
    return XInternAtom (display, name, False);
}

struct Atoms
{
    explicit Atoms (Display* display)
        : clipboard (intern (display, "CLIPBOARD")),
          targets (intern (display, "TARGETS")),
          timestamp (intern (display, "TIMESTAMP")),
          incr (intern (display, "INCR")),
          clipboardManager (intern (display, "CLIPBOARD_MANAGER")),
          saveTargets (intern (display, "SAVE_TARGETS")),
          timeProbe (intern (display, "LIBRARIAN_CLIPBOARD_TIME")),
          targetsToSave (intern (display, "LIBRARIAN_TARGETS_TO_SAVE"))
    {
    }

    const Atom clipboard, targets, timestamp, incr, clipboardManager, saveTargets;
    const Atom timeProbe;     // appended to with nothing, to learn the server's time
    const Atom targetsToSave; // the list of targets a clipboard manager is asked to keep
};

// What a property of the window holds, without its contents.
struct PropertyInfo
{
    Atom type = None;
    int format = 0;
    unsigned long numBytes = 0;
};
} // namespace

//==============================================================================
class X11Clipboard::Connection
{
public:
    Connection (Display* connectedDisplay, bool onFrameworksDisplay, Clock& clockToUse, int responseMilliseconds)
        : display (connectedDisplay),
          sharesFrameworksDisplay (onFrameworksDisplay),
          clock (clockToUse),
          responseTime (static_cast<uint32_t> (std::max (1, responseMilliseconds))),
          atoms (connectedDisplay),
          window (createWindow (connectedDisplay)),
          pieceBytes (std::min<size_t> (256 * 1024, static_cast<size_t> (XMaxRequestSize (connectedDisplay)) * 4 - 1024))
    {
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handlePendingEvents(); });
    }

    ~Connection()
    {
        handOverToClipboardManager();
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    bool setData (const juce::String& type, Bytes bytes)
    {
        handlePendingEvents();
        const auto time = getServerTime();
        XSetSelectionOwner (display, atoms.clipboard, window, time);

        const bool owned = XGetSelectionOwner (display, atoms.clipboard) == window;
        if (owned)
            content = Content { type, internType (type), std::make_shared<const Bytes> (std::move (bytes)), time };
        else
            content.reset();

        handlePendingEvents();
        return owned;
    }

    bool getData (const juce::String& type, Bytes& bytes, size_t maxBytes)
    {
        if (ownsSelection())
        {
            if (content->type != type || content->bytes->size() > maxBytes)
                return false;
            bytes = *content->bytes;
            return true;
        }

        const auto property = nextPasteProperty();
        Bytes received;
        const bool complete = requestConversion (internType (type), property) && receive (property, received, maxBytes);
        handlePendingEvents();

        if (complete)
            bytes = std::move (received);
        return complete;
    }

    bool isAvailable (const juce::String& type)
    {
        if (ownsSelection())
            return content->type == type;

        const auto property = nextPasteProperty();
        std::vector<Atom> targets;
        const bool answered = requestConversion (atoms.targets, property) && receiveTargets (property, targets);
        handlePendingEvents();

        return answered && std::find (targets.begin(), targets.end(), internType (type)) != targets.end();
    }

    bool ownsSelection()
    {
        handlePendingEvents();
        if (content.has_value() && XGetSelectionOwner (display, atoms.clipboard) != window)
            content.reset();
        return content.has_value();
    }

    void handlePendingEvents()
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            handleEvent (event);
        }
        dropStalledTransfers();
    }

private:
    // What this connection offers while it owns the selection.
    struct Content
    {
        juce::String type;
        Atom typeAtom;
        SharedBytes bytes;
        Time since; // the server time at which the selection was taken
    };

    // Content going out in pieces (INCR) to one requestor's property. It keeps its own reference
    // to the bytes, so a copy made meanwhile does not disturb it.
    struct OutgoingTransfer
    {
        Window requestor;
        Atom property;
        Atom type;
        SharedBytes bytes;
        size_t offset;
        uint32_t lastActivity;
    };

    static Window createWindow (Display* display)
    {
        XSetWindowAttributes attributes {};
        attributes.event_mask = PropertyChangeMask;
        return XCreateWindow (display, DefaultRootWindow (display), -10, -10, 1, 1, 0, 0, InputOnly,
                              CopyFromParent, CWEventMask, &attributes);
    }

    Atom internType (const juce::String& type) const { return intern (display, type.toRawUTF8()); }

    // Each paste reads into a property of its own among a few, so that a late piece of an
    // abandoned transfer cannot be mistaken for part of the next one.
    Atom nextPasteProperty()
    {
        pasteCount = (pasteCount + 1) % 8;
        return intern (display, ("LIBRARIAN_PASTE_" + juce::String (pasteCount)).toRawUTF8());
    }

    //==============================================================================
    // Owner side

    void handleEvent (const XEvent& event)
    {
        switch (event.type)
        {
            case SelectionRequest:
                answerRequest (event.xselectionrequest);
                break;
            case SelectionClear:
                if (event.xselectionclear.selection == atoms.clipboard && XGetSelectionOwner (display, atoms.clipboard) != window)
                    content.reset();
                break;
            case PropertyNotify:
                if (event.xproperty.state == PropertyDelete)
                    continueTransfer (event.xproperty.window, event.xproperty.atom);
                break;
            case DestroyNotify:
                forgetTransfers ([&] (const OutgoingTransfer& transfer) { return transfer.requestor == event.xdestroywindow.window; });
                break;
            default:
                break;
        }
    }

    void answerRequest (const XSelectionRequestEvent& request)
    {
        XSelectionEvent answer {};
        answer.type = SelectionNotify;
        answer.display = display;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;

        // Clients older than the conventions name no property; the target is the property then.
        const auto property = request.property != None ? request.property : request.target;

        ScopedErrorTrap trap (display);
        answer.property = isServable (request) && writeAnswer (request.requestor, request.target, property) ? property : None;
        XSendEvent (display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*> (&answer));

        if (trap.sawError()) // the requestor went away
            forgetTransfers ([&] (const OutgoingTransfer& transfer) { return transfer.requestor == request.requestor; });
    }

    bool isServable (const XSelectionRequestEvent& request) const
    {
        return content.has_value() && request.selection == atoms.clipboard && request.owner == window
               && (request.time == CurrentTime || content->since == CurrentTime || request.time >= content->since);
    }

    bool writeAnswer (Window requestor, Atom target, Atom property)
    {
        if (target == atoms.targets)
        {
            const long offered[] = { static_cast<long> (atoms.targets), static_cast<long> (atoms.timestamp),
                                     static_cast<long> (content->typeAtom) };
            XChangeProperty (display, requestor, property, XA_ATOM, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (offered), 3);
            return true;
        }

        if (target == atoms.timestamp)
        {
            const long since = static_cast<long> (content->since);
            XChangeProperty (display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&since), 1);
            return true;
        }

        if (target != content->typeAtom)
            return false;

        const auto& bytes = *content->bytes;
        if (bytes.size() <= pieceBytes)
            XChangeProperty (display, requestor, property, target, 8, PropModeReplace, bytes.data(), static_cast<int> (bytes.size()));
        else
            startTransfer (requestor, property);
        return true;
    }

    // INCR: the property gets the type INCR and a lower bound of the size; each time the
    // requestor deletes the property it read, the next piece follows; an empty piece ends it.
    void startTransfer (Window requestor, Atom property)
    {
        forgetTransfers ([&] (const OutgoingTransfer& transfer) { return transfer.requestor == requestor && transfer.property == property; });

        XSelectInput (display, requestor, PropertyChangeMask | StructureNotifyMask);
        const long sizeBound = static_cast<long> (std::min<size_t> (content->bytes->size(), 0x7fffffff));
        XChangeProperty (display, requestor, property, atoms.incr, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&sizeBound), 1);

        transfers.push_back ({ requestor, property, content->typeAtom, content->bytes, 0, clock.getMillisecondCounter() });
    }

    void continueTransfer (Window requestor, Atom property)
    {
        const auto found = std::find_if (transfers.begin(), transfers.end(), [&] (const OutgoingTransfer& transfer) {
            return transfer.requestor == requestor && transfer.property == property;
        });
        if (found == transfers.end())
            return;

        auto& transfer = *found;
        const auto piece = std::min (pieceBytes, transfer.bytes->size() - transfer.offset);

        ScopedErrorTrap trap (display);
        XChangeProperty (display, requestor, property, transfer.type, 8, PropModeReplace,
                         transfer.bytes->data() + transfer.offset, static_cast<int> (piece));
        transfer.offset += piece;
        transfer.lastActivity = clock.getMillisecondCounter();

        if (piece == 0 || trap.sawError())
            forgetTransfers ([&] (const OutgoingTransfer& other) { return other.requestor == requestor && other.property == property; });
    }

    // A requestor that has not taken a piece for a while has given up.
    void dropStalledTransfers()
    {
        const auto now = clock.getMillisecondCounter();
        forgetTransfers ([&] (const OutgoingTransfer& transfer) { return now - transfer.lastActivity > 4 * responseTime; });
    }

    void forgetTransfers (const std::function<bool (const OutgoingTransfer&)>& shouldGo)
    {
        std::vector<Window> requestors;
        for (const auto& transfer : transfers)
            if (shouldGo (transfer))
                requestors.push_back (transfer.requestor);

        if (requestors.empty())
            return;

        transfers.erase (std::remove_if (transfers.begin(), transfers.end(), shouldGo), transfers.end());

        // Stop watching windows that have no transfer left.
        ScopedErrorTrap trap (display);
        for (const auto requestor : requestors)
            if (std::none_of (transfers.begin(), transfers.end(), [&] (const OutgoingTransfer& t) { return t.requestor == requestor; }))
                XSelectInput (display, requestor, NoEventMask);
    }

    // The content would go with the connection; a clipboard manager, when the desktop runs one,
    // takes a copy and keeps offering it (the desktops' clipboard-manager convention): it is asked
    // to save the type offered, fetches it like any other client and answers when it has it.
    void handOverToClipboardManager()
    {
        if (! ownsSelection() || XGetSelectionOwner (display, atoms.clipboardManager) == None)
            return;

        const long targetList[] = { static_cast<long> (content->typeAtom) };
        XChangeProperty (display, window, atoms.targetsToSave, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (targetList), 1);
        XConvertSelection (display, atoms.clipboardManager, atoms.saveTargets, atoms.targetsToSave, window, content->since);

        XEvent event;
        waitForEvent ([this] (const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == atoms.clipboardManager;
        }, event);
    }

    // The server's current time, learnt from the notice of a change of our own window (the
    // conventions ask owners not to take the selection at CurrentTime).
    Time getServerTime()
    {
        const unsigned char nothing = 0;
        XChangeProperty (display, window, atoms.timeProbe, XA_INTEGER, 8, PropModeAppend, &nothing, 0);

        XEvent event;
        const bool noticed = waitForEvent ([this] (const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == atoms.timeProbe;
        }, event);
        return noticed ? event.xproperty.time : CurrentTime;
    }

    //==============================================================================
    // Requestor side

    // Waits until an event arrives that the test accepts, handling every other event as usual;
    // false when the response time passes without one.
    bool waitForEvent (const std::function<bool (const XEvent&)>& isAwaited, XEvent& event)
    {
        const auto start = clock.getMillisecondCounter();

        for (;;)
        {
            while (XPending (display) > 0)
            {
                XNextEvent (display, &event);
                if (isAwaited (event))
                    return true;
                handleEvent (event);
            }

            const auto waited = clock.getMillisecondCounter() - start;
            if (waited >= responseTime)
                return false;

            pollfd descriptor { ConnectionNumber (display), POLLIN, 0 };
            poll (&descriptor, 1, static_cast<int> (std::min<uint32_t> (responseTime - waited, pollMilliseconds)));
        }
    }

    // The framework's text clipboard answers from the message thread, which waits here: asked, it
    // would answer only after the response time, and never with more than text.
    bool isOwnedByFrameworksTextClipboard()
    {
        const auto owner = XGetSelectionOwner (display, atoms.clipboard);
        return sharesFrameworksDisplay && owner != None && owner == juce::juce_messageWindowHandle;
    }

    // Asks the owner to convert the selection to the target into our property; true when it did.
    bool requestConversion (Atom target, Atom property)
    {
        if (isOwnedByFrameworksTextClipboard())
            return false;

        XDeleteProperty (display, window, property);
        XConvertSelection (display, atoms.clipboard, target, property, window, CurrentTime);

        XEvent event;
        const bool answered = waitForEvent ([&] (const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window
                   && e.xselection.selection == atoms.clipboard && e.xselection.target == target;
        }, event);
        return answered && event.xselection.property == property;
    }

    bool queryProperty (Atom property, PropertyInfo& info)
    {
        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;

        const auto status = XGetWindowProperty (display, window, property, 0, 0, False, AnyPropertyType,
                                                &type, &format, &numItems, &bytesAfter, &data);
        if (data != nullptr)
            XFree (data);

        if (status != Success || type == None)
            return false;

        info = { type, format, bytesAfter };
        return true;
    }

    // Reads at most numBytes of the property (its size as queried), deletes it and appends its
    // 8-bit contents; false for any other format or when it has grown meanwhile.
    bool takeProperty (Atom property, unsigned long numBytes, Bytes& bytes)
    {
        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;

        const auto status = XGetWindowProperty (display, window, property, 0, static_cast<long> ((numBytes + 3) / 4), True,
                                                AnyPropertyType, &type, &format, &numItems, &bytesAfter, &data);
        const bool whole = status == Success && type != None && format == 8 && bytesAfter == 0 && numItems <= numBytes;
        if (whole && numItems > 0)
            bytes.insert (bytes.end(), data, data + numItems);

        if (data != nullptr)
            XFree (data);
        if (! whole)
            XDeleteProperty (display, window, property);
        return whole;
    }

    bool receive (Atom property, Bytes& bytes, size_t maxBytes)
    {
        PropertyInfo info;
        if (! queryProperty (property, info))
            return false;

        if (info.type == atoms.incr)
            return receiveInPieces (property, bytes, maxBytes);

        if (info.numBytes > maxBytes)
        {
            XDeleteProperty (display, window, property);
            return false;
        }
        return takeProperty (property, info.numBytes, bytes);
    }

    // INCR from the requestor's side. The size the owner announces is only a lower bound, so
    // each piece is measured before it is read.
    bool receiveInPieces (Atom property, Bytes& bytes, size_t maxBytes)
    {
        XDeleteProperty (display, window, property); // asks for the first piece

        for (;;)
        {
            XEvent event;
            const bool arrived = waitForEvent ([&] (const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property
                       && e.xproperty.state == PropertyNewValue;
            }, event);

            PropertyInfo piece;
            if (! arrived || ! queryProperty (property, piece))
                return false;

            if (piece.numBytes == 0)
            {
                XDeleteProperty (display, window, property);
                return true;
            }

            if (piece.numBytes > maxBytes - bytes.size())
            {
                XDeleteProperty (display, window, property);
                return false;
            }

            if (! takeProperty (property, piece.numBytes, bytes)) // the deletion asks for the next piece
                return false;
        }
    }

    bool receiveTargets (Atom property, std::vector<Atom>& targets)
    {
        PropertyInfo info;
        if (! queryProperty (property, info) || info.format != 32 || info.numBytes > maxTargets * 4)
        {
            XDeleteProperty (display, window, property);
            return false;
        }

        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;
        const auto status = XGetWindowProperty (display, window, property, 0, static_cast<long> (maxTargets), True,
                                                AnyPropertyType, &type, &format, &numItems, &bytesAfter, &data);
        const bool read = status == Success && format == 32 && numItems <= maxTargets;
        if (read)
        {
            // Xlib hands out 32-bit items as longs.
            const auto* items = reinterpret_cast<const long*> (data);
            for (unsigned long i = 0; i < numItems; ++i)
                targets.push_back (static_cast<Atom> (items[i]));
        }

        if (data != nullptr)
            XFree (data);
        return read;
    }

    //==============================================================================
    Display* const display;
    const bool sharesFrameworksDisplay;
    Clock& clock;
    const uint32_t responseTime;
    const Atoms atoms;
    const Window window;
    const size_t pieceBytes; // the most bytes one property holds; larger content goes with INCR

    std::optional<Content> content;
    std::vector<OutgoingTransfer> transfers;
    int pasteCount = 0;
};

//==============================================================================
std::unique_ptr<X11Clipboard> X11Clipboard::open (Clock& clock, int responseMilliseconds, const juce::String& displayName)
{
    Display* display = XOpenDisplay (displayName.isEmpty() ? nullptr : displayName.toRawUTF8());
    if (display == nullptr)
        return nullptr;

    const bool onFrameworksDisplay = displayName.isEmpty() || displayName == juce::String (getenv ("DISPLAY"));
    return std::unique_ptr<X11Clipboard> (
        new X11Clipboard (std::make_unique<Connection> (display, onFrameworksDisplay, clock, responseMilliseconds)));
}

X11Clipboard::X11Clipboard (std::unique_ptr<Connection> openConnection) : connection (std::move (openConnection)) {}

X11Clipboard::~X11Clipboard() = default;

bool X11Clipboard::setData (const juce::String& type, std::vector<uint8_t> bytes)
{
    return connection->setData (type, std::move (bytes));
}

bool X11Clipboard::getData (const juce::String& type, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    return connection->getData (type, bytes, maxBytes);
}

bool X11Clipboard::isAvailable (const juce::String& type)
{
    return connection->isAvailable (type);
}

bool X11Clipboard::ownsSelection()
{
    return connection->ownsSelection();
}

void X11Clipboard::handlePendingEvents()
{
    connection->handlePendingEvents();
}
} // namespace platform::clipboard
