// The framework's event loop may be entered again from one of its own callbacks: a click that
// opens a dialog, a menu command or a file drop runs the dialog's modal loop inside the callback
// that delivered it, and that loop dispatches too. Each dispatch must go on with the descriptors
// it found ready itself, whatever a nested one found (see cmake/juce-patches/reentrant-dispatch.cmake:
// before, the nested dispatch cleared and refilled the list the outer one was walking, and here
// reallocated it under the outer walk, which AddressSanitizer reports and a plain build crashes on).
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace
{
// A pipe whose reading end the framework's event loop watches; its callback reads what is there
// and tells the test.
class WatchedPipe
{
public:
    WatchedPipe (juce::String nameToUse, std::function<void (WatchedPipe&)> onReadable)
        : name (std::move (nameToUse)), callback (std::move (onReadable))
    {
        if (::pipe2 (descriptors, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        juce::LinuxEventLoop::registerFdCallback (descriptors[0], [this] (int) {
            char byte;
            while (::read (descriptors[0], &byte, 1) == 1)
            {
            }
            callback (*this);
        });
    }

    ~WatchedPipe()
    {
        if (! isOpen())
            return;
        juce::LinuxEventLoop::unregisterFdCallback (descriptors[0]);
        ::close (descriptors[0]);
        ::close (descriptors[1]);
    }

    bool isOpen() const { return descriptors[0] >= 0; }

    void makeReadable()
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (descriptors[1], &byte, 1);
    }

    const juce::String name;

private:
    std::function<void (WatchedPipe&)> callback;
    int descriptors[2] = { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (WatchedPipe)
};

TEST (ReentrantDispatch, ADispatchGoesOnWithItsOwnDescriptorsAfterACallbackRanAModalLoop)
{
    // Drains what earlier tests left for the loop, so that only the pipes are ready below.
    testsupport::pumpMessages();

    juce::StringArray outerCalls, nestedCalls;
    int depth = 0;
    juce::Component dialog; // never on the screen: only its modal loop matters here
    std::vector<std::unique_ptr<WatchedPipe>> pipes;

    const auto record = [&] (WatchedPipe& pipe) { (depth == 0 ? outerCalls : nestedCalls).add (pipe.name); };

    // The first pipe's callback makes more descriptors ready than the outer dispatch found, then
    // runs a modal loop as a dialog would; the last of those ends the dialog.
    pipes.push_back (std::make_unique<WatchedPipe> ("opens a dialog", [&] (WatchedPipe& pipe) {
        record (pipe);
        ++depth;
        for (size_t i = 3; i < pipes.size(); ++i)
            pipes[i]->makeReadable();
        dialog.runModalLoop();
        --depth;
    }));
    for (const auto* name : { "ready too", "ready as well" })
        pipes.push_back (std::make_unique<WatchedPipe> (name, record));
    for (int i = 0; i < 6; ++i)
        pipes.push_back (std::make_unique<WatchedPipe> ("ready in the dialog " + juce::String (i), record));
    pipes.push_back (std::make_unique<WatchedPipe> ("ends the dialog", [&] (WatchedPipe& pipe) {
        record (pipe);
        dialog.exitModalState (0);
    }));
    for (auto& pipe : pipes)
        ASSERT_TRUE (pipe->isOpen());

    // Ready before the loop looks: the outer dispatch finds these three, in this order.
    for (size_t i = 0; i < 3; ++i)
        pipes[i]->makeReadable();
    ASSERT_TRUE (testsupport::waitUntil ([&] { return outerCalls.size() >= 3 && depth == 0; }));
    testsupport::pumpMessages();

    EXPECT_EQ (outerCalls.joinIntoString (", "), "opens a dialog, ready too, ready as well")
        << "the outer dispatch called what a nested one found, not what it found itself";
    juce::StringArray expectedNested { "ready too", "ready as well" };
    for (size_t i = 3; i < pipes.size(); ++i)
        expectedNested.add (pipes[i]->name);
    EXPECT_EQ (nestedCalls.joinIntoString (", "), expectedNested.joinIntoString (", "));
}
} // namespace
