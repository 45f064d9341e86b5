// A dialog that nobody touches rests as a main window does: its modal loop sleeps in poll() until
// an event, a message or its end arrives, never by the millisecond (see
// cmake/juce-patches/resting-modal-loops.cmake; scripts/measure-idle --dialog measures what that
// saves), and no text box in it has the desktop ask the X server for the pointer ten times a second
// (cmake/juce-patches/resting-pointer-poll.cmake). Nothing here measures time: a thread of the
// test's own watches the message thread while each real dialog window is open, and sees it asleep
// in a poll() that may last seconds.
#include "app/FileCommandDialogs.h"
#include "midi/MidiDeviceManager.h"
#include "support/DialogsOnScreen.h"
#include "support/InstrumentOnBus.h"
#include "support/MessagePump.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedProcess.h"
#include "support/ThreadSanitizerSuites.h"
#include "ui/AlertDialog.h"
#include "ui/DialogRunner.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/PreferencesEditComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace juce
{
// How long the poll() the message thread sleeps in now may last, in milliseconds, 0 while it is
// awake: added to the framework by cmake/juce-patches/resting-modal-loops.cmake.
int juce_getEventLoopSleepTimeout();

// Whether the desktop asks the X server where the pointer is, ten times a second: added by
// cmake/juce-patches/resting-pointer-poll.cmake.
bool juce_isPointerPollRunning();
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

// A wait the framework's modal loop never made: it looked again every millisecond, and a loop
// that looks every 20 ms wakes fifty times a second.
constexpr int longSleepMs = 1000;

// From a thread of its own, while a dialog runs its modal loop on the message thread: waits until
// the dialog in front shows and `isReady` holds for it, then until the message thread is seen
// asleep in a long poll() with that same dialog still in front, and whether the desktop polls the
// pointer meanwhile; then closes the dialog as its Cancel (or its only button) would. Gives up
// after a minute, closing the dialog all the same.
class RestWatcher
{
public:
    explicit RestWatcher (std::function<bool (juce::Component& front)> isReadyToUse)
        : isReady (std::move (isReadyToUse)), thread ([this] { watch(); })
    {
    }

    ~RestWatcher() { thread.join(); }

    bool sawTheDialogRest() const { return rested; }
    bool sawThePointerPolled() const { return pointerPolled; }

private:
    // Asks the message thread, and waits for its answer (false when none came in time).
    bool ask (std::function<bool()> question)
    {
        auto answer = std::make_shared<std::promise<bool>>();
        auto future = answer->get_future();
        juce::MessageManager::callAsync ([answer, question] { answer->set_value (question()); });
        return future.wait_until (deadline) == std::future_status::ready && future.get();
    }

    void watch()
    {
        juce::Component* front = nullptr;
        const auto dialogIsReady = [&] {
            front = juce::Component::getCurrentlyModalComponent();
            return front != nullptr && front->isShowing() && isReady (*front);
        };
        while (Clock::now() < deadline && ! ask (dialogIsReady))
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        while (Clock::now() < deadline && juce::juce_getEventLoopSleepTimeout() < longSleepMs)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        rested = Clock::now() < deadline && ask ([&] { return juce::Component::getCurrentlyModalComponent() == front; });
        pointerPolled = ask ([] { return juce::juce_isPointerPollRunning(); });
        ask ([] { return ui::closeDialogInFront(); });
    }

    const std::function<bool (juce::Component&)> isReady;
    const Clock::time_point deadline = Clock::now() + std::chrono::minutes (1);
    std::atomic<bool> rested { false }, pointerPolled { false };
    std::thread thread;
};

template <typename T>
T* findDescendant (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child))
            return typed;
        if (auto* found = findDescendant<T> (*child))
            return found;
    }
    return nullptr;
}

struct NoPorts final : ui::MidiPortNameSource
{
    juce::StringArray getInputPortNames() override { return {}; }
    juce::StringArray getOutputPortNames() override { return {}; }
};

// One dialog, as the program shows it: `run` opens it and returns once it has closed.
struct DialogCase
{
    const char* name;
    bool (*isReady) (juce::Component& front);
    void (*run)();
};

// Names the case in the test's output.
void PrintTo (const DialogCase& dialog, std::ostream* out) { *out << dialog.name; }

bool anyDialog (juce::Component&) { return true; }

const DialogCase dialogCases[] {
    { "Alert", anyDialog, [] { AlertDialog().showOk ("Alert", "Nothing to do."); } },
    { "Question", anyDialog, [] { AlertDialog().showYesNoCancel ("Question", "Save the changes?"); } },
    { "Preferences", anyDialog, [] {
         NoPorts ports;
         ui::showPreferencesDialog (ports);
     } },
    { "FrameworksChooser", anyDialog, [] {
         testsupport::ScratchFolder folder;
         x58064_application::OwnFileChooser (x58064_application::FileChooserKind::save, "Save Library", "*.qarnetlib", folder.get()).run();
     } },
    // The start-up's receive without an instrument: the progress dialog, its transfer ended, says
    // that the instrument is not connected and waits for OK.
    { "ProgressDialogOnceEnded",
      [] (juce::Component& front) {
          auto* dialog = findDescendant<midi::MidiCommunicationDialog> (front);
          return dialog != nullptr && dialog->getOkButton().isVisible();
      },
      [] {
          testsupport::NoInstrument noInstrument;
          testsupport::ScriptedProcess process ([] (testsupport::ScriptedProcess&) { return 0; });
          midi::MidiCommunicationDialog::runModal ("Receive Library Data", process, noInstrument.devices);
          testsupport::waitUntil ([] { return midi::MidiDeviceManager::isScanIdle(); });
      } },
};

class RestingDialogs : public testsupport::DialogsOnScreenTest,
                       public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P (RestingDialogs, AnOpenDialogSleepsUntilSomethingHappens)
{
    RestWatcher watcher (GetParam().isReady);
    GetParam().run();
    EXPECT_TRUE (watcher.sawTheDialogRest()) << "the message thread never slept for a second or more";
    EXPECT_FALSE (watcher.sawThePointerPolled()) << "the desktop asked for the pointer ten times a second";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (EveryKind, RestingDialogs, ::testing::ValuesIn (dialogCases),
                          [] (const ::testing::TestParamInfo<DialogCase>& info) { return std::string (info.param.name); });

ALSO_UNDER_THREAD_SANITIZER (RestingDialogs);
} // namespace
