#pragma once

#include "platform/clipboard/Clipboard.h"
#include "platform/midi/Clock.h"

#include <memory>

namespace platform::clipboard
{
// The X11 CLIPBOARD selection, served from a connection of its own to the X server with a
// hidden window, as the selection conventions of X (ICCCM) describe:
//
// - Copy takes ownership of the selection and keeps the bytes; other clients then ask for them
//   with SelectionRequest events, which the framework's event loop delivers through the
//   connection's file descriptor. The owner answers TARGETS (the type offered, TARGETS and
//   TIMESTAMP), TIMESTAMP and the type itself; larger content goes in pieces with the INCR
//   protocol, one piece each time the requestor deletes the property it read.
// - Paste asks the owner for the type and waits for the answer and every piece of it, giving up
//   when the owner stays silent for the response time. Sizes are checked before any property
//   is read, so the content never exceeds the caller's bound. Content this connection owns is
//   handed over directly; the framework's own text clipboard in this process, which cannot
//   answer while the message thread waits, is not asked.
// - When the connection closes (at the latest when the program ends) while it owns the
//   selection, a clipboard manager of the desktop, if one runs, is asked to keep the content.
//
// Message thread only (the event loop's callbacks arrive there too).
class X11Clipboard final : public Clipboard
{
public:
    static constexpr int defaultResponseMilliseconds = 3000;

    // Connects to the named display (such as ":1"), or without a name to the one DISPLAY names;
    // nullptr when it cannot be reached. The clock measures the response time.
    static std::unique_ptr<X11Clipboard> open (Clock& clock = Clock::getSystemClock(),
                                               int responseMilliseconds = defaultResponseMilliseconds,
                                               const juce::String& displayName = {});

    ~X11Clipboard() override;

    bool setData (const juce::String& type, std::vector<uint8_t> bytes) override;
    bool getData (const juce::String& type, std::vector<uint8_t>& bytes, size_t maxBytes) override;
    bool isAvailable (const juce::String& type) override;

    // Whether this connection still owns the selection (another client's copy ends that).
    bool ownsSelection();

    // Handles the events that have arrived (the event loop does this by itself while it runs).
    void handlePendingEvents();

    class Connection;

private:
    explicit X11Clipboard (std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection;
};
} // namespace platform::clipboard
