#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace journeys
{
// A journey step that did not come true: what was expected, for the report.
struct JourneyFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The program quit while the journey still waited for it.
struct ProgramQuit : JourneyFailure
{
    ProgramQuit() : JourneyFailure ("the program quit") {}
};

// The user's hands and eyes for a journey through the running application. A journey runs on a
// thread of its own and acts on the message thread through this driver: it waits for what the
// user would wait for (a condition checked on the message thread, with a generous time limit),
// moves the mouse and presses keys by handing events to a window's peer, and saves what the screen
// shows as PNG files. Modal dialogs run nested message loops, which deliver the driver's calls
// too, so a journey answers them as a user does.
//
// Input reaches the message thread the way the X server's events do: from a file descriptor that
// the event loop watches, never from inside a posted message, so that a dialog an input opens runs
// its nested loop where it runs for a user's click or key. (What the framework itself delivers in a
// posted message, a menu's command or a file drop, runs its dialogs there, as it does for a user.)
//
// Threads: every public function is called from the journey's thread and blocks until the message
// thread has done the work (the input functions: until it has taken the input); `onMessageThread`
// runs its function there.
class JourneyDriver
{
public:
    // Screenshots go to `screenshotFolder` as "<journey>-<n>-<name>.png".
    // `thread` is the journey's; once it is asked to stop (the program quits), every wait fails.
    // Made on the message thread (it registers the input's descriptor with the event loop).
    JourneyDriver (juce::String journeyName, juce::File screenshotFolder, juce::Thread& thread);
    ~JourneyDriver();

    // Runs `work` on the message thread and returns its result; fails when the message thread does
    // not get to it within the time limit (it is stuck).
    template <typename Result>
    Result onMessageThread (std::function<Result()> work)
    {
        auto result = std::make_shared<Result>();
        runOnMessageThread ([work = std::move (work), result] { *result = work(); });
        return *result;
    }
    void run (std::function<void()> work) { runOnMessageThread (std::move (work)); }

    // Waits until `condition` (checked on the message thread) holds; a failure naming `what` after
    // `seconds`.
    void waitUntil (const juce::String& what, std::function<bool()> condition, double seconds = 90.0);

    // Waits until the program has been told to quit (its message loop is ending); a failure naming
    // `what` after `seconds`.
    void waitUntilTheProgramQuits (const juce::String& what, double seconds = 30.0);

    // Fails with `what` unless `condition` (checked on the message thread) holds now.
    void check (const juce::String& what, std::function<bool()> condition);

    // A point of a component, in the component's coordinates; found on the message thread when
    // the pointer goes there.
    struct Place
    {
        juce::Component* component = nullptr;
        juce::Point<int> point;
    };
    using PlaceFinder = std::function<Place()>;
    static Place centreOf (juce::Component* component);

    // The pointer: a press and a release (or two, for a double-click) at a place, as its window
    // receives them from the X server. Returns once they are taken: their work may still be under
    // way (a click may open a modal dialog, whose loop takes what follows).
    void click (const juce::String& what, PlaceFinder place, juce::ModifierKeys keys = {});
    void doubleClick (const juce::String& what, PlaceFinder place);

    // A drag with the left button, in small steps as a hand moves, from one place to another (which
    // may be in another window): the events all go to the window where the press happened, as they
    // do while a button is held.
    void drag (const juce::String& what, PlaceFinder from, PlaceFinder to);

    // A key press (down, the key, up) in the window in front: the modal dialog's when one is open,
    // else the main window's. Delivered like the pointer's events.
    void press (const juce::KeyPress& key);
    void type (const juce::String& text);

    // Any other input (a drop from the desktop, say), run on the message thread as the X server's
    // next event; returns once it is taken, like the pointer's events.
    void deliver (std::function<void()> input);

    // Saves what the screen shows (every window on it, where it is) as the next screenshot.
    juce::File screenshot (const juce::String& name);

    // A line of the journey's log on the standard output.
    void log (const juce::String& line);

    // After a failure: the screenshot "failure" and beside it "failure.txt", which tells what
    // became of the last inputs (the component each click landed on, the component each key went
    // to and whether its window had the keyboard focus) and where the focus and the pointer are now.
    void reportFailure (const juce::String& failure);

private:
    void runOnMessageThread (std::function<void()> work);

    // Queues an input and wakes the event loop for it; `takeNextInput` runs it (message thread).
    void queueInput (std::function<void()> input);
    void takeNextInput();
    // Waits until the inputs queued so far are taken (one of them may have opened a dialog that
    // still runs), or the program is quitting.
    void waitForInputs();
    void waitUntilShowing (const juce::String& what, const PlaceFinder& place);
    static juce::Point<float> pointInPeer (juce::ComponentPeer& peer, const Place& place);
    void sendMouse (juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys keys);
    // Notes what an input met on the message thread, for reportFailure.
    void noteInput (const juce::String& line);

    const juce::String journeyName;
    const juce::File screenshotFolder;
    juce::Thread& thread;
    int screenshots = 0;
    juce::int64 eventTime = 0; // the time stamp of the next mouse event (message thread)

    int inputPipe[2] = { -1, -1 }; // one byte per queued input; the event loop watches the read end
    std::mutex inputLock;          // inputs
    std::deque<std::function<void()>> inputs;
    std::deque<juce::String> inputTrail; // the last inputs and what they met; guarded by inputLock
};

// The window a key press goes to: the modal dialog's, else the main window's (message thread).
juce::Component* windowInFront();

// A component as a report names it: its class, its name and its window's (message thread).
juce::String describe (const juce::Component* component);
} // namespace journeys
