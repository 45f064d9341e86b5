#include "platform/clipboard/CQLXClipboard.h"
#include "platform/clipboard/InProcessClipboard.h"
#include "platform/clipboard/X11Clipboard.h"

#include "support/FakeClipboardManager.h"
#include "support/MessagePump.h"
#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"
#include "support/XErrorHandling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <random>

namespace
{
using platform::clipboard::InProcessClipboard;
using platform::clipboard::X11Clipboard;
using Bytes = std::vector<uint8_t>;

const juce::String programType = "application/x-x58064-programdata";
const juce::String sampleType = "application/x-x58064-sampledata";

Bytes randomBytes (size_t size, unsigned seed)
{
    std::mt19937 generator (seed);
    Bytes bytes (size);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t> (generator());
    return bytes;
}

Bytes readFile (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

void writeFile (const juce::File& file, const Bytes& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
}

// A clock whose every reading is a quarter of a second later than the one before.
struct HurryingClock final : platform::Clock
{
    void sleep (int) override {}
    bool wait (juce::WaitableEvent& event, int) override { return event.wait (0); }
    std::uint32_t getMillisecondCounter() override { return now += 250; }
    std::uint32_t now = 0;
};

//==============================================================================
TEST (CQLXClipboardFormats, EachNameHasAMimeTypeOfItsOwn)
{
    EXPECT_EQ (CQLXClipboard::GetFormat ("x58064_ProgramData"), programType);
    EXPECT_EQ (CQLXClipboard::GetFormat ("x58064_SampleData"), sampleType);
    EXPECT_EQ (CQLXClipboard::GetFormat ("TEXT"), "UTF8_STRING");
    EXPECT_EQ (CQLXClipboard::GetFormat ("Text"), "application/x-text");
    EXPECT_EQ (CQLXClipboard::GetFormat ("a b/c;d"), "application/x-a-b-c-d");
}

TEST (InProcessClipboard, HoldsOneTypeAtATimeAndHandsOutNoMoreThanTheBound)
{
    InProcessClipboard clipboard;
    Bytes bytes { 9 };
    EXPECT_FALSE (clipboard.isAvailable (programType));
    EXPECT_FALSE (clipboard.getData (programType, bytes, 100));

    ASSERT_TRUE (clipboard.setData (programType, { 1, 2, 3 }));
    EXPECT_TRUE (clipboard.isAvailable (programType));
    EXPECT_FALSE (clipboard.isAvailable (sampleType));
    EXPECT_FALSE (clipboard.getData (programType, bytes, 2));
    EXPECT_EQ (bytes, Bytes { 9 });
    ASSERT_TRUE (clipboard.getData (programType, bytes, 3));
    EXPECT_EQ (bytes, (Bytes { 1, 2, 3 }));

    ASSERT_TRUE (clipboard.setData (sampleType, {}));
    EXPECT_FALSE (clipboard.isAvailable (programType));
    ASSERT_TRUE (clipboard.getData (sampleType, bytes, 0));
    EXPECT_TRUE (bytes.empty());
}

//==============================================================================
// The desktop clipboard under an X server of the test's own, checked against xclip, a client of
// its own.
struct X11ClipboardTest : ::testing::Test
{
    void SetUp() override
    {
        if (! xServer.isRunning())
            GTEST_SKIP() << "needs Xvfb";
        clipboard = openClipboard (platform::Clock::getSystemClock());
        ASSERT_NE (clipboard, nullptr);
    }

    std::unique_ptr<X11Clipboard> openClipboard (platform::Clock& clock)
    {
        return X11Clipboard::open (clock, X11Clipboard::defaultResponseMilliseconds, xServer.getName());
    }

    // Runs a shell command while this process serves the clipboard through the framework's event
    // loop; returns its exit code.
    int runServing (const juce::String& shellCommand)
    {
        juce::ChildProcess process;
        if (! process.start (juce::StringArray { "/bin/sh", "-c", shellCommand }, 0))
            return -1;

        const auto start = juce::Time::getMillisecondCounter();
        while (process.isRunning() && juce::Time::getMillisecondCounter() - start < 60000)
            testsupport::pumpMessages (5);

        process.kill();
        return static_cast<int> (process.getExitCode());
    }

    // xclip reads the clipboard's content of the target into a file; false when it got none.
    bool readWithXclip (const juce::String& target, Bytes& bytes)
    {
        const auto output = scratch / "xclip-output";
        const auto code = runServing ("xclip -display " + xServer.getName() + " -selection clipboard -t '" + target
                                      + "' -o > '" + output.getFullPathName() + "'");
        bytes = readFile (output);
        return code == 0;
    }

    // Starts xclip offering the bytes under the type until it loses the selection.
    std::unique_ptr<juce::ChildProcess> offerWithXclip (const juce::String& type, const Bytes& bytes)
    {
        const auto input = (scratch / "xclip-input");
        writeFile (input, bytes);
        auto process = std::make_unique<juce::ChildProcess>();
        EXPECT_TRUE (process->start (juce::StringArray { "xclip", "-display", xServer.getName(), "-quiet", "-selection", "clipboard", "-t", type, "-i",
                                                         input.getFullPathName() }, 0));
        return process;
    }

    // Pastes as soon as xclip has taken the selection (it may take a moment to start).
    bool pasteOnceOffered (const juce::String& type, Bytes& bytes, size_t maxBytes)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (juce::Time::getMillisecondCounter() - start < 10000)
        {
            if (clipboard->isAvailable (type))
                return clipboard->getData (type, bytes, maxBytes);
            testsupport::pumpMessages (20);
        }
        return false;
    }

    testsupport::PrivateXServer xServer;
    testsupport::ScratchFolder scratch;
    std::unique_ptr<X11Clipboard> clipboard;
};

TEST_F (X11ClipboardTest, TargetsListTheOfferedTypeOnly)
{
    struct Case
    {
        juce::String offered, other;
    };
    for (const auto& [offered, other] : { Case { programType, sampleType }, Case { sampleType, programType } })
    {
        SCOPED_TRACE (offered);
        ASSERT_TRUE (clipboard->setData (offered, { 1, 2, 3 }));

        Bytes bytes;
        ASSERT_TRUE (readWithXclip ("TARGETS", bytes));
        const auto targets = juce::StringArray::fromLines (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes.data()),
                                                                                   static_cast<int> (bytes.size())));
        EXPECT_TRUE (targets.contains (offered));
        EXPECT_TRUE (targets.contains ("TARGETS"));
        EXPECT_TRUE (targets.contains ("TIMESTAMP"));
        EXPECT_FALSE (targets.contains (other));
        EXPECT_FALSE (targets.contains ("UTF8_STRING"));
    }
}

// Content up to one property's size goes in one piece; 16 MB goes with INCR.
TEST_F (X11ClipboardTest, AnotherClientReadsBackExactlyTheBytes)
{
    for (const auto size : { size_t { 0 }, size_t { 4099 }, size_t { 16 } << 20 })
    {
        SCOPED_TRACE (size);
        const auto bytes = randomBytes (size, static_cast<unsigned> (size));
        ASSERT_TRUE (clipboard->setData (sampleType, bytes));

        Bytes read;
        ASSERT_TRUE (readWithXclip (sampleType, read));
        EXPECT_TRUE (read == bytes);
        EXPECT_FALSE (readWithXclip (programType, read)); // not offered
    }
}

// A transfer in pieces ends under two error traps, one inside the other; the handler of X errors
// that the process had before must be the one it has after (a trap left installed would pass the
// errors of the framework's own connection to itself, for ever).
TEST_F (X11ClipboardTest, ServingLeavesTheProcessesXErrorHandlerAsItFoundIt)
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
    const auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (RTLD_DEFAULT, "XSetErrorHandler"));
    ASSERT_NE (setErrorHandler, nullptr);

    const ErrorHandler ours = [] (void*, void*) { return 0; };
    const auto before = setErrorHandler (ours);

    ASSERT_TRUE (clipboard->setData (sampleType, randomBytes (size_t { 1 } << 20, 7)));
    Bytes read;
    ASSERT_TRUE (readWithXclip (sampleType, read));
    EXPECT_EQ (read.size(), size_t { 1 } << 20);

    EXPECT_EQ (setErrorHandler (before), ours);
}

TEST_F (X11ClipboardTest, PastesWhatAnotherClientOffersBoundedBeforeReading)
{
    for (const auto size : { size_t { 4099 }, size_t { 16 } << 20 })
    {
        SCOPED_TRACE (size);
        const auto offered = randomBytes (size, 7);
        const auto xclip = offerWithXclip (programType, offered);

        Bytes pasted { 1 };
        ASSERT_TRUE (pasteOnceOffered (programType, pasted, size));
        EXPECT_TRUE (pasted == offered);
        EXPECT_FALSE (clipboard->isAvailable (sampleType));

        // One byte less than the content: refused, and the bytes stay as they were.
        Bytes untouched { 42 };
        EXPECT_FALSE (clipboard->getData (programType, untouched, size - 1));
        EXPECT_EQ (untouched, Bytes { 42 });

        xclip->kill();
    }
}

TEST_F (X11ClipboardTest, AnotherClientsCopyEndsOwnership)
{
    ASSERT_TRUE (clipboard->setData (programType, { 1, 2, 3 }));
    EXPECT_TRUE (clipboard->ownsSelection());

    const auto xclip = offerWithXclip ("UTF8_STRING", { 'h', 'i' });
    const auto start = juce::Time::getMillisecondCounter();
    while (clipboard->ownsSelection() && juce::Time::getMillisecondCounter() - start < 10000)
        testsupport::pumpMessages (20);

    EXPECT_FALSE (clipboard->ownsSelection());
    EXPECT_FALSE (clipboard->isAvailable (programType));
    xclip->kill();
}

TEST_F (X11ClipboardTest, AClipboardManagerKeepsTheContentWhenTheConnectionCloses)
{
    testsupport::FakeClipboardManager manager (xServer.getName());
    ASSERT_TRUE (manager.isRunning());
    ASSERT_TRUE (clipboard->setData (programType, { 1, 2, 3, 4 }));

    clipboard.reset(); // as the program ends

    const auto saved = manager.getSaved();
    ASSERT_EQ (saved.size(), 1u);
    ASSERT_EQ (saved.count (programType), 1u);
    EXPECT_EQ (saved.at (programType), (Bytes { 1, 2, 3, 4 }));
}

// Two connections of this process: while one waits for an answer, the other cannot give it, so
// it stands for an owner that hangs. The wait ends on the clock, not on real time.
TEST_F (X11ClipboardTest, GivesUpOnAnOwnerThatDoesNotAnswer)
{
    HurryingClock clock;
    auto requestor = openClipboard (clock);
    ASSERT_TRUE (clipboard->setData (programType, { 1, 2, 3 }));

    Bytes bytes { 5 };
    EXPECT_FALSE (requestor->getData (programType, bytes, 100));
    EXPECT_EQ (bytes, Bytes { 5 });
    EXPECT_GE (clock.now, 3000u);

    clock.now = 0;
    EXPECT_FALSE (requestor->isAvailable (programType));
    EXPECT_GE (clock.now, 3000u);

    // The owner still serves everyone else afterwards.
    ASSERT_TRUE (readWithXclip (programType, bytes));
    EXPECT_EQ (bytes, (Bytes { 1, 2, 3 }));
}

// Text copied in the program's own text fields is served by the framework from the message
// thread, which a paste blocks: the paste does not wait for it.
TEST (X11ClipboardOnTheFrameworksDisplay, DoesNotWaitForTheProgramsOwnTextClipboard)
{
    HurryingClock clock;
    auto clipboard = X11Clipboard::open (clock);
    if (clipboard == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    juce::SystemClipboard::copyTextToClipboard ("some words");
    ASSERT_EQ (juce::SystemClipboard::getTextFromClipboard(), "some words"); // sent to the server by now
    clock.now = 0;

    Bytes bytes;
    EXPECT_FALSE (clipboard->getData (programType, bytes, 100));
    EXPECT_FALSE (clipboard->isAvailable (programType));
    EXPECT_LT (clock.now, 3000u);
}
} // namespace
