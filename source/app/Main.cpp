#include "app/CommandLineProcessor.h"
#include "app/InstanceHandOver.h"
#include "app/QuitRule.h"
#include "application/CQLXResource.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class PlaceholderWindow final : public juce::DocumentWindow
{
public:
    explicit PlaceholderWindow (const juce::String& title)
        : DocumentWindow (title, juce::Colour (0xff111111), DocumentWindow::minimiseButton | DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        centreWithSize (960, 640);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};
} // namespace

class LibrarianApplication final : public juce::JUCEApplication
{
public:
    // The localised texts come first: they are loaded on this thread before any other thread
    // starts, and every thread may look them up from then on.
    LibrarianApplication() { CQLXResource::getInstance(); }

    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    // One instance per user all the same: the framework's own lock would end a second start
    // without passing its command line on, so the hand-over below takes its place.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        if (handOver.handOverOrListen (commandLine, [this] (const juce::String& handedOver) { anotherInstanceStarted (handedOver); }))
        {
            quit();
            return;
        }

        window = std::make_unique<PlaceholderWindow> (getApplicationName());
        x58064_application::CommandLineProcessor().process (commandLine);
    }

    void anotherInstanceStarted (const juce::String& commandLine) override
    {
        x58064_application::CommandLineProcessor().process (commandLine);
    }

    void shutdown() override { window.reset(); }

    // The window manager delivers close requests even while a dialog is open: the quit rule
    // decides.
    void systemRequestedQuit() override
    {
        if (x58064_application::mayQuit())
            quit();
    }

private:
    x58064_application::InstanceHandOver handOver;
    std::unique_ptr<PlaceholderWindow> window;
};

START_JUCE_APPLICATION (LibrarianApplication)
