/*
 * Lets a journey thread drive the program's windows as a user would. Each input is pushed onto a
 * locked queue and announced by one byte on a non-blocking pipe. The Linux event loop watches the
 * pipe's read end, so the message thread runs one queued input per byte, in order. Checks and
 * waits hand closures to the message thread with a time-out and bring back their result or
 * exception. Mouse and key events go straight to the windows' peers, with event times that only
 * move forward. The last inputs and a screenshot of the whole desktop make up the report when a
 * journey fails.
 */
#include "journeys/JourneyDriver.h"

#include "app/MainWindow.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <typeinfo>

namespace journeys
{
namespace
{
// How long the message thread may take for one call before the journey counts it as stuck.
constexpr int messageThreadLimitMilliseconds = 120000;

// How many of the last inputs a failure report tells of.
constexpr size_t inputTrailLength = 40;

// Whether the program has been told to quit: then nothing posted reaches the message thread any more.
bool programIsQuitting (juce::Thread& journeyThread)
{
    // Once either holds, posted calls may never run, so the waiting loops stop on this instead of
    // running into their time-out.
    return journeyThread.threadShouldExit() || juce::MessageManager::getInstance()->hasStopMessageBeenSent();
}
} // namespace

// A modal dialog comes first, since it is what takes the input. The window manager is only asked
// if it already exists, so looking never creates one.
juce::Component* windowInFront()
{
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        return modal->getTopLevelComponent();
    if (auto* windows = x58064_ui::MainWindowManager::getInstanceWithoutCreating())
        return windows->getMainWindow();
    return nullptr;
}

juce::String describe (const juce::Component* component)
{
    if (component == nullptr)
        return "nothing";

    // typeid of the dereferenced component gives its dynamic class. The demangler's buffer is
    // malloc'd, hence std::free below, which also accepts null. On any failure the mangled name is
    // kept.
    const char* mangled = typeid (*component).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle (mangled, nullptr, nullptr, &status);
    juce::String text (status == 0 && demangled != nullptr ? demangled : mangled);
    std::free (demangled);

    if (component->getName().isNotEmpty())
        text << " \"" << component->getName() << "\"";
    // The recursion ends because a top-level component is its own top-level component.
    if (auto* window = component->getTopLevelComponent(); window != nullptr && window != component)
        text << " in " << describe (window);
    return text;
}

namespace
{
// Where the keyboard focus is: the focused component, and whether its window has the display's focus.
juce::String describeFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* peer = focused != nullptr ? focused->getPeer() : nullptr;
    // Three outcomes: nothing more when the focused component has no window, otherwise whether its
    // window holds the display's focus.
    return "keyboard focus on " + describe (focused)
           + (peer == nullptr ? juce::String() : peer->isFocused() ? ", its window has the display's focus" : ", its window does NOT have the display's focus");
}
} // namespace

JourneyDriver::JourneyDriver (juce::String name, juce::File folder, juce::Thread& journeyThread)
    : journeyName (std::move (name)), screenshotFolder (std::move (folder)), thread (journeyThread)
{
    // The result is not checked here; a folder that cannot be made shows up later as screenshots
    // "(not written)".
    screenshotFolder.createDirectory();

    // Close-on-exec: a second start of the program must not inherit it.
    if (pipe2 (inputPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error ("cannot make the journey's input pipe");
    // Runs on the message thread each time the read end becomes readable; each call consumes one
    // byte and one input.
    juce::LinuxEventLoop::registerFdCallback (inputPipe[0], [this] (int) { takeNextInput(); });
}

JourneyDriver::~JourneyDriver()
{
    // Unregistered before the descriptors close, so the event loop never polls a closed
    // descriptor.
    juce::LinuxEventLoop::unregisterFdCallback (inputPipe[0]);
    close (inputPipe[0]);
    close (inputPipe[1]);
}

JourneyDriver::Place JourneyDriver::centreOf (juce::Component* component)
{
    // A null component yields the origin; the callers first wait until the component shows, which
    // rules null out.
    return { component, component != nullptr ? component->getLocalBounds().getCentre() : juce::Point<int>() };
}

void JourneyDriver::runOnMessageThread (std::function<void()> work)
{
    // Shared with the message thread, which may still get to the call after a time-out.
    struct Call
    {
        std::function<void()> work;
        juce::WaitableEvent done;
        std::exception_ptr failure;
    };
    // Shared ownership keeps the call alive if this thread throws on a time-out while the message
    // thread has yet to run it.
    auto call = std::make_shared<Call>();
    call->work = std::move (work);

    // Any exception from the work is caught on the message thread and rethrown on the journey
    // thread once the wait ends.
    juce::MessageManager::callAsync ([call] {
        try
        {
            call->work();
        }
        catch (...)
        {
            call->failure = std::current_exception();
        }
        call->done.signal();
    });

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) messageThreadLimitMilliseconds;
    // Polls every 50 ms, so a quitting program is noticed within that time rather than after the
    // whole limit.
    while (! call->done.wait (50))
    {
        if (programIsQuitting (thread))
            throw ProgramQuit();
        if (juce::Time::getMillisecondCounter() > end)
            throw JourneyFailure ("the program did not respond for two minutes");
    }
    if (call->failure)
        std::rethrow_exception (call->failure);
}

void JourneyDriver::waitUntil (const juce::String& what, std::function<bool()> condition, double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    // Each poll is itself a message-thread call with its own two-minute limit; between polls the
    // journey thread sleeps 20 ms.
    while (! onMessageThread<bool> (condition))
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            throw JourneyFailure (("waited " + juce::String (seconds, 0) + " s in vain until " + what).toStdString());
        juce::Thread::sleep (20);
    }
}

void JourneyDriver::waitUntilTheProgramQuits (const juce::String& what, double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    // Only watches for the quit; nothing is posted to the message thread, which may have stopped
    // taking calls.
    while (! programIsQuitting (thread))
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            throw JourneyFailure (("waited " + juce::String (seconds, 0) + " s in vain until " + what).toStdString());
        juce::Thread::sleep (20);
    }
    log ("checked: " + what);
}

void JourneyDriver::queueInput (std::function<void()> input)
{
    {
        // The input is queued before the byte is written, so when the event loop reads the byte
        // the input is already there.
        std::lock_guard<std::mutex> guard (inputLock);
        inputs.push_back (std::move (input));
    }
    const char byte = 1;
    // With the pipe non-blocking, a full pipe makes the write fail instead of blocking the journey
    // thread.
    if (write (inputPipe[1], &byte, 1) != 1)
        throw JourneyFailure ("cannot hand the input to the event loop");
}

void JourneyDriver::takeNextInput()
{
    // One input per byte, as the X server's events come one by one. A dialog the input opens runs
    // a nested loop, which takes the next inputs from here again.
    char byte;
    // The descriptor is non-blocking, so a call without a byte waiting returns at once.
    if (read (inputPipe[0], &byte, 1) != 1)
        return;

    std::function<void()> input;
    {
        std::lock_guard<std::mutex> guard (inputLock);
        if (inputs.empty())
            return;
        // The input is taken out under the lock but run outside it: inputs call noteInput, which
        // locks the same non-recursive mutex and would otherwise deadlock.
        input = std::move (inputs.front());
        inputs.pop_front();
    }
    input();
}

void JourneyDriver::waitForInputs()
{
    auto taken = std::make_shared<juce::WaitableEvent>();
    // Inputs run in queue order, so once this marker has run, every input queued before it has run
    // too.
    queueInput ([taken] { taken->signal(); });

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) messageThreadLimitMilliseconds;
    // A quit returns quietly rather than throwing; the next wait or check reports whatever the
    // quit means for the journey.
    while (! taken->wait (50))
    {
        // The input ended the program: whatever the journey waits for next finds out.
        if (programIsQuitting (thread))
            return;
        if (juce::Time::getMillisecondCounter() > end)
            throw JourneyFailure ("the program did not take the input for two minutes");
    }
}

void JourneyDriver::deliver (std::function<void()> input)
{
    queueInput (std::move (input));
    waitForInputs();
}

void JourneyDriver::check (const juce::String& what, std::function<bool()> condition)
{
    // The condition is evaluated on the message thread; only a true result is logged.
    if (! onMessageThread<bool> (std::move (condition)))
        throw JourneyFailure (("expected: " + what).toStdString());
    log ("checked: " + what);
}

void JourneyDriver::waitUntilShowing (const juce::String& what, const PlaceFinder& place)
{
    // Capturing place by reference is fine because waitUntil returns before this function does. A
    // component counts as showing only when it also has a window peer.
    waitUntil (what + " is on the screen", [&] {
        auto* component = place().component;
        return component != nullptr && component->isShowing() && component->getPeer() != nullptr;
    });
}

juce::Point<float> JourneyDriver::pointInPeer (juce::ComponentPeer& peer, const Place& place)
{
    // Goes through screen coordinates to turn a point local to the component into one local to its
    // window.
    return peer.globalToLocal (place.component->localPointToGlobal (place.point).toFloat());
}

void JourneyDriver::sendMouse (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys keys)
{
    // As the X event loop does: the modifiers first, then the event.
    juce::ModifierKeys::currentModifiers = keys;
    // Each event is at least 20 ms after the previous one and never earlier than the clock.
    // Example: last event at 1000, clock at 1005, gives 1020.
    eventTime = std::max (eventTime + 20, juce::Time::currentTimeMillis());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, keys, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, eventTime);
}

void JourneyDriver::click (const juce::String& what, PlaceFinder place, juce::ModifierKeys keys)
{
    log ("click " + what);
    waitUntilShowing (what, place);

    // The press and the release as two events, as they come from the X server; both go to the
    // window of the press.
    auto peer = std::make_shared<juce::Component::SafePointer<juce::Component>>();
    auto point = std::make_shared<juce::Point<float>>();
    queueInput ([this, place, keys, peer, point] {
        const auto where = place();
        if (where.component == nullptr || where.component->getPeer() == nullptr)
            return;
        *peer = &where.component->getPeer()->getComponent();
        *point = pointInPeer (*where.component->getPeer(), where);
        noteInput ("press at " + point->toString() + " of " + describe (peer->getComponent()) + " lands on "
                   + describe (peer->getComponent()->getComponentAt (point->roundToInt())) + "; " + describeFocus());
        // A move with the given modifiers comes first, so the component under the pointer is
        // entered before the button goes down.
        sendMouse (*where.component->getPeer(), *point, keys);
        sendMouse (*where.component->getPeer(), *point, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    });
    queueInput ([this, keys, peer, point] {
        if (auto* window = peer->getComponent(); window != nullptr && window->getPeer() != nullptr)
        {
            sendMouse (*window->getPeer(), *point, keys);
            noteInput ("release; now " + describeFocus());
        }
        else
            juce::ModifierKeys::currentModifiers = keys; // the press closed its window
        eventTime += 1000; // the next click is no double-click
    });
    waitForInputs();
}

void JourneyDriver::doubleClick (const juce::String& what, PlaceFinder place)
{
    log ("double-click " + what);
    waitUntilShowing (what, place);

    // In one go, so that the time between the clicks is a hand's and not a loaded machine's.
    deliver ([this, place] {
        const auto where = place();
        auto* peer = where.component != nullptr ? where.component->getPeer() : nullptr;
        if (peer == nullptr)
            return;
        const auto point = pointInPeer (*peer, where);
        noteInput ("double-click at " + point.toString() + " lands on " + describe (peer->getComponent().getComponentAt (point.roundToInt())));
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        sendMouse (*peer, point, {});
        for (int i = 0; i < 2; ++i)
        {
            sendMouse (*peer, point, down);
            sendMouse (*peer, point, {});
        }
        eventTime += 1000;
        noteInput ("after the double-click: " + describeFocus());
    });
}

void JourneyDriver::drag (const juce::String& what, PlaceFinder from, PlaceFinder to)
{
    log ("drag " + what);
    waitUntilShowing (what + " (its start)", from);
    waitUntilShowing (what + " (its end)", to);

    // Shared with the inputs, which the message thread may still take after a failed wait.
    struct Stroke
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Point<float> start, end;
    };
    // Filled by the first input and read by the steps, so all steps use the window and the two
    // points measured at the start.
    auto stroke = std::make_shared<Stroke>();
    deliver ([this, from, to, stroke] {
        const auto source = from();
        auto& peer = *source.component->getPeer();
        stroke->window = &peer.getComponent();
        stroke->start = pointInPeer (peer, source);
        stroke->end = pointInPeer (peer, to());
        sendMouse (peer, stroke->start, {});
        // A move to the start, then the button goes down there; the end point is measured in the
        // same window.
        sendMouse (peer, stroke->start, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    });

    // Step by step, each step an event of its own, so that the drag image follows and the target
    // under the pointer hears of it.
    constexpr int steps = 16;
    for (int step = 1; step <= steps; ++step)
    {
        deliver ([this, stroke, step] {
            // Linear steps from start to end. Example: step 8 of 16 gives the midpoint, step 16
            // gives the end itself.
            const auto at = stroke->start + (stroke->end - stroke->start) * (float) step / (float) steps;
            if (stroke->window != nullptr && stroke->window->getPeer() != nullptr)
                sendMouse (*stroke->window->getPeer(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        });
    }
    deliver ([this, stroke] {
        if (stroke->window != nullptr && stroke->window->getPeer() != nullptr)
            sendMouse (*stroke->window->getPeer(), stroke->end, {});
        eventTime += 1000;
    });
}

void JourneyDriver::press (const juce::KeyPress& key)
{
    log ("key " + key.getTextDescription());
    // Key inputs need a window with a peer in front; the input checks again, since the window can
    // change before it runs.
    waitUntil ("a window is in front for the key " + key.getTextDescription(), [] {
        auto* window = windowInFront();
        return window != nullptr && window->getPeer() != nullptr;
    });
    deliver ([this, key] {
        auto* window = windowInFront();
        if (window == nullptr || window->getPeer() == nullptr)
            return;
        auto& peer = *window->getPeer();
        noteInput ("key " + key.getTextDescription() + " to " + describe (window) + "; " + describeFocus());
        // The modifiers are set for the key and cleared afterwards, so later mouse events do not
        // see them.
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        peer.handleKeyUpOrDown (true);
        peer.handleKeyPress (key);
        // The key may close its window, so the key-up goes to whichever window is in front
        // afterwards, if any.
        if (auto* stillThere = windowInFront(); stillThere != nullptr && stillThere->getPeer() != nullptr)
            stillThere->getPeer()->handleKeyUpOrDown (false);
        juce::ModifierKeys::currentModifiers = {};
    });
}

void JourneyDriver::type (const juce::String& text)
{
    // Each character is a separate press, each waited for in turn. The character doubles as the
    // key code, with no modifiers.
    for (auto character : text)
        press (juce::KeyPress ((int) character, {}, character));
}

juce::File JourneyDriver::screenshot (const juce::String& name)
{
    // Numbered in the order taken. Example: journey "open", second shot "saved" gives
    // "open-02-saved.png".
    const auto file = screenshotFolder.getChildFile (journeyName + "-" + juce::String (++screenshots).paddedLeft ('0', 2) + "-" + name + ".png");
    const auto written = onMessageThread<bool> ([&] {
        auto& desktop = juce::Desktop::getInstance();
        const auto screen = desktop.getDisplays().getTotalBounds (true);
        // The image spans all displays; each window is drawn at its screen position minus the
        // image's origin.
        juce::Image image (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::darkslategrey);

        // Back to front, as the windows stack.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* window = desktop.getComponent (i);
            // Hidden and zero-sized windows are skipped, since they cannot be snapshotted.
            if (window == nullptr || ! window->isVisible() || window->getWidth() <= 0 || window->getHeight() <= 0)
                continue;
            const auto bounds = window->getScreenBounds();
            g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds()), bounds.getX() - screen.getX(), bounds.getY() - screen.getY());
        }

        // Deleted first because a JUCE FileOutputStream on an existing file writes at its end
        // instead of replacing it.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    });
    log ("screenshot " + file.getFullPathName() + (written ? "" : " (not written)"));
    return file;
}

void JourneyDriver::log (const juce::String& line)
{
    // std::endl flushes each line, so the log is complete even if the process ends abruptly.
    std::cout << "[" << journeyName << "] " << line << std::endl;
}

void JourneyDriver::noteInput (const juce::String& line)
{
    std::lock_guard<std::mutex> guard (inputLock);
    inputTrail.push_back (line);
    // Keeps only the last inputTrailLength lines (40), dropping the oldest first.
    if (inputTrail.size() > inputTrailLength)
        inputTrail.pop_front();
}

void JourneyDriver::reportFailure (const juce::String& failure)
{
    // The screenshot comes first so the text report can share its name. Example:
    // "open-05-failure.png" gives "open-05-failure.txt".
    const auto picture = screenshot ("failure");

    juce::StringArray report { "FAILED: " + failure, "", "The last inputs, and what each met:" };
    {
        std::lock_guard<std::mutex> guard (inputLock);
        for (const auto& line : inputTrail)
            report.add ("  " + line);
    }
    report.add ("");
    // Read on the message thread, so the focus, the pointer and the front window are seen as they
    // are after the failure.
    report.add (onMessageThread<juce::String> ([] {
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        return "Now: " + describeFocus() + "; the pointer at " + mouse.getScreenPosition().toString() + " is over "
               + describe (mouse.getComponentUnderMouse()) + "; the window in front is " + describe (windowInFront());
    }));

    const auto file = picture.withFileExtension ("txt");
    file.replaceWithText (report.joinIntoString ("\n") + "\n");
    for (const auto& line : report)
        log (line);
    log ("report " + file.getFullPathName());
}
} // namespace journeys
