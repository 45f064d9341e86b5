#include "platform/clipboard/Clipboard.h"

#include "platform/clipboard/InProcessClipboard.h"
#include "platform/clipboard/X11Clipboard.h"

#include <juce_events/juce_events.h>

namespace platform::clipboard
{
namespace
{
// Keeps the system clipboard until shut-down; deleted while the message loop still exists,
// which the X clipboard needs to stop watching its connection.
class SystemClipboardHolder final : public juce::DeletedAtShutdown
{
public:
    ~SystemClipboardHolder() override
    {
        if (instance == this)
            instance = nullptr;
    }

    static SystemClipboardHolder& get()
    {
        if (instance == nullptr)
            instance = new SystemClipboardHolder();
        return *instance;
    }

    static void reset() { delete instance; }

    Clipboard& getClipboard() { return *clipboard; }

private:
    SystemClipboardHolder() : clipboard (openClipboard()) {}

    static std::unique_ptr<Clipboard> openClipboard()
    {
        if (auto desktopClipboard = X11Clipboard::open())
            return desktopClipboard;
        return std::make_unique<InProcessClipboard>();
    }

    std::unique_ptr<Clipboard> clipboard;

    static inline SystemClipboardHolder* instance = nullptr;
};
} // namespace

Clipboard& getSystemClipboard()
{
    return SystemClipboardHolder::get().getClipboard();
}

void resetSystemClipboardForTesting()
{
    SystemClipboardHolder::reset();
}
} // namespace platform::clipboard
