// The windows open where they were, under a window manager that frames them (openbox), with real
// processes: the emulated-instrument program starts, the window manager places its main window
// and preset window, the close button ends it, and it starts again. Each window's inside must be
// where it was, and the stored positions the same after both runs: the frame the window manager
// adds is counted once (stored were the insides, and each start opened the frame there, one frame
// lower and further right than before).
#include "support/PrivateXServer.h"
#include "support/ScratchFolder.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <optional>

namespace
{
const juce::String emulatedProgram { LIBRARIAN_BINARY_DIR "/tests/librarian_emulated" };

// A connection of the test's own to the private server, to see the windows as the window manager
// shows them.
class Screen
{
public:
    explicit Screen (const juce::String& name) : display (XOpenDisplay (name.toRawUTF8()))
    {
        testsupport::ignoreXErrorsAsTheApplicationDoes(); // windows may go while they are looked at
    }
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    Screen (const Screen&) = delete;
    Screen& operator= (const Screen&) = delete;

    bool isOpen() const { return display != nullptr; }

    // Whether a window manager that follows the desktop conventions runs.
    bool hasWindowManager() { return ! windows (DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }

    struct Placed
    {
        Window window = 0;
        juce::Rectangle<int> inside;
        juce::Point<int> frame; // the top left of the window manager's frame
    };

    // The windows the window manager shows and has framed, by title.
    std::map<juce::String, Placed> framedWindows()
    {
        std::map<juce::String, Placed> found;
        for (const auto window : windows (DefaultRootWindow (display), "_NET_CLIENT_LIST", XA_WINDOW))
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            const auto extents = cardinals (window, "_NET_FRAME_EXTENTS"); // left, right, top, bottom
            int x = 0, y = 0;
            Window child = 0;
            if (extents.size() != 4 || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
                continue;
            found[title (window)] = { window, { x, y, attributes.width, attributes.height },
                                      { x - (int) extents[0], y - (int) extents[2] } };
        }
        return found;
    }

    // Asks the window to close, as its close button in the frame does.
    void close (Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }

private:
    std::vector<unsigned long> longs (Window window, const char* property, Atom type)
    {
        std::vector<unsigned long> values;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, window, XInternAtom (display, property, False), 0, 1024, False, type, &actualType,
                                &format, &count, &left, &data)
                == Success
            && data != nullptr)
        {
            if (actualType == type && format == 32)
                values.assign (reinterpret_cast<unsigned long*> (data), reinterpret_cast<unsigned long*> (data) + count);
            XFree (data);
        }
        return values;
    }
    std::vector<Window> windows (Window window, const char* property, Atom type)
    {
        const auto values = longs (window, property, type);
        return { values.begin(), values.end() };
    }
    std::vector<unsigned long> cardinals (Window window, const char* property) { return longs (window, property, XA_CARDINAL); }

    juce::String title (Window window)
    {
        juce::String text;
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // The framework writes the title in UTF-8 into WM_NAME.
        if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &actualType, &format, &count,
                                &left, &data)
                == Success
            && data != nullptr)
        {
            text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
            XFree (data);
        }
        return text;
    }

    Display* display = nullptr;
};

// Waits (a minute at most) until `condition` holds, looking again every 10 ms.
template <typename Condition>
bool waitFor (Condition condition)
{
    for (int i = 0; i < 6000; ++i)
    {
        if (condition())
            return true;
        juce::Thread::sleep (10);
    }
    return condition();
}

struct Positions
{
    juce::Rectangle<int> mainInside, presetsInside;
    juce::Point<int> mainFrame, presetsFrame;
};

const juce::String presetWindowTitle { "Presets" };

bool isMainWindow (const juce::String& title)
{
    return title.startsWith ("pindo sample") && title.contains (" - ");
}

// One run of the program on the screen: waits until both windows are framed, reads where they
// are, closes the main window and waits for the program to end; nothing when it did not.
std::optional<Positions> runOnce (Screen& screen, const juce::String& displayName, const juce::File& home, juce::String& log)
{
    juce::ChildProcess program;
    if (! program.start (juce::StringArray { "/usr/bin/env", "-u", "LIBRARIAN_OWN_DISPLAY", "DISPLAY=" + displayName, "LANGUAGE=en",
                                             "LC_ALL=C.UTF-8", emulatedProgram, "--home", home.getFullPathName() }))
        return {};

    std::map<juce::String, Screen::Placed> windows;
    const auto bothShown = waitFor ([&] {
        windows = screen.framedWindows();
        return windows.count (presetWindowTitle) == 1
               && std::any_of (windows.begin(), windows.end(), [] (const auto& entry) { return isMainWindow (entry.first); });
    });
    std::optional<Positions> positions;
    if (bothShown)
    {
        const auto& main = std::find_if (windows.begin(), windows.end(), [] (const auto& entry) { return isMainWindow (entry.first); })->second;
        const auto& presets = windows[presetWindowTitle];
        positions = Positions { main.inside, presets.inside, main.frame, presets.frame };
        screen.close (main.window);
    }

    const auto ended = program.waitForProcessToFinish (60000);
    if (! ended)
        program.kill();
    log = program.readAllProcessOutput();
    return bothShown && ended ? positions : std::nullopt;
}

juce::Point<int> storedPosition (const juce::File& preferences, const char* window)
{
    const auto xml = juce::parseXML (preferences);
    if (xml == nullptr)
        return { -1, -1 };
    const auto value = [&] (const juce::String& key) {
        const auto* element = xml->getChildByName (key);
        return element != nullptr ? element->getIntAttribute ("Value", -1) : -1;
    };
    return { value (juce::String (window) + "PositionX"), value (juce::String (window) + "PositionY") };
}

TEST (WindowPlacesAcrossStarts, UnderAWindowManagerTheWindowsOpenWhereTheyWere)
{
    testsupport::PrivateXServer xServer ("1280x1024x24");
    ASSERT_TRUE (xServer.isRunning()) << "needs Xvfb";
    Screen screen (xServer.getName());
    ASSERT_TRUE (screen.isOpen());

    juce::ChildProcess windowManager;
    ASSERT_TRUE (windowManager.start (juce::StringArray { "/usr/bin/env", "DISPLAY=" + xServer.getName(), "openbox", "--sm-disable" }, 0))
        << "needs openbox (scripts/setup installs it)";
    ASSERT_TRUE (waitFor ([&] { return screen.hasWindowManager(); }));

    // Two starts in a row, from nothing stored. No search and no receive: no dialog opens. The
    // preset window opens.
    testsupport::ScratchFolder home;
    const auto preferences = (home / "config").getChildFile ("ZANT/ZANT pindo sample Sound Librarian/PreferencesData.xml");
    ASSERT_TRUE (preferences.create().wasOk());
    ASSERT_TRUE (preferences.replaceWithText ("<PreferencesData><MidiPortAutoScan Value=\"0\"/><AutoReceive Value=\"0\"/>"
                                              "<ShowPresetWindow Value=\"1\"/></PreferencesData>"));

    juce::String log;
    const auto first = runOnce (screen, xServer.getName(), home.get(), log);
    ASSERT_TRUE (first.has_value()) << "first start: the windows did not show, or the program did not end\n" << log;
    const auto mainStored = storedPosition (preferences, "MainWindow");
    const auto presetsStored = storedPosition (preferences, "PresetWindow");
    // The frame's top left is stored, where the window manager put the frame; and it did frame
    // the window: the frame is not the inside.
    EXPECT_EQ (mainStored, first->mainFrame) << "stored " << mainStored.toString() << " for a frame at " << first->mainFrame.toString();
    EXPECT_EQ (presetsStored, first->presetsFrame) << "stored " << presetsStored.toString() << " for a frame at " << first->presetsFrame.toString();
    EXPECT_NE (first->presetsFrame, first->presetsInside.getTopLeft());

    const auto second = runOnce (screen, xServer.getName(), home.get(), log);
    ASSERT_TRUE (second.has_value()) << "second start: the windows did not show, or the program did not end\n" << log;
    // (The main window's first start, with nothing stored, keeps the width it was made with;
    // later starts give it its fixed width. Its place is what is compared.)
    EXPECT_EQ (second->mainInside.getTopLeft(), first->mainInside.getTopLeft())
        << "main window at " << second->mainInside.toString() << ", first at " << first->mainInside.toString();
    EXPECT_EQ (second->presetsInside, first->presetsInside)
        << "preset window at " << second->presetsInside.toString() << ", first at " << first->presetsInside.toString();
    EXPECT_EQ (storedPosition (preferences, "MainWindow"), mainStored);
    EXPECT_EQ (storedPosition (preferences, "PresetWindow"), presetsStored);

    windowManager.kill();
}
} // namespace
